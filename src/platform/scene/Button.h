#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Call.h"

#include <vector>

namespace velto {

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
    // Whether the pointer is held down on it (for the pressed look).
    bool IsHeld() const { return mHeld; }
    void SetHeld(bool held);

    // Calls the bindings; does nothing when the button is not interactable.
    void Press();

private:
    std::vector<Call> mOnClick;
    bool mInteractable = true;
    bool mHeld = false;
};

} // namespace velto
