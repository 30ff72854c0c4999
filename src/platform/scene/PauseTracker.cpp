/*
 * Each cause keeps its own flag, and comparing the combined state before and after a change makes
 * a repeated or overlapping signal return nullopt.
 */
#include "platform/scene/PauseTracker.h"

namespace velto {

std::optional<bool> PauseTracker::Set(Cause cause, bool on)
{
    bool before = Paused();
    switch (cause) {
    case Cause::Background:
        mBackground = on;
        break;
    case Cause::Minimised:
        mMinimised = on;
        break;
    case Cause::Unfocused:
        mUnfocused = on;
        break;
    }
    bool after = Paused();
    if (after == before)
        return std::nullopt;
    return after;
}

} // namespace velto
