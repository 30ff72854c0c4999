#include "platform/scene/Button.h"

#include "platform/scene/Binder.h"

namespace velto {

void Button::Bind(Binder<Button>& b)
{
    b.Calls("onClick", &Button::mOnClick, false);
    b.Property("interactable", &Button::SetInteractable);
}

void Button::SetInteractable(bool interactable)
{
    AssignVisible(mInteractable, interactable);
}

void Button::SetHeld(bool held)
{
    AssignVisible(mHeld, held);
}

void Button::Press()
{
    if (!mInteractable || !IsAlive())
        return;
    // A copy: a handler may destroy this button (and its element) while the bindings run.
    auto calls = mOnClick;
    for (auto& call : calls)
        call.Invoke();
}

} // namespace velto
