#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Binder.h"

#include <memory>
#include <vector>

namespace velto {

// Base of the game's components. The lifecycle, which the game relies on:
//
//   Awake        once, when the element is first visible: during screen load or instantiation if it
//                is visible then, otherwise when it is first shown. A hidden panel's behaviour is
//                not awake until the panel is first shown.
//   OnEnable     each time it becomes visible (right after Awake the first time).
//   Start        once, before its first Update and before it is first drawn, wherever in a frame
//                it was created or shown: one that input, another's Start, an Update, a routine or
//                the overlay creates or shows starts later in that same frame. Awake/OnEnable run
//                inside instantiation, so a creator can set public fields after instantiating and
//                before Start.
//   Update       every frame while visible, from the frame after the one that created it (or the
//                same one, when input or a Start created it). In the window and the page, frames
//                run only when one is due (below), so an Update sees every change the game makes:
//                a frame in which anything happened is followed by another.
//   OnDisable    each time it stops being visible (hidden or destroyed).
//   OnDestroy    once, when its element is destroyed, if it was ever awake.
//   OnApplicationPause(true/false)  when the application goes to the background / comes back;
//                sent to every awake, visible behaviour, once per change.
//   OnGUI        every frame while visible and started, after the routines: the overlay.
//
// Destroying an element tells its whole tree at once, in tree order (an element's behaviours in
// their order, then its children's, first child first): first every OnDisable, then every
// OnDestroy. A screen load destroys the old roots so, one after another, in their order.
//
// Frame order (Runtime::Frame):
//   1. input and pause/resume events (a backend's, a script's)
//   2. Start of the behaviours not started yet (again until none is left)
//   3. Update
//   4. Start of what the Updates created or showed
//   5. completed requests, service notifications, routines whose waits are over
//   6. Start of what those created or showed
//   7. OnGUI
//   8. destroyed objects freed, a pending screen load (a frame that loads a screen ends here: the
//      new screen starts in step 2 of the next frame and is first drawn at its end)
//   9. Start of what the overlay created
//  10. draw (only when something visible changed)
//
// When a frame is due (Runtime::NextFrameIn; a scripted run instead runs exactly the frames it is
// told to, on virtual time): the window and the page sleep until one is, and run it then.
//   - at once after a frame in which anything happened: input or a pause or resume delivered, a
//     behaviour started, a routine resumed, a service notification delivered, a screen loaded,
//     something visible changed (so a label an Update refreshes from what the last frame changed
//     is refreshed, and the frame after that, in which nothing happens, is the last);
//   - at once while input or an application event waits, while a routine waits for the next frame
//     or for a condition that holds, and while a transition of the interface runs (Motion: every
//     frame of it is drawn, and the one after its end, at rest);
//   - when the earliest routine's WaitForSeconds is over, or the next service notification is due;
//   - when the network answers a request a routine awaits, and when the window or the page has
//     an event (input, a resize, being shown again);
//   - at the display's pace while a behaviour asks for every frame (WantEveryFrame): an Update
//     that watches something outside the game (a clock, a file) says so; one that reacts to
//     input or to the game's own state needs nothing.
// Nothing else keeps frames running: a sound plays to its end by itself.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnGUI() {}

    // Starts a routine owned by this behaviour; it runs at once up to its first suspension.
    void StartRoutine(Routine routine);
    // Ends every routine of this behaviour. Safe to call from inside one of them: the running
    // routine is ended as soon as it suspends.
    void StopAllRoutines();
    size_t RoutineCount() const;

    // Asks for a frame at the display's pace while this behaviour is visible (on), or lets that go
    // (off, the default): for an Update that watches something that changes outside the game's
    // frames. Other Updates run in every frame that is due for another reason.
    void WantEveryFrame(bool on) { mEveryFrame = on; }
    bool WantsEveryFrame() const { return mEveryFrame; }

    bool IsAwake() const { return mAwake; }
    bool IsEnabled() const { return mEnabled; }
    bool IsStarted() const { return mStarted; }

private:
    friend class Element;
    friend class Scene;
    friend class Runtime;
    struct Slot {
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };
    // Resumes the routines whose waits are over; returns after one pass, with how many it resumed.
    size_t ResumeRoutines(double gameTime, uint64_t frame);
    // The game time at which one of its routines is next due: now (gameTime) when one is ready to
    // resume in the next frame, infinity when every one waits for something else.
    double RoutinesDue(double gameTime) const;
    void ResumeSlot(size_t index);
    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunDestroy();

    std::vector<std::shared_ptr<Slot>> mRoutines;
    bool mAwake = false;
    bool mEnabled = false;
    bool mStarted = false;
    bool mDestroyedHookRun = false;
    bool mEveryFrame = false;
};

} // namespace velto
