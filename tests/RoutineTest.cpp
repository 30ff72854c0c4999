// Routines: they run at once to their first wait, resume on game time, and die with their owner.
#include "support/Harness.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include "platform/services/Clock.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// A behaviour made in code, with routines that record what they did.
struct Counter : Behaviour {
    static void Bind(Binder<Counter>&) {}
    // Must point at a live vector before either routine starts, since both push to it before their
    // first wait and neither checks for null.
    std::vector<std::string>* trace = nullptr;
    Routine Steps(float wait)
    {
        trace->push_back("begin");
        co_await WaitForSeconds {wait};
        trace->push_back("after wait");
        co_await NextFrame {};
        trace->push_back("next frame");
    }
    Routine DestroyOwnElementThenContinue()
    {
        trace->push_back("destroying");
        // The body carries on after this call as far as the co_await below; with the owner
        // destroyed, that wait is never resumed, so the last push stays unreached.
        Element::Destroy(GetElement());
        co_await NextFrame {};
        trace->push_back("must never run");
    }
};
VELTO_COMPONENT(Counter);

struct Fixture {
    Harness h;
    std::vector<std::string> trace;
    // Both pointers refer to objects living in the scene, so tests that destroy the element read
    // only trace afterwards.
    Counter* counter = nullptr;
    Element* element = nullptr;
    Fixture()
    {
        h.runtime->StartScreen("Lifecycle");
        // This frame counts towards game time, so every test begins one frame (1/60 s) in.
        h.Frames(1);
        element = h.scene().FindRoot("Canvas")->CreateChild("Counter");
        counter = element->AddComponent<Counter>();
        counter->trace = &trace;
    }
};

} // namespace

TEST(Routines, RunAtOnceThenResumeOnGameTime)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->Steps(0.5f));
    EXPECT_EQ(f.trace, (std::vector<std::string> {"begin"})) << "runs to its first wait at once";
    // At 60 frames a second, 29 frames make about 0.483 s; the 30th completes the 0.5 s wait.
    f.h.Frames(29);
    EXPECT_EQ(f.trace.size(), 1u) << "29 frames are less than half a second";
    f.h.Frames(1);
    EXPECT_EQ(f.trace.back(), "after wait");
    f.h.Frames(1);
    EXPECT_EQ(f.trace.back(), "next frame");
    // The body ended after its last push, and a finished routine is no longer counted.
    EXPECT_EQ(f.counter->RoutineCount(), 0u);
}

TEST(Routines, AZeroWaitStillYieldsToTheNextFrame)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->Steps(0));
    EXPECT_EQ(f.trace.size(), 1u);
    f.h.Frames(1);
    EXPECT_EQ(f.trace.back(), "after wait");
}

TEST(Routines, ThirtySecondsOfWaitingTakeNoRealTime)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->Steps(30));
    f.h.Frames(30 * 60);
    EXPECT_EQ(f.trace.back(), "after wait");
    // The fixture's one frame plus 30 * 60 = 1800 here make 1801 frames, about 30.017 s.
    EXPECT_NEAR(Clock::GameTime(), 1801.0 / 60, 1e-6) << "resumed in the first frame past the wait";
}

TEST(Routines, DestroyedOwnerNeverResumes)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->Steps(1));
    Element::Destroy(f.element);
    // Two seconds of game time, twice the wait, so a surviving routine would have shown itself.
    f.h.Frames(120);
    EXPECT_EQ(f.trace, (std::vector<std::string> {"begin"}));
}

TEST(Routines, DeactivatedOwnerLosesItsRoutines)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->Steps(1));
    f.element->SetActive(false);
    // Checked before any frame runs: deactivation itself drops the routine, and reactivating below
    // does not bring it back.
    EXPECT_EQ(f.counter->RoutineCount(), 0u);
    f.element->SetActive(true);
    f.h.Frames(120);
    EXPECT_EQ(f.trace, (std::vector<std::string> {"begin"}));
}

TEST(Routines, ARoutineMayDestroyItsOwnElement)
{
    Fixture f;
    f.counter->StartRoutine(f.counter->DestroyOwnElementThenContinue());
    f.h.Frames(5);
    EXPECT_EQ(f.trace, (std::vector<std::string> {"destroying"}));
}

TEST(Routines, ScriptedWaitResumesTheFixtureRoutine)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    auto* probe = h.scene().FindRoot("Canvas")->GetComponent<Probe>();
    probe->StartWait(); // waits 1.5 s
    // 1.5 s is 90 frames, so after 89 the wait is one frame short.
    h.Frames(89);
    EXPECT_TRUE(log.With("[canvas] routine resumed").empty());
    h.Frames(1);
    EXPECT_EQ(log.With("[canvas] routine resumed").size(), 1u);
}
