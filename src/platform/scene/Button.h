#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Call.h"

#include <string>
#include <vector>

namespace velto {

// What a button is to the keys, as the content declares it ("role": "cancel" or "ok"): Escape and
// Back press the topmost reachable cancel button, Enter the topmost reachable ok button.
enum class ButtonRole { None, Cancel, Ok };

// A pressable control. A press (a tap released inside it, a scripted press or click, a keyboard
// equivalent) calls its bindings in order. Pointer presses go to the topmost visible element under
// the pointer that takes input, then to the nearest button at or above it.
class Button : public Component {
public:
    static void Bind(Binder<Button>& b);

    const std::vector<Call>& OnClick() const { return mOnClick; }
    void AddListener(Call call) { mOnClick.push_back(std::move(call)); }
    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool interactable);
    ButtonRole Role() const { return mRole; }
    // "cancel", "ok" or "" (none); another name is a content error.
    void SetRole(const std::string& role);
    static const char* RoleName(ButtonRole role);
    // Whether the pointer is held down on it (for the pressed look).
    bool IsHeld() const { return mHeld; }
    void SetHeld(bool held);

    // Calls the bindings; does nothing when the button is not interactable.
    void Press();

private:
    std::vector<Call> mOnClick;
    bool mInteractable = true;
    bool mHeld = false;
    ButtonRole mRole = ButtonRole::None;
};

} // namespace velto
