#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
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

    // The player's store of this build for the settings file: the SQLite file natively
    // (SettingsStore), the page's storage in the browser build (platform/web), where the file's
    // folder names the store. What was wrong when it opened, if anything, is left in report.
    // Throws SettingsError when it cannot be had at all.
    static std::unique_ptr<SettingsBackend> OpenPlayerStore(const std::filesystem::path& file, std::string& report);
};

} // namespace velto
