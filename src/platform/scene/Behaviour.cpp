/*
 * Guards the lifecycle hooks with flags and drives the coroutines a behaviour owns. A resumed
 * coroutine can start or stop others and so change the list, which is why slots are shared and
 * looked up again instead of being trusted to an index. A coroutine cannot be destroyed while it
 * executes: stopping it only marks its slot, and ResumeSlot destroys it when control returns.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/Element.h"

#include <algorithm>
#include <limits>

namespace velto {

Behaviour::~Behaviour()
{
    for (auto& slot : mRoutines)
        if (slot->handle)
            slot->handle.destroy();
}

void Behaviour::StartRoutine(Routine routine)
{
    auto handle = routine.Take();
    if (!handle)
        return;
    // The handle has been taken out of the Routine, so it must be destroyed here or the
    // coroutine's frame would leak.
    if (!IsAlive()) {
        handle.destroy();
        return;
    }
    auto slot = std::make_shared<Slot>();
    slot->handle = handle;
    mRoutines.push_back(slot);
    ResumeSlot(mRoutines.size() - 1);
}

void Behaviour::ResumeSlot(size_t index)
{
    auto slot = mRoutines[index];
    // While this is set, StopAllRoutines will not destroy the coroutine and a nested pass will not
    // resume it again.
    slot->running = true;
    slot->handle.promise().wait = Routine::WaitKind::None;
    slot->handle.resume();
    slot->running = false;
    if (slot->cancelled || slot->handle.done()) {
        slot->handle.destroy();
        slot->handle = {};
        auto it = std::find(mRoutines.begin(), mRoutines.end(), slot);
        if (it != mRoutines.end())
            mRoutines.erase(it);
    }
}

void Behaviour::StopAllRoutines()
{
    std::vector<std::shared_ptr<Slot>> keep;
    for (auto& slot : mRoutines) {
        if (slot->running) {
            slot->cancelled = true; // ended as soon as it suspends
            keep.push_back(slot);
        } else if (slot->handle) {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
    mRoutines = std::move(keep);
}

size_t Behaviour::RoutineCount() const
{
    size_t count = 0;
    for (auto& slot : mRoutines)
        count += slot->cancelled ? 0 : 1;
    return count;
}

size_t Behaviour::ResumeRoutines(double gameTime, uint64_t frame)
{
    size_t resumed = 0;
    // The copy keeps the loop valid while routines change the list; a routine started during the
    // pass is not visited in it.
    auto snapshot = mRoutines;
    for (auto& slot : snapshot) {
        // Tested before each routine, as the one just resumed may have hidden or destroyed this
        // behaviour.
        if (!IsAlive() || !mEnabled)
            return resumed;
        if (slot->cancelled || slot->running || !slot->handle)
            continue;
        auto& p = slot->handle.promise();
        bool ready = false;
        switch (p.wait) {
        case Routine::WaitKind::None: ready = true; break;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and a
        // wait until 1.0 should end there.
        case Routine::WaitKind::Seconds: ready = frame >= p.wakeFrame && gameTime + 1e-9 >= p.wakeTime; break;
        case Routine::WaitKind::Frame: ready = frame >= p.wakeFrame; break;
        case Routine::WaitKind::Until: ready = frame >= p.wakeFrame && (!p.until || p.until()); break;
        }
        if (!ready)
            continue;
        auto it = std::find(mRoutines.begin(), mRoutines.end(), slot);
        if (it != mRoutines.end()) {
            ResumeSlot(static_cast<size_t>(it - mRoutines.begin()));
            ++resumed;
        }
    }
    return resumed;
}

double Behaviour::RoutinesDue(double gameTime) const
{
    double due = std::numeric_limits<double>::infinity();
    for (const auto& slot : mRoutines) {
        if (slot->cancelled || slot->running || !slot->handle)
            continue;
        const auto& p = slot->handle.promise();
        switch (p.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame: return gameTime;
        case Routine::WaitKind::Seconds:
            // (Its frame condition holds in the next frame: a wait ends at the soonest in the frame
            // after the one that began it.)
            if (gameTime + 1e-9 >= p.wakeTime)
                return gameTime;
            due = std::min(due, p.wakeTime);
            break;
        case Routine::WaitKind::Until:
            // The condition is called here as well as in ResumeRoutines, so it must bear being
            // asked repeatedly. One that does not hold adds no time to the result.
            if (!p.until || p.until())
                return gameTime;
            break;
        }
    }
    return due;
}

void Behaviour::RunAwake()
{
    if (mAwake)
        return;
    mAwake = true;
    Awake();
}

void Behaviour::RunEnable()
{
    if (mEnabled || !mAwake)
        return;
    mEnabled = true;
    OnEnable();
}

void Behaviour::RunDisable()
{
    if (!mEnabled)
        return;
    // Cleared before the hook, so a nested call returns at once. Routines end here for good;
    // enabling again does not continue them.
    mEnabled = false;
    StopAllRoutines();
    OnDisable();
}

void Behaviour::RunDestroy()
{
    if (mDestroyedHookRun)
        return;
    mDestroyedHookRun = true;
    StopAllRoutines();
    // A behaviour that was never shown never ran Awake, so it has nothing to undo.
    if (mAwake)
        OnDestroy();
}

} // namespace velto
