// When the next frame is due (Runtime::NextFrameIn), the rule the window and the page sleep by:
// never on a screen at rest; at once after anything happened, up to the frame after it and
// through the transitions it started; at a routine's wait's end; while a routine's condition
// holds; always while a behaviour asks for every frame.
#include "support/Harness.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Key.h"
#include "platform/scene/Motion.h"
#include "platform/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

constexpr double NEVER = std::numeric_limits<double>::infinity();

// The frames in which a change comes to rest: the one after it, and those of the longest
// transition it may start (a changed figure's highlight).
const int REST = static_cast<int>(std::ceil(Motion::HIGHLIGHT_SECONDS * 60)) + 2;

// Runs frames while one is due at once, at most limit; returns how many ran.
int Settle(Harness& h, int limit = 2 * REST)
{
    int frames = 0;
    while (frames < limit && h.runtime->NextFrameIn() == 0) {
        h.Frames(1);
        ++frames;
    }
    return frames;
}

Routine WaitFor(const bool* flag, int* resumed)
{
    co_await WaitUntil {[flag] { return *flag; }};
    ++*resumed;
}

} // namespace

// Every screen and panel of the game at rest asks for no frame, and one run anyway draws nothing.
TEST(IdleFrames, NothingIsDueOnAScreenAtRest)
{
    struct Case {
        const char* what;
        std::function<void(Harness&)> reach;
    };
    const Case cases[] = {
        {"the start screen", [](Harness& h) { h.Open("Launcher"); }},
        {"the introduction", [](Harness& h) {
             h.Open("Launcher");
             EXPECT_EQ(h.Press("OnStart"), "");
         }},
        {"the game screen's start text", [](Harness& h) { h.Open("Main"); }},
        {"the game screen", [](Harness& h) { h.StartLife(); }},
        {"the buy dialog", [](Harness& h) {
             h.StartLife();
             EXPECT_EQ(h.Run("click TouZiListItem[2]"), "");
         }},
        {"the stock tab", [](Harness& h) {
             h.StartLife();
             EXPECT_EQ(h.Press("SwitchToTab", 2), "");
         }},
        {"the dating menu", [](Harness& h) {
             h.StartLife();
             EXPECT_EQ(h.Press("yuehuiOpen"), "");
         }},
        {"the consumption menu", [](Harness& h) {
             h.StartLife();
             EXPECT_EQ(h.Press("xiaofeiOpen"), "");
         }},
    };
    for (const Case& c : cases) {
        Harness h(Harness::Game(7));
        c.reach(h);
        EXPECT_LE(Settle(h), REST) << c.what;
        EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << c.what;
        const int redraws = h.Headless().Redraws();
        h.Frames(1);
        EXPECT_EQ(h.Headless().Redraws(), redraws) << c.what << ": a frame run anyway draws nothing";
        EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << c.what;
    }
}

// Whatever comes from outside makes a frame due at once; the frame that handles it, the one after
// it and those of a transition it started run, and then the game is at rest again.
TEST(IdleFrames, AnEventMakesAFrameDueAndTheFrameAfterItTheLast)
{
    struct Case {
        const char* what;
        std::function<void(Runtime&)> send;
    };
    const Case cases[] = {
        {"a key (下一年)", [](Runtime& r) { r.QueueKey(Key::Space); }},
        {"a tap on nothing", [](Runtime& r) {
             r.QueuePointer({PointerSource::Touch, 1, PointerPhase::Down, {5, 5}});
             r.QueuePointer({PointerSource::Touch, 1, PointerPhase::Up, {5, 5}});
         }},
        {"the mouse moving", [](Runtime& r) { r.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Move, {300, 300}}); }},
        {"the application paused", [](Runtime& r) { r.QueuePause(true); }},
        {"the stored progress changed elsewhere", [](Runtime& r) { r.QueueStoreCheck(); }},
        {"a screen asked for", [](Runtime& r) { r.GetScene().LoadScreen("Launcher"); }},
    };
    for (const Case& c : cases) {
        Harness h(Harness::Game(7));
        h.StartLife();
        Settle(h);
        ASSERT_EQ(h.runtime->NextFrameIn(), NEVER) << c.what;
        c.send(*h.runtime);
        EXPECT_EQ(h.runtime->NextFrameIn(), 0) << c.what;
        EXPECT_LE(Settle(h), REST) << c.what;
        EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << c.what;
    }
    // The key did what it stands for in those frames: the year moved on.
    Harness h(Harness::Game(7));
    h.StartLife();
    Settle(h);
    h.runtime->QueueKey(Key::Space);
    const int redraws = h.Headless().Redraws();
    const int frames = Settle(h);
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "21");
    // The changed figures glow for a moment: every frame of it is due and drawn, then none.
    EXPECT_GE(frames, static_cast<int>(Motion::HIGHLIGHT_SECONDS * 60));
    EXPECT_GE(h.Headless().Redraws() - redraws, frames - 1);
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER);
}

// A routine's wait is due when it ends, its condition when it holds; a behaviour that asks for
// every frame gets them while it is visible.
TEST(IdleFrames, WaitsConditionsAndEveryFrameWishes)
{
    LogCapture log;
    Harness h;
    h.Open("Lifecycle");
    Settle(h);
    ASSERT_EQ(h.runtime->NextFrameIn(), NEVER);

    // Probe.StartWait: a routine that waits 1.5 seconds of game time, then writes its label.
    ASSERT_EQ(h.Run("click Canvas/Wait"), "");
    Settle(h);
    const double due = h.runtime->NextFrameIn();
    EXPECT_GT(due, 1.0);
    EXPECT_LE(due, 1.5);
    const int frames = h.RunAsWindow(2);
    EXPECT_EQ(log.With("[canvas] routine resumed").size(), 1u);
    EXPECT_EQ(h.Label("Canvas/Label"), "waited");
    EXPECT_LE(frames, REST) << "from the frame at the wait's end to rest";
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER);

    auto* probe = h.scene().FindRoot("Canvas")->GetComponent<Probe>();
    bool flag = false;
    int resumed = 0;
    probe->StartRoutine(WaitFor(&flag, &resumed));
    Settle(h);
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << "the condition does not hold";
    flag = true;
    EXPECT_EQ(h.runtime->NextFrameIn(), 0) << "it holds";
    Settle(h);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER);

    Element* late = h.scene().FindRoot("Canvas")->CreateChild("Watcher");
    auto* watcher = late->AddComponent<Probe>();
    watcher->WantEveryFrame(true);
    h.Frames(30);
    EXPECT_EQ(h.runtime->NextFrameIn(), 0) << "asked for every frame";
    late->SetActive(false);
    EXPECT_LE(Settle(h), REST);
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << "hidden, it asks for none";
    late->SetActive(true);
    Settle(h, 5);
    EXPECT_EQ(h.runtime->NextFrameIn(), 0) << "shown again, it asks again";
    watcher->WantEveryFrame(false);
    EXPECT_LE(Settle(h), REST);
    EXPECT_EQ(h.runtime->NextFrameIn(), NEVER) << "and none once it lets them go";
}
