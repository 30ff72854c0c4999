#pragma once

#include <optional>

namespace velto {

// Turns the window system's many overlapping signals (the application going to the background, the
// window minimised, the keyboard focus lost) into one paused state, so the game hears of each real
// change exactly once: minimising a window also takes its focus, and that is still one pause.
class PauseTracker {
public:
    enum class Cause { Background, Minimised, Unfocused };

    // Records that a cause started (on) or ended. Returns the new paused state when it changed.
    std::optional<bool> Set(Cause cause, bool on);
    bool Paused() const { return mBackground || mMinimised || mUnfocused; }

private:
    bool mBackground = false;
    bool mMinimised = false;
    bool mUnfocused = false;
};

} // namespace velto
