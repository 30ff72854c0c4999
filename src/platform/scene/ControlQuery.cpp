/*
 * Answers which control a tap would reach and which buttons or sliders are bound to a handler, by
 * walking the scene's roots depth first in draw order. A point goes through HitTest to the topmost
 * raycast target, then ControlAt climbs the parents to a button or slider. The binding queries
 * collect visible controls, and TopmostReachable tries those candidates from last to first through
 * the same hit path, so a covered button is passed over. Nothing is kept between calls.
 */
#include "platform/scene/ControlQuery.h"

#include "platform/scene/Button.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"

#include <algorithm>

namespace velto {

namespace {

bool TakesPointer(const Element& e)
{
    if (auto* image = e.GetComponent<Image>(); image && image->Raycast())
        return true;
    return e.GetComponent<Button>() || e.GetComponent<Slider>();
}

void HitWalk(const Element& e, Vec2 p, const Element*& best)
{
    // An inactive element hides its whole subtree, so nothing below it is tested.
    if (!e.ActiveSelf())
        return;
    if (TakesPointer(e) && ControlQuery::TargetRect(e).Contains(p))
        best = &e; // later in draw order lies on top
    // Children are tested even when the point misses this element, since a child may lie outside
    // its parent's rectangle.
    for (auto& child : e.Children())
        HitWalk(*child, p, best);
}

// Every visible element, in draw order.
template <class F>
void ForEachVisible(const Element& e, F& f)
{
    if (!e.ActiveSelf())
        return;
    f(const_cast<Element&>(e));
    for (auto& child : e.Children())
        ForEachVisible(*child, f);
}

template <class F>
void ForEachVisible(const Scene& scene, F f)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        ForEachVisible(*scene.GetRoot(i), f);
}

bool AnyMatches(const std::vector<Call>& calls, const ControlQuery::Matcher& matches)
{
    // Calls without a handler are skipped, so the matcher is never given one.
    for (auto& call : calls)
        if (call.handler && matches(call))
            return true;
    return false;
}

} // namespace

Rect ControlQuery::TargetRect(const Element& e)
{
    Rect r = e.WorldRect();
    // x and y are the centre, so a larger size grows both sides equally: a 60 by 200 button takes
    // taps over 122 by 200, 31 more units to the left and to the right.
    if (e.GetComponent<Button>()) {
        r.w = std::max(r.w, MIN_TARGET);
        r.h = std::max(r.h, MIN_TARGET);
    }
    return r;
}

Element* ControlQuery::HitTest(const Scene& scene, Vec2 point)
{
    const Element* best = nullptr;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        HitWalk(*scene.GetRoot(i), point, best);
    return const_cast<Element*>(best);
}

Element* ControlQuery::ControlAt(const Scene& scene, Vec2 point)
{
    // A hit on an image inside a button climbs to that button. An image with no button or slider
    // above it gives nullptr, so it shields the controls it covers.
    for (Element* e = HitTest(scene, point); e; e = e->Parent())
        if (e->GetComponent<Button>() || e->GetComponent<Slider>())
            return e;
    return nullptr;
}

bool ControlQuery::Reachable(const Scene& scene, const Button& button)
{
    Element* e = button.GetElement();
    if (!e)
        return false;
    Rect r = e->WorldRect();
    return ControlAt(scene, {r.x, r.y}) == e;
}

std::vector<Button*> ControlQuery::ButtonsBoundTo(const Scene& scene, const Matcher& matches)
{
    std::vector<Button*> out;
    ForEachVisible(scene, [&](Element& e) {
        if (auto* button = e.GetComponent<Button>(); button && AnyMatches(button->OnClick(), matches))
            out.push_back(button);
    });
    return out;
}

std::vector<Slider*> ControlQuery::SlidersBoundTo(const Scene& scene, const Matcher& matches)
{
    std::vector<Slider*> out;
    ForEachVisible(scene, [&](Element& e) {
        if (auto* slider = e.GetComponent<Slider>(); slider && AnyMatches(slider->OnValueChanged(), matches))
            out.push_back(slider);
    });
    return out;
}

namespace {

Button* Topmost(const Scene& scene, const std::vector<Button*>& found)
{
    // Later entries are drawn on top, so the search runs from the end.
    for (size_t i = found.size(); i-- > 0;)
        if (found[i]->Interactable() && ControlQuery::Reachable(scene, *found[i]))
            return found[i];
    return nullptr;
}

} // namespace

Button* ControlQuery::TopmostReachable(const Scene& scene, const Matcher& matches)
{
    return Topmost(scene, ButtonsBoundTo(scene, matches));
}

Button* ControlQuery::TopmostReachable(const Scene& scene, ButtonRole role)
{
    std::vector<Button*> found;
    ForEachVisible(scene, [&](Element& e) {
        if (auto* button = e.GetComponent<Button>(); button && button->Role() == role)
            found.push_back(button);
    });
    return Topmost(scene, found);
}

} // namespace velto
