#include "platform/services/SettingsStore.h"

#include "platform/services/FileLock.h"
#include "platform/services/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace velto {

namespace {

namespace fs = std::filesystem;

// A prepared statement that finalizes itself. Every statement binds its keys and values as
// parameters; no SQL text is ever built from a key.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        mRc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return mRc == SQLITE_OK && mStmt; }
    sqlite3_stmt* Get() const { return mStmt; }
    void BindText(int index, std::string_view text)
    {
        if (Ok())
            mRc = sqlite3_bind_text(mStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int index, int64_t value)
    {
        if (Ok())
            mRc = sqlite3_bind_int64(mStmt, index, value);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return Ok() ? sqlite3_step(mStmt) : mRc; }

private:
    sqlite3_stmt* mStmt = nullptr;
    int mRc = SQLITE_ERROR;
};

// Values are written as int32 by this store; a foreign writer could leave anything in the column,
// so reads clamp 64-bit integers into range (and SQLite converts text or reals as it does for any
// integer read).
int32_t ClampedColumn(sqlite3_stmt* stmt, int column)
{
    const int64_t value = sqlite3_column_int64(stmt, column);
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The companions SQLite keeps beside a database; they belong to the file they were written for.
const char* const COMPANIONS[] = {"-journal", "-wal", "-shm"};

// Whether SQLite cannot get memory for anything at all now (then running out of it while reading
// the settings file says nothing about the file).
bool MemoryIsShort()
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(randomblob(65536)); PRAGMA integrity_check;", nullptr, nullptr,
            nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return !ok;
}

} // namespace

SettingsStore::SettingsStore(const fs::path& file)
    : mFile(file)
{
    std::error_code ec;
    if (mFile.has_parent_path()) {
        fs::create_directories(mFile.parent_path(), ec);
        if (ec)
            throw SettingsError("Cannot create the folder " + mFile.parent_path().string() + " for the settings file "
                + mFile.string() + ": " + ec.message());
    }

    // Every process that has the store open holds the lock shared; moving a damaged file aside
    // takes it exclusively, so a file is never carried off from under another process.
    const std::chrono::milliseconds patience(BUSY_TIMEOUT_MS);
    try {
        mLock = std::make_unique<FileLock>(fs::path(mFile.string() + ".lock"));
        if (!mLock->Shared(patience)) {
            const std::string holders = mLock->Holders();
            throw SettingsError("The settings file " + mFile.string() + " is held by another velto process, which has had it to itself for "
                + std::to_string(BUSY_TIMEOUT_MS / 1000) + " s (" + (holders.empty() ? "its lock file " + mFile.string() + ".lock" : holders)
                + "); it was left as it is. Close that process and start again.");
        }
    } catch (const std::system_error& e) {
        throw SettingsError(std::string("Cannot use the settings file ") + mFile.string() + ": " + e.what());
    }

    std::string why;
    if (Open(why) == Check::Usable)
        return;

    // Damaged. Only a process that has the store to itself may move it aside; another one that
    // holds it may be about to write, or may already have put a fresh store in its place.
    Close();
    if (!mLock->TryExclusive(std::chrono::seconds(3)))
        throw SettingsError("The settings file " + mFile.string() + " cannot be used (" + why
            + "), but another velto process has it open, so it was left as it is. Close the other one and start again.");
    if (Open(why) == Check::Usable) {
        mLock->Shared(patience);
        return;
    }
    Close();
    MoveAside(why);
    if (Open(why) != Check::Usable) {
        Close();
        throw SettingsError("Cannot create a fresh settings file " + mFile.string() + ": " + why);
    }
    mLock->Shared(patience);
}

SettingsStore::~SettingsStore()
{
    Close();
}

void SettingsStore::Close()
{
    sqlite3_close(mDb);
    mDb = nullptr;
}

SettingsStore::Check SettingsStore::Open(std::string& why)
{
    const int rc = sqlite3_open_v2(mFile.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // Not allowed to open it, or out of memory: the file may be fine, and moving it would lose it.
        const std::string reason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
        Close();
        throw SettingsError("Cannot open the settings file " + mFile.string() + ": " + reason);
    }
    // Before the first statement: another process's write in progress is waited for, never taken
    // for damage.
    sqlite3_busy_timeout(mDb, BUSY_TIMEOUT_MS);
    if (!IsUsable(why))
        return Check::Damaged;
    Prepare();
    return Check::Usable;
}

void SettingsStore::MoveAside(const std::string& why)
{
    // Find a name that no earlier damaged file uses, so none is ever replaced.
    std::error_code ec;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = mFile.string() + ".damaged-" + std::to_string(now);
    fs::path aside = base;
    for (int counter = 1; Exists(aside); ++counter)
        aside = base + "-" + std::to_string(counter);
    fs::rename(mFile, aside, ec);
    if (ec)
        throw SettingsError("The settings file " + mFile.string() + " is damaged (" + why
            + ") and could not be moved to " + aside.string() + ": " + ec.message());
    // A stale journal must not be replayed into the fresh store; it goes with its database.
    for (const char* suffix : COMPANIONS) {
        const fs::path companion = mFile.string() + suffix;
        if (Exists(companion))
            fs::rename(companion, aside.string() + suffix, ec);
    }
    mOpenReport = "The settings file " + mFile.string() + " could not be used (" + why + "); it was moved to "
        + aside.string() + " and a fresh settings store was started.";
}

bool SettingsStore::Damage(int rc, std::string& why)
{
    const int primary = rc & 0xff;
    // The checks are fixed, valid statements that only read: a plain error from one (an unsupported
    // file format, a schema SQLite cannot use) or a value beyond SQLite's limits comes from the
    // file itself, as does running out of memory on a file of a few pages while memory is there
    // for anything else.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR || primary == SQLITE_TOOBIG ||
        (primary == SQLITE_NOMEM && !MemoryIsShort())) {
        why = sqlite3_errmsg(mDb);
        if (primary == SQLITE_NOMEM)
            why = "reading it asks SQLite for more memory than a settings file needs";
        return false;
    }
    // Busy past the time-out, really out of memory, an I/O error: nothing says the file is damaged.
    const std::string reason = sqlite3_errmsg(mDb);
    Close();
    throw SettingsError("Cannot read the settings file " + mFile.string() + " (" + reason + "); it was left as it is.");
}

bool SettingsStore::IsUsable(std::string& why)
{
    {
        // The full check: a quick one does not compare the key index with the table, and a
        // store whose index disagrees fails on a later write instead of now.
        Statement check(mDb, "PRAGMA integrity_check(1)");
        const int rc = check.Step();
        if (rc != SQLITE_ROW)
            return Damage(rc, why);
        const std::string result = ColumnText(check.Get(), 0);
        if (result != "ok") {
            why = "integrity check: " + result;
            return false;
        }
    }
    // A header that asks for a newer SQLite to write the file makes SQLite open it read-only; a
    // file that is read-only by its permissions is left to the writes to report.
    if (sqlite3_db_readonly(mDb, "main") == 1 && access(mFile.c_str(), W_OK) == 0) {
        why = "its header says a newer SQLite must write it";
        return false;
    }

    // No tables at all is a store that was created but never written: usable. SQLite builds the
    // schema from each entry's statement and never reads its type, so a type SQLite would not have
    // written means the entry cannot be taken at its word.
    int tables = 0;
    bool hasSettingsTable = false;
    {
        Statement list(mDb, "SELECT type, name FROM sqlite_master");
        int rc;
        while ((rc = list.Step()) == SQLITE_ROW) {
            const std::string type = ColumnText(list.Get(), 0);
            if (type != "table" && type != "view" && type != "index" && type != "trigger") {
                why = "its schema holds an entry of the unknown type \"" + type + "\"";
                return false;
            }
            if (type == "index" || type == "trigger")
                continue;
            ++tables;
            if (ColumnText(list.Get(), 1) == "settings") {
                if (type != "table") {
                    why = "\"settings\" is not a table";
                    return false;
                }
                hasSettingsTable = true;
            }
        }
        if (rc != SQLITE_DONE)
            return Damage(rc, why);
    }
    if (!hasSettingsTable) {
        if (tables == 0)
            return true;
        why = "it holds other tables but no settings table";
        return false;
    }

    // Exactly the columns this store creates: key TEXT PRIMARY KEY, value INTEGER NOT NULL.
    Statement info(mDb, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    info.BindText(1, "settings");
    bool keyOk = false;
    bool valueOk = false;
    int columns = 0;
    int rc;
    while ((rc = info.Step()) == SQLITE_ROW) {
        ++columns;
        const std::string name = ColumnText(info.Get(), 0);
        const std::string type = Lower(ColumnText(info.Get(), 1));
        const int notNull = sqlite3_column_int(info.Get(), 2);
        const int pk = sqlite3_column_int(info.Get(), 3);
        if (name == "key" && type == "text" && pk == 1)
            keyOk = true;
        else if (name == "value" && type == "integer" && notNull == 1 && pk == 0)
            valueOk = true;
    }
    if (rc != SQLITE_DONE)
        return Damage(rc, why);
    if (columns != 2 || !keyOk || !valueOk) {
        why = "its settings table has an unexpected layout";
        return false;
    }
    return true;
}

void SettingsStore::Prepare()
{
    // Rollback journal rather than WAL: a second process (the settings command line) then sees
    // every committed write through the database file alone, and synchronous=FULL syncs both the
    // journal and the database before a commit returns.
    const char* const setup[] = {
        "PRAGMA journal_mode=DELETE",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    };
    for (const char* sql : setup) {
        try {
            Exec(sql, "Cannot prepare the settings file ");
        } catch (...) {
            Close();
            throw;
        }
    }
    mDataVersion = DataVersion();
}

std::optional<int32_t> SettingsStore::Read(std::string_view key, bool throwing) const
{
    Statement read(mDb, "SELECT value FROM settings WHERE key = ?1");
    read.BindText(1, key);
    const int rc = read.Step();
    if (rc == SQLITE_ROW)
        return ClampedColumn(read.Get(), 0);
    if (rc != SQLITE_DONE) {
        const std::string why = "Cannot read setting " + std::string(key) + " from " + mFile.string() + ": " + sqlite3_errmsg(mDb);
        if (throwing)
            throw SettingsError(why);
        Log::Error(why);
    }
    return std::nullopt;
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const { return Read(key, false).value_or(def); }

void SettingsStore::Exec(const char* sql, const std::string& what)
{
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return;
    const std::string why = error ? error : sqlite3_errmsg(mDb);
    sqlite3_free(error);
    throw SettingsError(what + mFile.string() + ": " + why);
}

bool SettingsStore::Update(const std::function<bool(Transaction&)>& change)
{
    struct Inside final : Transaction {
        SettingsStore& store;
        explicit Inside(SettingsStore& s) : store(s) {}
        int32_t GetInt(std::string_view key, int32_t def) override { return store.Read(key, true).value_or(def); }
        void SetInt(std::string_view key, int32_t value) override { store.SetInt(key, value); }
    } inside(*this);
    // The write lock from the start: a reader of another process may read on, no writer may begin.
    Exec("BEGIN IMMEDIATE", "Cannot start a change of the settings in ");
    try {
        if (!change(inside)) {
            Exec("ROLLBACK", "Cannot end a change of the settings in ");
            return false;
        }
        Exec("COMMIT", "Cannot keep a change of the settings in ");
        return true;
    } catch (...) {
        // A failed commit leaves the transaction open: nothing of it may stay.
        if (!sqlite3_get_autocommit(mDb))
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int64_t SettingsStore::DataVersion() const
{
    Statement version(mDb, "PRAGMA data_version");
    return version.Step() == SQLITE_ROW ? sqlite3_column_int64(version.Get(), 0) : 0;
}

bool SettingsStore::ChangedElsewhere()
{
    const int64_t now = DataVersion();
    const bool changed = now != mDataVersion;
    mDataVersion = now;
    return changed;
}

void SettingsStore::SetInt(std::string_view key, int32_t value)
{
    Statement write(mDb, "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    write.BindText(1, key);
    write.BindInt(2, value);
    if (write.Step() != SQLITE_DONE)
        throw SettingsError("Cannot write setting " + std::string(key) + " to " + mFile.string() + ": "
            + sqlite3_errmsg(mDb));
}

bool SettingsStore::HasKey(std::string_view key) const
{
    Statement read(mDb, "SELECT 1 FROM settings WHERE key = ?1");
    read.BindText(1, key);
    return read.Step() == SQLITE_ROW;
}

std::vector<std::pair<std::string, int32_t>> SettingsStore::List() const
{
    std::vector<std::pair<std::string, int32_t>> out;
    Statement read(mDb, "SELECT key, value FROM settings ORDER BY key");
    int rc;
    while ((rc = read.Step()) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(read.Get(), 0));
        const int size = sqlite3_column_bytes(read.Get(), 0);
        out.emplace_back(std::string(text ? text : "", static_cast<size_t>(size)), ClampedColumn(read.Get(), 1));
    }
    if (rc != SQLITE_DONE)
        Log::Error("Cannot list the settings in " + mFile.string() + ": " + sqlite3_errmsg(mDb));
    return out;
}

std::unique_ptr<SettingsBackend> SettingsBackend::OpenPlayerStore(const fs::path& file, std::string& report)
{
    auto store = std::make_unique<SettingsStore>(file);
    report = store->OpenReport();
    return store;
}

} // namespace velto
