#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace velto {

class Element;

// The interface's motion: short animations that are drawn and nothing else. A dialog opens with a
// scale and fade (its veil fading in) and closes with a shorter fade, the screen that is left fades
// out over the new one, and a figure that changes is highlighted for a moment. They run on the game
// clock (virtual in scripts, so screenshots are reproducible), never delay input — a dialog takes
// taps from its first frame, a closed one none — and never change what the game does. The scene
// owns one; the scene layer tells it what appears and goes, the scene walk reads it to draw, and
// the frame loop asks it whether a transition runs and until when (RunningUntil), to draw frames
// only while one does.
class Motion {
public:
    enum class Kind {
        Open,      // a dialog shown: its veil fades in, the rest scales up and fades in
        Close,     // a dialog hidden or destroyed: it fades out
        Screen,    // the screen left: it fades out over the new one
        Highlight, // a figure that changed: a glow behind it fades
    };
    static constexpr double OPEN_SECONDS = 0.15;
    static constexpr double CLOSE_SECONDS = 0.1;
    static constexpr double SCREEN_SECONDS = 0.25;
    static constexpr double HIGHLIGHT_SECONDS = 0.7;
    // The size a dialog starts from when it opens, as a share of its own.
    static constexpr float OPEN_SCALE = 0.94f;

    struct Transition {
        Kind kind = Kind::Open;
        double start = 0, end = 0; // game time
        // What opens, what is highlighted, or a dialog that was hidden and closes.
        Ref<Element> element;
        // What is gone and drawn while it fades: a destroyed dialog, or the roots of the screen
        // left. It is drawn among the children of parent (among the roots when atRoots) before
        // `before`, or after them all when that is gone, offset by its parent's canvas position at
        // the time it went.
        std::vector<std::shared_ptr<Element>> ghosts;
        Ref<Element> parent, before;
        bool atRoots = false;
        Vec2 offset;

        // 0 at the start, 1 at the end and after: evenly, or eased out (fast at first, slowing to rest).
        float Progress(double now) const;
        float Eased(double now) const;
    };

    Motion() = default;
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // Whether transitions are made at all (off: `reduceMotion` in the configuration, the browser's
    // reduced-motion preference). Switching it off ends every running one.
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);

    // An element is a dialog when its image takes the pointer and covers the whole canvas (what
    // the keys also take for a dialog); a veil when that image is a translucent plain colour. A
    // screen's roots are not reported when the screen loads: the screen fades in as a whole.
    static bool IsDialog(const Element& e);
    static bool IsVeil(const Element& e);

    // What the scene layer reports. A dialog became visible by its own flag, or was created
    // visible; one was hidden by its own flag; a visible one is being destroyed; the screen's roots
    // are about to go for another screen; a single-line label that was shown changed its text.
    // Each does nothing when motion is off or the element is no dialog.
    void Shown(Element& e);
    void Hidden(Element& e);
    void Destroying(Element& e);
    void ScreenLeaving(const std::vector<std::shared_ptr<Element>>& roots);
    void FigureChanged(Element& label);

    // While set (a screen being replaced), nothing is reported.
    void Suppress(bool on) { mSuppressed = on; }

    // The transitions made and not yet pruned, in the order they were made.
    const std::vector<Transition>& Transitions() const { return mTransitions; }
    // The game time at which the last running transition ends; none when none runs. What the frame
    // loop reads to know that it must keep drawing, and until when.
    std::optional<double> RunningUntil() const;
    // Forgets the transitions that have ended by now (and those whose element is gone). Returns
    // whether any was there before: the frame after the last one ends is still drawn, at rest.
    bool Prune(double now);
    // Forgets everything (the scene is going).
    void Reset() { mTransitions.clear(); }

private:
    Transition& Start(Kind kind, double seconds);
    void Drop(Kind kind, const Element& e);

    std::vector<Transition> mTransitions;
    bool mEnabled = true;
    bool mSuppressed = false;
};

} // namespace velto
