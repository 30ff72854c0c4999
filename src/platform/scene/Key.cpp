/*
 * Translates between keys and their names through one table indexed by the key's value. Parse and
 * List walk the same table, so a name added there reaches all three functions.
 */
#include "platform/scene/Key.h"

#include <array>
#include <cctype>

namespace velto {

namespace {

// The order must match the Key enum: A has the value 10 and "A" is entry 10. A name too few would
// still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, KeyNames::COUNT> NAMES = {
    "Space", "Enter", "Escape", "Back", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view KeyNames::Of(Key key) { return NAMES[static_cast<size_t>(key)]; }

std::optional<Key> KeyNames::Parse(std::string_view name)
{
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (SameName(NAMES[i], name))
            return static_cast<Key>(i);
    return std::nullopt;
}

std::string KeyNames::List()
{
    std::string out;
    for (std::string_view name : NAMES)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

} // namespace velto
