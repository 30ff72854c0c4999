/*
 * Keeps a list of timed transitions for the drawing code to read. The reporting methods drop what
 * a new transition replaces and append it through Start; how far it has got is worked out from the
 * game time when asked, so nothing here ticks. Ended entries stay listed until Prune, a
 * replacement or a clear removes them.
 */
#include "platform/scene/Motion.h"

#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/services/Clock.h"

#include <algorithm>

namespace velto {

float Motion::Transition::Progress(double now) const
{
    // Tested first, so a transition of no length counts as finished and the division below never
    // meets a zero.
    if (end <= start || now >= end)
        return 1;
    // A time before the start gives 0 rather than a negative share.
    return static_cast<float>(std::max(0.0, (now - start) / (end - start)));
}

float Motion::Transition::Eased(double now) const
{
    // Halfway through, rest is 0.5 and the result 1 - 0.125 = 0.875.
    float rest = 1 - Progress(now);
    return 1 - rest * rest * rest; // cubic ease-out
}

void Motion::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled)
        mTransitions.clear();
}

bool Motion::IsDialog(const Element& e)
{
    auto* image = e.GetComponent<Image>();
    if (!image || !image->Raycast())
        return false;
    Rect r = e.WorldRect();
    // The rect's x and y are its centre and the canvas is centred on 0, so each edge lies half a
    // size away; an edge exactly on the canvas border still counts as covering.
    return r.x - r.w / 2 <= -CANVAS_WIDTH / 2 && r.x + r.w / 2 >= CANVAS_WIDTH / 2 && r.y - r.h / 2 <= -CANVAS_HEIGHT / 2 &&
        r.y + r.h / 2 >= CANVAS_HEIGHT / 2;
}

bool Motion::IsVeil(const Element& e)
{
    if (!IsDialog(e))
        return false;
    auto* image = e.GetComponent<Image>();
    return image->Sprite().empty() && image->GetColor().a < 255 && image->GetColor().a > 0;
}

// The reference points into the vector, so it holds only until the list next changes; callers fill
// it in at once.
Motion::Transition& Motion::Start(Kind kind, double seconds)
{
    // Begun a frame ago: the frame that shows the change already shows it under way.
    Transition t;
    t.kind = kind;
    t.start = Clock::GameTime() - Clock::DeltaTime();
    t.end = t.start + seconds;
    mTransitions.push_back(std::move(t));
    return mTransitions.back();
}

void Motion::Drop(Kind kind, const Element& e)
{
    std::erase_if(mTransitions, [&](const Transition& t) { return t.kind == kind && t.element == &e; });
}

void Motion::Shown(Element& e)
{
    if (!mEnabled || mSuppressed || !IsDialog(e))
        return;
    // Both kinds go, so a dialog hidden and shown again in quick succession has one transition,
    // not two.
    Drop(Kind::Close, e);
    Drop(Kind::Open, e);
    Start(Kind::Open, OPEN_SECONDS).element.Reset(&e);
}

void Motion::Hidden(Element& e)
{
    if (!mEnabled || mSuppressed || !IsDialog(e))
        return;
    Drop(Kind::Open, e);
    Drop(Kind::Close, e);
    Start(Kind::Close, CLOSE_SECONDS).element.Reset(&e);
}

void Motion::Destroying(Element& e)
{
    if (!mEnabled || mSuppressed || !IsDialog(e))
        return;
    Drop(Kind::Open, e);
    Drop(Kind::Close, e);
    Transition& t = Start(Kind::Close, CLOSE_SECONDS);
    // A Ref would read empty once the element is destroyed; the shared pointer keeps it to be
    // drawn.
    t.ghosts.push_back(std::static_pointer_cast<Element>(e.shared_from_this()));
    if (Element* parent = e.Parent()) {
        t.parent.Reset(parent);
        Rect p = parent->WorldRect();
        t.offset = {p.x, p.y};
    } else {
        t.atRoots = true;
    }
    // The sibling it lay under, so that what covered it still does while it fades.
    if (auto* siblings = e.Siblings()) {
        auto it = std::find_if(siblings->begin(), siblings->end(), [&](auto& s) { return s.get() == &e; });
        // For the last sibling, before stays empty and the ghost is drawn after them all.
        if (it != siblings->end() && ++it != siblings->end())
            t.before.Reset(it->get());
    }
}

void Motion::ScreenLeaving(const std::vector<std::shared_ptr<Element>>& roots)
{
    // Comes before the check, so running transitions end even when no new one is made.
    mTransitions.clear();
    if (!mEnabled || mSuppressed || roots.empty())
        return;
    Transition& t = Start(Kind::Screen, SCREEN_SECONDS);
    t.ghosts = roots;
    t.atRoots = true;
}

void Motion::FigureChanged(Element& label)
{
    if (!mEnabled || mSuppressed)
        return;
    double now = Clock::GameTime();
    // A figure filled in as its screen or dialog appears is part of that, not a change.
    for (const Transition& t : mTransitions) {
        if (t.end <= now)
            continue;
        if (t.kind == Kind::Screen)
            return;
        if (t.kind == Kind::Open)
            for (const Element* e = &label; e; e = e->Parent())
                if (t.element == e)
                    return;
    }
    Drop(Kind::Highlight, label);
    Start(Kind::Highlight, HIGHLIGHT_SECONDS).element.Reset(&label);
}

std::optional<double> Motion::RunningUntil() const
{
    if (mTransitions.empty())
        return std::nullopt;
    // The latest end need not be the newest entry's: a highlight of 0.7 s outlasts a close of 0.1
    // s begun just after it.
    double until = mTransitions.front().end;
    for (const Transition& t : mTransitions)
        until = std::max(until, t.end);
    return until;
}

bool Motion::Prune(double now)
{
    if (mTransitions.empty())
        return false;
    // An entry with ghosts has no element, so a missing element alone must not remove it.
    std::erase_if(mTransitions, [&](const Transition& t) { return t.end <= now || (t.ghosts.empty() && !t.element); });
    return true;
}

} // namespace velto
