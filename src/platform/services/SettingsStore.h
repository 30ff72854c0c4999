#pragma once

#include "platform/services/SettingsBackend.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace velto {

class FileLock;

// The persistent settings store: text keys mapped to 32-bit signed integers, kept in one SQLite
// file. Every write has reached the disk before SetInt returns, so a crash right after a purchase
// never loses it. Not thread-safe: the game uses it from the main thread only.
class SettingsStore : public SettingsBackend {
public:
    // Opens (or creates) the store at file. Several processes may have one store open at once: a
    // write in progress elsewhere is waited for. A file that SQLite reports as corrupt or not a
    // database, that is in a format or has a schema SQLite cannot use, that only a newer SQLite may
    // write, or that holds no settings table of ours, is never overwritten: once no other process
    // has it open it is renamed beside itself (".damaged-<time>"), a description of what happened is
    // left in OpenReport(), and a fresh, empty store is created in its place. Any other failure
    // throws SettingsError and leaves the file as it is.
    explicit SettingsStore(const std::filesystem::path& file);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored value of key, or def when the key is absent. A value outside int32 (only a foreign
    // writer can leave one) is read clamped to the int32 bounds.
    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    // Replaces the value of key; durable before it returns. Throws SettingsError when the disk refuses.
    void SetInt(std::string_view key, int32_t value) override;
    // One SQLite transaction that takes the write lock before its first read (BEGIN IMMEDIATE): a
    // write of another process is waited for (up to the busy time-out) before the change reads,
    // and none can come between its reads and its commit, which is durable before Update returns.
    bool Update(const std::function<bool(Transaction&)>& change) override;
    // Through SQLite's data_version, which moves when another connection commits.
    bool ChangedElsewhere() override;
    bool HasKey(std::string_view key) const;
    // Every key with its value, ordered by key.
    std::vector<std::pair<std::string, int32_t>> List() const;

    const std::filesystem::path& File() const { return mFile; }
    // Empty when the file opened cleanly; otherwise what was wrong and where the old file went.
    const std::string& OpenReport() const { return mOpenReport; }

private:
    enum class Check { Usable, Damaged };
    // How long a statement waits for another process's write before it gives up, and how long
    // opening waits for a process that has the store to itself (moving a damaged file aside).
    static constexpr int BUSY_TIMEOUT_MS = 10000;

    Check Open(std::string& why);
    void Close();
    bool IsUsable(std::string& why);
    // false with why filled for results that come from the file's content (corruption, not a
    // database, a format, schema or value SQLite cannot use); throws SettingsError for any other.
    bool Damage(int rc, std::string& why);
    void Prepare();
    void MoveAside(const std::string& why);
    // Runs one statement of the store's own; throws SettingsError starting with what on failure.
    void Exec(const char* sql, const std::string& what);
    int64_t DataVersion() const;
    // The stored value of key: nullopt when absent; an error is thrown when throwing, else logged.
    std::optional<int32_t> Read(std::string_view key, bool throwing) const;

    std::filesystem::path mFile;
    std::string mOpenReport;
    std::unique_ptr<FileLock> mLock;
    sqlite3* mDb = nullptr;
    int64_t mDataVersion = 0;
};

// Error from the settings store that the caller cannot recover from (disk full, permissions).
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velto
