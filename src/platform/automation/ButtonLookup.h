#pragma once

#include <functional>
#include <string_view>

namespace velto {

class Button;
class Runtime;

// Finds the button a keyboard shortcut stands for, by the names of the handlers its bindings call,
// so keys need no knowledge of the screens: the key presses what a tap would press.
class ButtonLookup {
public:
    // The last button in draw order (the one on top) that is visible, interactable, bound to a
    // handler whose name satisfies matches, and not covered: a tap at its centre would reach it.
    // nullptr when there is none.
    static Button* TopmostBoundTo(Runtime& runtime, const std::function<bool(std::string_view handler)>& matches);
    // The button that Escape (or a phone's back key) presses: a handler name containing "Close" or
    // "Cancel", in any letter case.
    static Button* TopmostCancel(Runtime& runtime);
    // Whether a handler name reads as closing or cancelling a dialog.
    static bool IsCancelHandler(std::string_view handler);
};

} // namespace velto
