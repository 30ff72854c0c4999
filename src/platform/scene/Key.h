#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

// A key of the keyboard by velto's own name. Each backend maps its own key codes to these at its
// edge (SDL's keycodes in the window, the DOM's key values in the page), so the key map, the
// scripts and $VELTO_KEYS speak one language whatever runs the game. Return and the keypad's Enter
// are both Enter; Android's back key is Back.
enum class Key : unsigned char {
    Space, Enter, Escape, Back, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The names of the keys: "Space", "Enter", "Escape", "Back", "Backspace", "Tab", "Left", "Right",
// "Up", "Down", the letters "A" to "Z", the digits "0" to "9" and "F1" to "F12".
class KeyNames {
public:
    static constexpr size_t COUNT = static_cast<size_t>(Key::F12) + 1;

    static std::string_view Of(Key key);
    // The key of a name, in any letter case; none for a name that is not a key's.
    static std::optional<Key> Parse(std::string_view name);
    // Every name, in the order above, separated by ", " (for messages).
    static std::string List();
};

} // namespace velto
