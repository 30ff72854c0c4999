/*
 * Lets content set a button's click bindings, role and interactable flag by name, and runs the
 * bindings on a press. Both flags go through AssignVisible, so setting the value already held asks
 * for no redraw.
 */
#include "platform/scene/Button.h"

#include "platform/scene/Binder.h"
#include "platform/scene/ContentError.h"

namespace velto {

void Button::Bind(Binder<Button>& b)
{
    b.Calls("onClick", &Button::mOnClick, false);
    b.Property("interactable", &Button::SetInteractable);
    b.Property("role", &Button::SetRole);
}

void Button::SetRole(const std::string& role)
{
    // The match is exact: "Cancel" or " ok" throws and leaves the earlier role in place.
    if (role == "cancel")
        mRole = ButtonRole::Cancel;
    else if (role == "ok")
        mRole = ButtonRole::Ok;
    else if (role.empty())
        mRole = ButtonRole::None;
    else
        throw ContentError("a button's role is \"cancel\" or \"ok\", not \"" + role + "\"");
}

const char* Button::RoleName(ButtonRole role)
{
    switch (role) {
    case ButtonRole::Cancel: return "cancel";
    case ButtonRole::Ok: return "ok";
    case ButtonRole::None: break;
    }
    return "";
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
    // A listener added by a handler goes into mOnClick, not this copy, so it first runs on the
    // next press.
    for (auto& call : calls)
        call.Invoke();
}

} // namespace velto
