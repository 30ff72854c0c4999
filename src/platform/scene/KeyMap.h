#pragma once

#include "platform/scene/Key.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Button;
class Scene;

// What a key presses. A key presses the topmost visible, interactable button it stands for that a
// tap at its centre would reach, so a key never presses a button behind an open dialog's veil. Three
// keys are built in, by the roles the content gives buttons ("role" of a Button):
//   Escape, Back     the topmost reachable cancel button (close or cancel);
//   Enter            the topmost reachable ok button (confirm).
// Other keys press the button bound to the handler the map names for them; a key the map names
// goes by the map, even a built-in one.
class KeyMap {
public:
    // Key names (KeyNames) to handler names, as $VELTO_KEYS writes them.
    using Handlers = std::map<std::string, std::string>;

    KeyMap() = default;
    // Entries whose name is no key's are left out (UnknownKeys names them).
    explicit KeyMap(const Handlers& handlers);

    // The button the key presses now, or nullptr.
    Button* ButtonFor(const Scene& scene, Key key) const;

    // Changes a map by a list "Key=handler,Key=handler" ($VELTO_KEYS); "Key=" removes a key, and
    // malformed entries are skipped.
    static Handlers Apply(Handlers handlers, std::string_view changes);
    // The names in a map that are no key's.
    static std::vector<std::string> UnknownKeys(const Handlers& handlers);

private:
    std::map<Key, std::string> mHandlers;
};

} // namespace velto
