// The automation script: its commands, its transcript and its errors, in-process over fixtures.
#include "TestSupport.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/services/Settings.h"
#include "platform/automation/Transcript.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace velto;
using namespace velto::test;

namespace {

struct ScriptRun {
    int code;
    std::string out, err;
};

ScriptRun RunScript(const std::string& screen, const std::string& script)
{
    Harness h;
    std::ostringstream out, err;
    Transcript transcript(*h.runtime, out);
    h.runtime->StartScreen(screen);
    h.Frames(1);
    ScriptRunner runner(*h.runtime, out, err);
    int code = runner.RunText(script, "test.script");
    return {code, out.str(), err.str()};
}

} // namespace

TEST(Script, PressWaitAndExpectDriveTheBoundHandlers)
{
    ScriptRun r = RunScript("Lifecycle",
        "# a comment\n"
        "press Click 1\n"
        "expect Canvas/Label clicked 1\n"
        "press StartWait\n"
        "wait 1\n"
        "expect Label clicked 1\n"
        "wait 0.5\n"
        "expect Label waited\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("screen Lifecycle\n"), std::string::npos);
    EXPECT_NE(r.out.find("[canvas] Click 1\nsound ClickAudio\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[canvas] routine resumed\n"), std::string::npos);
}

TEST(Script, FailuresNameTheLineAndStopTheScript)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nexpect Label nope\n", "test.script:2: 'Canvas/Label' shows \"ready\", expected \"nope\""},
        {"press Nothing\n", "test.script:1: no visible button is bound to Nothing"},
        {"press SelfDestruct\n", "test.script:1: no visible button is bound to SelfDestruct"}, // its panel is hidden
        {"click Canvas/Nowhere\n", "test.script:1: no element 'Canvas/Nowhere'"},
        {"expect Panel/Close x\n", "test.script:1: 'Canvas/Panel/Close' has no text label"},
        {"jump 3\n", "test.script:1: unknown command 'jump'"},
        {"frames many\n", "test.script:1: usage: frames N"},
        {"\n\nsetting score lots\n", "test.script:3: usage: setting KEY VALUE"},
    };
    for (auto& c : cases) {
        ScriptRun r = RunScript("Lifecycle", c.script);
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
    }
}

TEST(Script, PressNeedsExactlyOneButtonAndTheArgumentDisambiguates)
{
    ScriptRun ambiguous = RunScript("Veil", "press Click\n");
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_NE(ambiguous.err.find("more than one visible button is bound to Click: Canvas/Behind Canvas/Panel/Ok"),
        std::string::npos)
        << ambiguous.err;
    ScriptRun qualified = RunScript("Veil", "press Probe.Click 10\n");
    EXPECT_EQ(qualified.code, 0) << qualified.err;
    EXPECT_NE(qualified.out.find("[veil] Click 10"), std::string::npos);
}

TEST(Script, TapsGoToTheTopmostElementAndAVeilTakesTheInputBehindIt)
{
    // The centre lies on the veil, which covers the button behind it; the panel's own button works.
    ScriptRun r = RunScript("Veil", "tap 540 960\ntap 540 1360\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("[veil] Click 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[veil] Click 10\n"), std::string::npos) << r.out;
}

TEST(Script, SlidersAndClicksAndSettings)
{
    Harness h;
    std::ostringstream out, err;
    h.runtime->StartScreen("Veil");
    h.Frames(1);
    ScriptRunner runner(*h.runtime, out, err);
    ASSERT_EQ(runner.RunText("slide Slide 0.25\nclick Panel/Ok\nsetting zhuanshiNum 55\n", "s"), 0) << err.str();
    auto* probe = h.scene().FindRoot("Canvas")->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(probe->slid, 0.25f);
    EXPECT_EQ(probe->clicks, 10);
    EXPECT_EQ(Settings::GetInt("zhuanshiNum"), 55);
}

TEST(Script, DumpListsTheVisibleTreeWithTextsAndSprites)
{
    ScriptRun r = RunScript("Lifecycle", "press Click 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Canvas\nCanvas/Label\ttext=clicked 1\nCanvas/Go\nCanvas/Wait\nCanvas/Show\nCanvas/ClickAudio\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Canvas/Panel"), std::string::npos) << "hidden elements are not listed";
}

TEST(Script, PathsPickSameNamedSiblingsByIndex)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    Element* canvas = h.scene().FindRoot("Canvas");
    for (int i = 0; i < 3; ++i)
        Content::Instantiate("Prefabs/Row", canvas)->Find("Name")->GetComponent<Text>()->SetText("row " + std::to_string(i));
    std::string error;
    Element* second = ScriptRunner::FindByPath(h.scene(), "Row[1]/Name", error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->GetComponent<Text>()->GetText(), "row 1");
    EXPECT_EQ(second->Path(), "Canvas/Row[1]/Name");
    EXPECT_EQ(ScriptRunner::FindByPath(h.scene(), "Row/Name", error), nullptr);
    EXPECT_NE(error.find("ambiguous"), std::string::npos);
}
