// Processes writing the settings store are killed with SIGKILL at random moments: every write they
// acknowledged before the kill must survive, and the store must open cleanly afterwards. CI kills
// 300 writers; VELTO_DURABILITY_KILLS=5000 runs a longer round by hand.
#include "support/Harness.h"
#include "support/TempDir.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Writer {
    pid_t pid = -1;
    int out = -1; // read end of its stdout
    std::string key;
    std::string received;
};

Writer Spawn(const fs::path& file, const std::string& key, int32_t first, bool reopen)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    Writer w;
    w.key = key;
    w.pid = fork();
    if (w.pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string firstText = std::to_string(first);
        execl(VELTO_STORE_WRITER, VELTO_STORE_WRITER, file.c_str(), key.c_str(), firstText.c_str(),
            reopen ? "reopen" : "keep", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    w.out = fds[0];
    return w;
}

// The last value the writer acknowledged with a whole line; first - 1 when it acknowledged none.
int32_t LastAcknowledged(const Writer& w, int32_t first)
{
    const auto end = w.received.rfind('\n');
    if (end == std::string::npos)
        return first - 1;
    const auto start = w.received.rfind('\n', end - 1);
    return std::stoi(w.received.substr(start == std::string::npos ? 0 : start + 1, end));
}

void Drain(Writer& w)
{
    char buffer[4096];
    ssize_t n;
    while ((n = read(w.out, buffer, sizeof buffer)) > 0)
        w.received.append(buffer, static_cast<size_t>(n));
    close(w.out);
}

TEST(Durability, AcknowledgedWritesSurviveSigkillAtRandomMoments)
{
    const char* asked = std::getenv("VELTO_DURABILITY_KILLS");
    const int kills = asked ? std::atoi(asked) : 300;
    const velto::test::TempDir dir("velto-durability");
    const fs::path file = dir / "settings.db";
    const std::vector<std::string> keys = {"zhuanshiNum", "score", "tianfu5"};
    std::vector<int32_t> next(keys.size(), 1);
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pauseUs(0, 20000);

    int killed = 0;
    while (killed < kills) {
        // Three writers at once, one of them reopening the store for each write.
        std::vector<Writer> writers;
        for (size_t k = 0; k < keys.size(); ++k)
            writers.push_back(Spawn(file, keys[k], next[k], k == 0));
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        for (auto& w : writers)
            kill(w.pid, SIGKILL);
        for (auto& w : writers) {
            Drain(w);
            int status = 0;
            waitpid(w.pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << w.key << " ended by itself: " << w.received;
            ++killed;
        }

        velto::SettingsStore store(file);
        ASSERT_EQ(store.OpenReport(), "");
        for (size_t k = 0; k < keys.size(); ++k) {
            const int32_t acknowledged = LastAcknowledged(writers[k], next[k]);
            const int32_t stored = store.GetInt(keys[k], next[k] - 1);
            // At most the one write in flight at the kill may have landed unacknowledged.
            ASSERT_GE(stored, acknowledged) << keys[k] << " lost an acknowledged write after " << killed << " kills";
            ASSERT_LE(stored, acknowledged + 1) << keys[k];
            next[k] = stored + 1;
        }
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

} // namespace
