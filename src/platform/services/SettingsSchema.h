#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// One key the game keeps in the settings store, with the range of values play can produce.
struct SettingKey {
    std::string_view name;
    int32_t min = 0;
    int32_t max = 0;
};

// The keys the game declares (the platform itself knows none). Reads through Settings bring a
// stored value outside its key's range to the nearest value in range, so a hand-edited or damaged
// store cannot break a life; the settings command refuses keys that are not declared.
class SettingsSchema {
public:
    // Declares a key; called at static initialisation by the game (see VELTO_SETTING_KEYS).
    static void Declare(SettingKey key);
    // The declared key of that exact name, or nullptr.
    static const SettingKey* Find(std::string_view name);
    // Every declared key, ordered by name.
    static std::vector<SettingKey> All();
    // The names of every declared key, ", "-separated, ordered by name.
    static std::string Names();
};

} // namespace velto
