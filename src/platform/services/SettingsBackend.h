#pragma once

#include <cstdint>
#include <string_view>

namespace velto {

// What the game's settings are read from and written to: the player's store on disk
// (SettingsStore), or one held in memory for runs that must leave the player's data alone
// (MemorySettings).
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The stored value of key, or def when the key is absent.
    virtual int32_t GetInt(std::string_view key, int32_t def = 0) const = 0;
    // Replaces the value of key. Throws SettingsError when the value cannot be kept.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
};

} // namespace velto
