#include "platform/services/FileLock.h"
#include "support/RunVelto.h"
#include "support/TempDir.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velto::Settings;
using velto::SettingsError;
using velto::SettingsStore;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a database file the way another program would, bypassing the store.
void Sql(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        velto::Log::SetStderr(false);
        mFile = mDir / "profile" / "settings.db";
    }
    void TearDown() override
    {
        velto::Log::SetStderr(true);
        std::error_code ec;
        // A test may have taken the write permission away; the folder goes with the TempDir.
        fs::permissions(mDir, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // Files in the store's folder whose names start with prefix.
    std::vector<fs::path> Beside(const std::string& prefix) const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(mFile.parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                out.push_back(entry.path());
        return out;
    }
    velto::test::TempDir mTemp {"velto-settings"};
    fs::path mDir = mTemp / "case";
    fs::path mFile;
};

TEST_F(SettingsStoreTest, CreatesFoldersAndStartsEmpty)
{
    SettingsStore store(mFile);
    EXPECT_TRUE(fs::exists(mFile));
    EXPECT_EQ(store.OpenReport(), "");
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 0);
    EXPECT_EQ(store.GetInt("zhuanshiNum", -7), -7);
    EXPECT_FALSE(store.HasKey("zhuanshiNum"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndOverwritesReplace)
{
    {
        SettingsStore store(mFile);
        store.SetInt("zhuanshiNum", 120);
        store.SetInt("score", std::numeric_limits<int32_t>::max());
        store.SetInt("tianfu0", std::numeric_limits<int32_t>::min());
        store.SetInt("haopingFlag", 0);
        store.SetInt("zhuanshiNum", 95);
        EXPECT_EQ(store.GetInt("zhuanshiNum"), 95);
    }
    SettingsStore store(mFile);
    EXPECT_EQ(store.OpenReport(), "");
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 95);
    EXPECT_EQ(store.GetInt("score"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("tianfu0"), std::numeric_limits<int32_t>::min());
    // A stored zero is a value, not an absent key.
    EXPECT_TRUE(store.HasKey("haopingFlag"));
    EXPECT_EQ(store.GetInt("haopingFlag", 5), 0);
}

TEST_F(SettingsStoreTest, ListIsOrderedByKey)
{
    SettingsStore store(mFile);
    store.SetInt("version", 3);
    store.SetInt("cangkuNum", 2);
    store.SetInt("tianfu5", 1);
    store.SetInt("tianfu0", 4);
    store.SetInt("chushiCoin", 5);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"cangkuNum", 2}, {"chushiCoin", 5}, {"tianfu0", 4}, {"tianfu5", 1}, {"version", 3}};
    EXPECT_EQ(store.List(), expected);
}

TEST_F(SettingsStoreTest, KeysAreDataNeverSql)
{
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "", "魅力", std::string("nul\0inside", 10)};
    {
        SettingsStore store(mFile);
        int32_t value = 1;
        for (const auto& key : keys)
            store.SetInt(key, value++);
    }
    SettingsStore store(mFile);
    int32_t value = 1;
    for (const auto& key : keys)
        EXPECT_EQ(store.GetInt(key, -1), value++) << key;
    EXPECT_EQ(store.List().size(), keys.size());
    EXPECT_EQ(store.GetInt("nul", -1), -1);
}

TEST_F(SettingsStoreTest, ForeignValuesOutsideInt32AreReadClamped)
{
    fs::create_directories(mFile.parent_path());
    Sql(mFile, "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
               "INSERT INTO settings VALUES('big', 1099511627776), ('small', -1099511627776), ('ok', 12);");
    SettingsStore store(mFile);
    EXPECT_EQ(store.OpenReport(), "");
    EXPECT_EQ(store.GetInt("big"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("small"), std::numeric_limits<int32_t>::min());
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"big", std::numeric_limits<int32_t>::max()}, {"ok", 12}, {"small", std::numeric_limits<int32_t>::min()}};
    EXPECT_EQ(store.List(), expected);
}

TEST_F(SettingsStoreTest, EmptyFileIsAFreshStoreNotDamage)
{
    fs::create_directories(mFile.parent_path());
    WriteBytes(mFile, "");
    SettingsStore store(mFile);
    EXPECT_EQ(store.OpenReport(), "");
    store.SetInt("score", 9);
    EXPECT_EQ(store.GetInt("score"), 9);
    EXPECT_TRUE(Beside("settings.db.damaged-").empty());
}

// A store file as this store writes it, with two settings in it.
void GoodStore(const fs::path& file)
{
    Sql(file, "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
              "INSERT INTO settings VALUES('score', 5); INSERT INTO settings VALUES('zhuanshiNum', 100);");
}

// Overwrites bytes of a file in place: at an offset, or at the first or last place text stands.
void Patch(const fs::path& file, size_t offset, const std::string& bytes)
{
    std::string content = ReadBytes(file);
    ASSERT_LE(offset + bytes.size(), content.size());
    content.replace(offset, bytes.size(), bytes);
    WriteBytes(file, content);
}
void Replace(const fs::path& file, const std::string& text, const std::string& with, bool last = false)
{
    ASSERT_EQ(text.size(), with.size());
    const std::string content = ReadBytes(file);
    const size_t at = last ? content.rfind(text) : content.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    Patch(file, at, with);
}

// Ways a settings file can be unusable. Each makes the bytes to put in place.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

const DamageCase DAMAGE_CASES[] = {
    {"GarbageText", [](const fs::path& file) {
         std::string text;
         while (text.size() < 4096)
             text += "This is not a database, just some notes about a stock market game.\n";
         WriteBytes(file, text.substr(0, 4096));
     }},
    {"ForeignSettingsTable", [](const fs::path& file) {
         Sql(file, "CREATE TABLE settings(name TEXT, data BLOB, extra REAL);"
                   "INSERT INTO settings VALUES('volume', x'00ff', 0.5);");
     }},
    {"SettingsTableWithoutPrimaryKey", [](const fs::path& file) {
         Sql(file, "CREATE TABLE settings(key TEXT, value INTEGER NOT NULL);"
                   "INSERT INTO settings VALUES('score', 1);");
     }},
    {"SettingsIsAView", [](const fs::path& file) {
         Sql(file, "CREATE TABLE t(a); CREATE VIEW settings AS SELECT a AS key, a AS value FROM t;");
     }},
    {"OtherProgramsDatabase", [](const fs::path& file) {
         Sql(file, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('someone');");
     }},
    {"HeaderThenGarbage", [](const fs::path& file) {
         std::string bytes("SQLite format 3\0", 16);
         bytes += std::string(4080, '\x5a');
         WriteBytes(file, bytes);
     }},
    {"TruncatedDatabase", [](const fs::path& file) {
         Sql(file, "PRAGMA page_size=1024; CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO settings SELECT 'key' || i || printf('%.40c', 'x'), i FROM n;");
         const auto size = fs::file_size(file);
         fs::resize_file(file, size / 2);
     }},
    // A schema format number above 4 (a plain SQLite error, not a corruption result).
    {"UnsupportedFileFormat", [](const fs::path& file) {
         GoodStore(file);
         Patch(file, 44, std::string("\0\0\0\x05", 4));
     }},
    // A write version above 2: SQLite reads such a file but opens it read-only.
    {"OnlyANewerSqliteMayWrite", [](const fs::path& file) {
         GoodStore(file);
         Patch(file, 18, "\x03");
     }},
    // The key index no longer matches the table: a quick check passes, a write fails later.
    {"KeyIndexDisagreesWithTable", [](const fs::path& file) {
         GoodStore(file);
         Replace(file, "zhuanshiNum", "zhuanshiNuz", true);
     }},
    // A schema entry whose type SQLite never writes, over a table of another layout.
    {"SchemaTypeNoSqliteWrites", [](const fs::path& file) {
         GoodStore(file);
         Replace(file, "tablesettingssettings", "Tablesettingssettings");
         Replace(file, "(key TEXT", "(kex TEXT");
     }},
    // A schema statement SQLite runs out of memory parsing (found by the settings fuzzer).
    {"SchemaThatExhaustsMemory", [](const fs::path& file) {
         fs::copy_file(fs::path(VELTO_FUZZ_CORPUS) / "settings" / "found-schema-out-of-memory.db", file);
     }},
    // One that SQLite reads as a value beyond its limits (found by the settings fuzzer too).
    {"SchemaBeyondSqlitesLimits", [](const fs::path& file) {
         fs::copy_file(fs::path(VELTO_FUZZ_CORPUS) / "settings" / "found-schema-too-big.db", file);
     }},
};

class SettingsDamageTest : public SettingsStoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDamageTest, DamagedFileIsMovedAsideIntactAndAFreshStoreStarts)
{
    fs::create_directories(mFile.parent_path());
    GetParam().make(mFile);
    const std::string original = ReadBytes(mFile);
    ASSERT_FALSE(original.empty());

    std::string report;
    {
        SettingsStore store(mFile);
        report = store.OpenReport();
        const auto moved = Beside("settings.db.damaged-");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved[0]), original) << "the damaged file must be kept byte for byte";
        EXPECT_NE(report.find(mFile.string()), std::string::npos) << report;
        EXPECT_NE(report.find(moved[0].string()), std::string::npos) << report;

        EXPECT_TRUE(store.List().empty());
        EXPECT_EQ(store.GetInt("score", 3), 3);
        store.SetInt("score", 42);
    }
    SettingsStore reopened(mFile);
    EXPECT_EQ(reopened.OpenReport(), "");
    EXPECT_EQ(reopened.GetInt("score"), 42);
    EXPECT_EQ(Beside("settings.db.damaged-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsDamageTest, testing::ValuesIn(DAMAGE_CASES),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, RunningOutOfMemoryIsNotTakenForDamage)
{
    // SQLite gets a little more memory than opening the file needs and less than checking it does:
    // the check runs out of memory, which says nothing about a good file.
    fs::create_directories(mFile.parent_path());
    GoodStore(mFile);
    const std::string original = ReadBytes(mFile);
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + 24 * 1024);
    EXPECT_THROW(SettingsStore store(mFile), SettingsError);
    sqlite3_hard_heap_limit64(0);
    EXPECT_TRUE(Beside("settings.db.damaged-").empty());
    EXPECT_EQ(ReadBytes(mFile), original);
    SettingsStore store(mFile);
    EXPECT_EQ(store.OpenReport(), "");
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 100);
}

TEST_F(SettingsStoreTest, EarlierDamagedFilesAreNeverReplaced)
{
    fs::create_directories(mFile.parent_path());
    // Occupy every name the clock could give during this test.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    std::set<fs::path> earlier;
    for (auto t = now - 1; t <= now + 60; ++t) {
        const fs::path path = mFile.string() + ".damaged-" + std::to_string(t);
        WriteBytes(path, "earlier " + std::to_string(t));
        earlier.insert(path);
    }
    WriteBytes(mFile, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
    SettingsStore store(mFile);
    EXPECT_NE(store.OpenReport(), "");
    int found = 0;
    for (const auto& path : Beside("settings.db.damaged-")) {
        if (earlier.count(path)) {
            EXPECT_EQ(ReadBytes(path).rfind("earlier ", 0), 0u) << path;
        } else {
            ++found;
            EXPECT_EQ(ReadBytes(path).rfind("garbage", 0), 0u) << path;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST_F(SettingsStoreTest, AWriteInProgressElsewhereIsWaitedForNotTakenForDamage)
{
    {
        SettingsStore store(mFile);
        store.SetInt("zhuanshiNum", 120);
    }
    // Another process holds the database locked for a moment, as a write of the settings command does.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(mFile.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings VALUES('score', 3);", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    std::thread commit([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    SettingsStore store(mFile);
    commit.join();
    sqlite3_close(other);
    EXPECT_EQ(store.OpenReport(), "");
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 120);
    EXPECT_EQ(store.GetInt("score"), 3);
    EXPECT_TRUE(Beside("settings.db.damaged-").empty());
}

TEST_F(SettingsStoreTest, ADamagedFileThatAnotherProcessHoldsIsLeftInPlace)
{
    fs::create_directories(mFile.parent_path());
    const std::string garbage(4096, 'g');
    WriteBytes(mFile, garbage);
    {
        // flock locks belong to the open file, so a second one here stands for another process.
        velto::FileLock other(mFile.string() + ".lock");
        ASSERT_TRUE(other.Shared(std::chrono::seconds(1)));
        try {
            SettingsStore store(mFile);
            FAIL() << "expected SettingsError";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("another velto process"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(mFile), garbage);
        EXPECT_TRUE(Beside("settings.db.damaged-").empty());
    }
    SettingsStore store(mFile);
    EXPECT_NE(store.OpenReport(), "");
    ASSERT_EQ(Beside("settings.db.damaged-").size(), 1u);
    EXPECT_EQ(ReadBytes(Beside("settings.db.damaged-")[0]), garbage);
}

TEST_F(SettingsStoreTest, ALockHeldToItselfByAnotherProcessIsWaitedForOnlyTheBusyTimeOut)
{
    // Another process has the store to itself (as one that moves a damaged file aside, stopped
    // halfway): the settings command waits the store's busy time-out, then says who holds it and
    // exits 1, the file as it was.
    fs::create_directories(mFile.parent_path());
    {
        SettingsStore store(mFile);
        store.SetInt("score", 7);
    }
    const int fd = ::open((mFile.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    // A velto that waits for ever is stopped after a while, and fails the test.
    const velto::test::ProcessResult r = velto::test::RunVelto("settings get score --data-dir '" + mFile.parent_path().string() + "'", "timeout 60");
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    std::printf("[ figures  ] waited %.1f s for a lock held by another process\n", waited);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("is held by another velto process, which has had it to itself for 10 s (process " + std::to_string(::getpid())),
        std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velto_tests"), std::string::npos) << "the holder's command line: " << r.err;
    EXPECT_LT(waited, 30);
    EXPECT_EQ(velto::test::RunVelto("settings get score --data-dir '" + mFile.parent_path().string() + "'").out, "7\n");
}

TEST_F(SettingsStoreTest, AReadOnlyMediumIsNamedAsTheReason)
{
    // A folder on a medium mounted read-only, with no lock file in it: the reason given is the
    // medium, not the lock file that could not be found. A mount of our own needs a user and mount
    // namespace (unshare), which not every machine allows.
    if (std::system("unshare -Urm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare -Urm is not allowed here, so no read-only medium can be made";
    fs::create_directories(mDir / "medium");
    const std::string medium = (mDir / "medium").string();
    const velto::test::ProcessResult r = velto::test::RunVelto("-c 'mount -t tmpfs -o ro none \"$0\" && exec \"$1\" settings get score --data-dir \"$0\"' '" + medium +
            "' '" + VELTO_BINARY + "'",
        "unshare -Urm", "sh");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot open the lock file " + medium + "/settings.db.lock: Read-only file system"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("No such file"), std::string::npos) << r.err;
}

TEST_F(SettingsStoreTest, StoreThatCannotBeCreatedThrows)
{
    fs::create_directories(mDir);
    WriteBytes(mDir / "plainfile", "x");
    // The folder would have to be created inside a regular file.
    const fs::path impossible = mDir / "plainfile" / "sub" / "settings.db";
    try {
        SettingsStore store(impossible);
        FAIL() << "expected SettingsError";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(impossible.string()), std::string::npos) << e.what();
    }
}

TEST_F(SettingsStoreTest, WriteThatTheDiskRefusesThrowsWithFileAndReason)
{
    SettingsStore store(mFile);
    store.SetInt("score", 1);
    // With its folder gone, no commit can create its journal.
    fs::remove_all(mFile.parent_path());
    try {
        store.SetInt("score", 2);
        FAIL() << "expected SettingsError";
    } catch (const SettingsError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(mFile.string()), std::string::npos) << what;
        EXPECT_NE(what.find("score"), std::string::npos) << what;
    }
}

TEST_F(SettingsStoreTest, ReadOnlyFolderMakesWritesThrow)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    SettingsStore store(mFile);
    store.SetInt("score", 1);
    fs::permissions(mFile.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(store.SetInt("score", 2), SettingsError);
    EXPECT_EQ(store.GetInt("score"), 1);
}

TEST_F(SettingsStoreTest, InstalledStoreServesTheStaticsAndNoneDropsWrites)
{
    std::vector<std::string> lines;
    const int token = velto::Log::AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
    velto::SettingsBackend* const before = Settings::Installed();
    Settings::Install(nullptr);
    EXPECT_EQ(Settings::GetInt("score", 8), 8);
    Settings::SetInt("score", 5);
    EXPECT_EQ(Settings::GetInt("score", 8), 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("score"), std::string::npos) << lines[0];
    {
        SettingsStore store(mFile);
        Settings::Install(&store);
        EXPECT_EQ(Settings::Installed(), &store);
        Settings::SetInt("score", 5);
        EXPECT_EQ(Settings::GetInt("score", 8), 5);
        EXPECT_EQ(store.GetInt("score"), 5);
        Settings::Install(nullptr);
    }
    SettingsStore reopened(mFile);
    EXPECT_EQ(reopened.GetInt("score"), 5);
    {
        // A store in memory serves the statics the same way, ranges included, and writes no file.
        velto::MemorySettings memory;
        Settings::Install(&memory);
        Settings::SetInt("score", 9);
        Settings::SetInt("tianfu0", 99);
        EXPECT_EQ(Settings::GetInt("score", 8), 9);
        EXPECT_EQ(Settings::GetInt("tianfu0"), 10) << "read as the nearest value play can produce";
        EXPECT_EQ(Settings::GetInt("tuixiuAge", 3), 3);
        EXPECT_EQ(memory.List(), (std::vector<std::pair<std::string, int32_t>>{{"score", 9}, {"tianfu0", 99}}));
        Settings::Install(nullptr);
    }
    EXPECT_EQ(reopened.GetInt("score"), 5);
    Settings::Install(before);
    velto::Log::RemoveSink(token);
}

} // namespace
