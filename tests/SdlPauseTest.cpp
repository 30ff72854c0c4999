// The window system's overlapping signals become one pause and one resume per real change.
#include "support/Harness.h"
#include "support/RenderProbe.h"
#include "support/SdlEvents.h"
#include "platform/sdl/SdlBackend.h"

#include "platform/scene/PauseTracker.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using Change = SdlEvents::WindowChange;

// One sequence of window changes and the calls it must lead to. The same `heard` serves for
// changes spread over several frames and for all of them within one.
struct PauseCase {
    // Becomes part of the test's name, so it must be unique and use only characters that
    // GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    std::vector<Change> changes;
    std::vector<std::string> heard; // what the game's behaviours hear, in order
};

class SdlPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(SdlPause, GameHearsEachChangeOnce)
{
    Harness h(Harness::OffScreen());
    // Takes away what starting the screen has logged, so that the comparison below sees only what
    // the changes cause.
    h.TakeLog("[render] ");
    for (Change c : GetParam().changes) {
        SdlEvents::Window(h.Sdl(), c);
        h.Frames(1);
    }
    EXPECT_EQ(h.TakeLog("[render] "), GetParam().heard);
    // All at once in one frame gives the same.
    Harness once(Harness::OffScreen());
    once.TakeLog("[render] ");
    for (Change c : GetParam().changes)
        SdlEvents::Window(once.Sdl(), c);
    once.Frames(1);
    auto heard = once.TakeLog("[render] ");
    // Within one frame a pause and its resume still both arrive, in order.
    EXPECT_EQ(heard, GetParam().heard);
}

// In MinimiseTakesFocus the lost focus pauses, minimising adds a second cause, restoring removes
// one of the two, and only the regained focus resumes. RestoredButUnfocused stops before that last
// step, so no resume is heard.
INSTANTIATE_TEST_SUITE_P(Sequences, SdlPause,
    ::testing::Values(
        PauseCase {"MinimiseRestore", {Change::Minimised, Change::Restored}, {"pause", "resume"}},
        PauseCase {"MinimiseTakesFocus", {Change::FocusLost, Change::Minimised, Change::Restored, Change::FocusGained}, {"pause", "resume"}},
        PauseCase {"RestoredButUnfocused", {Change::Minimised, Change::FocusLost, Change::Restored}, {"pause"}},
        PauseCase {"BackgroundForeground", {Change::Background, Change::Foreground}, {"pause", "resume"}},
        PauseCase {"BackgroundTwice", {Change::Background, Change::Background}, {"pause"}},
        PauseCase {"FocusLostTwice", {Change::FocusLost, Change::FocusLost, Change::FocusGained}, {"pause", "resume"}},
        PauseCase {"GainedWithoutLoss", {Change::FocusGained, Change::Restored, Change::Foreground}, {}},
        PauseCase {"ExposedIsNoPause", {Change::Exposed, Change::Resized}, {}}),
    [](const ::testing::TestParamInfo<PauseCase>& param) { return std::string(param.param.name); });

// Set returns a value only when the game as a whole goes from running to paused or back, and
// nothing otherwise. Here the first cause gives true, the second adds nothing, and clearing the
// first changes nothing while the second holds; clearing that one gives false. Clearing a cause
// that was not set reports nothing.
TEST(PauseTracker, ReportsOnlyChangesOfTheWholeState)
{
    using Cause = PauseTracker::Cause;
    PauseTracker t;
    EXPECT_EQ(t.Set(Cause::Unfocused, true), std::optional<bool>(true));
    EXPECT_EQ(t.Set(Cause::Minimised, true), std::nullopt);
    EXPECT_EQ(t.Set(Cause::Unfocused, false), std::nullopt);
    EXPECT_TRUE(t.Paused());
    EXPECT_EQ(t.Set(Cause::Minimised, false), std::optional<bool>(false));
    EXPECT_EQ(t.Set(Cause::Background, false), std::nullopt);
}

TEST(SdlPause, QuitEventAsksTheLoopToEnd)
{
    Harness h(Harness::OffScreen());
    EXPECT_FALSE(h.runtime->QuitRequested());
    SdlEvents::Window(h.Sdl(), Change::Quit);
    // The request is looked for only after a frame has run, which gives the runtime its chance to
    // take up the event.
    h.Frames(1);
    EXPECT_TRUE(h.runtime->QuitRequested());
}

} // namespace
} // namespace velto::test
