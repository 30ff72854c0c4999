/*
 * Turns a test on handler names into the one button that a tap would press at this moment. The
 * scene is walked depth first from its roots, usable buttons with a matching handler are gathered
 * in that order, and the list is then tried from its end. A candidate wins if the hit test at its
 * centre leads back to its own element, so a covered button is passed over for the next one down.
 */
#include "platform/automation/ButtonLookup.h"

#include "platform/scene/Button.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"

#include <cctype>

namespace velto {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        // tolower needs a value in the range of unsigned char, so name bytes above 127 must be
        // cast before the call.
        while (k < word.size() &&
            std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

void Collect(Element& e, const std::function<bool(std::string_view)>& matches, std::vector<Button*>& out)
{
    if (!e.ActiveSelf())
        return;
    if (auto* button = e.GetComponent<Button>(); button && button->Interactable()) {
        for (auto& call : button->OnClick())
            if (call.handler && matches(call.handler->name)) {
                out.push_back(button);
                // One match is enough; without the break a button with two matching calls would be
                // listed twice.
                break;
            }
    }
    for (size_t i = 0; i < e.ChildCount(); ++i)
        Collect(*e.GetChild(i), matches, out);
}

// The control a tap at the element's centre would go to: the nearest button or slider at or above
// the element that takes the pointer there.
Element* ControlAt(Runtime& runtime, Vec2 p)
{
    for (Element* e = runtime.HitTest(p); e; e = e->Parent())
        if (e->GetComponent<Button>() || e->GetComponent<Slider>())
            return e;
    return nullptr;
}

} // namespace

Button* ButtonLookup::TopmostBoundTo(Runtime& runtime, const std::function<bool(std::string_view)>& matches)
{
    std::vector<Button*> found;
    Scene& scene = runtime.GetScene();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        Collect(*scene.GetRoot(i), matches, found);
    for (size_t i = found.size(); i-- > 0;) {
        Element* e = found[i]->GetElement();
        Rect r = e->WorldRect();
        if (ControlAt(runtime, {r.x, r.y}) == e)
            return found[i];
    }
    return nullptr;
}

Button* ButtonLookup::TopmostCancel(Runtime& runtime) { return TopmostBoundTo(runtime, IsCancelHandler); }

bool ButtonLookup::IsCancelHandler(std::string_view handler)
{
    return ContainsNoCase(handler, "close") || ContainsNoCase(handler, "cancel");
}

} // namespace velto
