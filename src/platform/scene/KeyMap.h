#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velto {

class Button;
class Scene;

// What a key presses, by key name (SDL's names: "Space", "Escape", "Return"). A key presses the
// topmost visible, interactable button it stands for that a tap at its centre would reach, so a
// key never presses a button behind an open dialog's veil. Two kinds of key are built in:
//   Escape, AC Back          the topmost close or cancel control (a handler whose name holds
//                            "close" or "cancel" in any letter case);
//   Return, Keypad Enter     the topmost OK control (a handler named OnOk, or holding "OK" or "Ok").
// Other keys press the button bound to the handler the map names for them.
class KeyMap {
public:
    using Handlers = std::map<std::string, std::string>;

    KeyMap() = default;
    explicit KeyMap(Handlers handlers) : mHandlers(std::move(handlers)) {}

    // The button the key presses now, or nullptr.
    Button* ButtonFor(const Scene& scene, std::string_view key) const;
    const Handlers& GetHandlers() const { return mHandlers; }

    // Changes a map by a list "Key=handler,Key=handler" ($VELTO_KEYS); "Key=" removes a key, and
    // malformed entries are skipped.
    static Handlers Apply(Handlers handlers, std::string_view changes);
    // Whether a handler name reads as closing or cancelling, or as confirming.
    static bool IsCancelHandler(std::string_view handler);
    static bool IsOkHandler(std::string_view handler);

private:
    Handlers mHandlers;
};

} // namespace velto
