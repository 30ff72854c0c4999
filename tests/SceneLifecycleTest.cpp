#include "TestSupport.h"

#include "platform/ScriptRunner.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace velto;
using namespace velto::test;

TEST(SceneSmoke, ScriptPressesButtonAndWaitsOnRoutine)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    std::ostringstream out, err;
    ScriptRunner runner(*h.runtime, out, err);
    int rc = runner.RunText("press Click 1\nexpect Canvas/Label clicked 1\npress StartWait\nwait 1\nexpect Label clicked 1\nwait 0.6\nexpect Label waited\n", "smoke");
    EXPECT_EQ(rc, 0) << err.str();
}
