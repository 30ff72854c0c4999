#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // The stored values as one change sees them (inside Update).
    class Transaction {
    public:
        virtual ~Transaction() = default;
        // The value the store holds now (another process's committed writes included), or def.
        virtual int32_t GetInt(std::string_view key, int32_t def = 0) = 0;
        // Part of the change: kept only when the whole change is.
        virtual void SetInt(std::string_view key, int32_t value) = 0;
    };
    // The transaction of a store that nothing else can write while a change runs (one in memory,
    // or the page's storage under its lock): the change's writes wait beside the stored values,
    // and its reads see them, until the store keeps them all or drops them.
    class Staged final : public Transaction {
    public:
        explicit Staged(const SettingsBackend& store) : mStore(store) {}
        int32_t GetInt(std::string_view key, int32_t def) override
        {
            for (auto it = mWrites.rbegin(); it != mWrites.rend(); ++it)
                if (it->first == key)
                    return it->second;
            return mStore.GetInt(key, def);
        }
        void SetInt(std::string_view key, int32_t value) override { mWrites.emplace_back(std::string(key), value); }
        // The writes in the order they were made.
        const std::vector<std::pair<std::string, int32_t>>& Writes() const { return mWrites; }

    private:
        const SettingsBackend& mStore;
        std::vector<std::pair<std::string, int32_t>> mWrites;
    };
    // Runs change as one transaction against the stored values: no other writer (another process,
    // another tab) comes between its reads and its writes. When change returns true its writes are
    // kept, all together and durably, before Update returns true; when it returns false or throws,
    // none is. Throws SettingsError when the store refuses the change; nothing is changed then.
    virtual bool Update(const std::function<bool(Transaction&)>& change) = 0;
    // Whether another process or tab has changed the store since the last call (the first call:
    // since the store opened). The store's own writes do not count.
    virtual bool ChangedElsewhere() { return false; }

    // The player's store of this build for the settings file: the SQLite file natively
    // (SettingsStore), the page's storage in the browser build (platform/web), where the file's
    // folder names the store. What was wrong when it opened, if anything, is left in report.
    // Throws SettingsError when it cannot be had at all.
    static std::unique_ptr<SettingsBackend> OpenPlayerStore(const std::filesystem::path& file, std::string& report);
};

} // namespace velto
