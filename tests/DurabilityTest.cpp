// Processes writing the settings store are killed with SIGKILL at random moments: every write they
// acknowledged before the kill must survive, and the store must open cleanly afterwards; a game
// killed while it buys upgrades never loses diamonds without the upgrade they paid for; two
// processes keeping the best result, killed at random, never leave it below one they kept. CI kills
// 300 writers (and a tenth as many buying games); VELTO_DURABILITY_KILLS=5000 runs a longer round
// by hand.
#include "support/Harness.h"
#include "support/TempDir.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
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

Writer SpawnProgram(const std::vector<std::string>& args, const std::string& name)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    Writer w;
    w.key = name;
    w.pid = fork();
    if (w.pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    w.out = fds[0];
    return w;
}

Writer Spawn(const fs::path& file, const std::string& key, int32_t first, bool reopen)
{
    return SpawnProgram({VELTO_STORE_WRITER, file.string(), key, std::to_string(first), reopen ? "reopen" : "keep"}, key);
}

int KillsAsked()
{
    const char* asked = std::getenv("VELTO_DURABILITY_KILLS");
    return asked ? std::atoi(asked) : 300;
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

// Kills every writer at once, reads what each wrote until then and reaps it: the wait statuses,
// in the writers' order.
std::vector<int> KillAndReap(std::vector<Writer>& writers)
{
    for (auto& w : writers)
        kill(w.pid, SIGKILL);
    std::vector<int> statuses;
    for (auto& w : writers) {
        Drain(w);
        int status = 0;
        waitpid(w.pid, &status, 0);
        statuses.push_back(status);
    }
    return statuses;
}

TEST(Durability, AcknowledgedWritesSurviveSigkillAtRandomMoments)
{
    const int kills = KillsAsked();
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
        const std::vector<int> statuses = KillAndReap(writers);
        for (size_t k = 0; k < writers.size(); ++k) {
            ASSERT_TRUE(WIFSIGNALED(statuses[k])) << writers[k].key << " ended by itself: " << writers[k].received;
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

namespace {

// Every value a writer acknowledged, one a line.
std::vector<int64_t> Acknowledged(const Writer& w)
{
    std::vector<int64_t> values;
    size_t start = 0;
    for (size_t end; (end = w.received.find('\n', start)) != std::string::npos; start = end + 1)
        values.push_back(std::stoll(w.received.substr(start, end - start)));
    return values;
}

} // namespace

TEST(Durability, AnUpgradeKilledWhileItIsBoughtIsWholeOrNotThereAtAll)
{
    // The game itself on its start screen, buying one upgrade after another, killed at a random
    // moment: whatever it had done by then, the diamonds spent are exactly the upgrades' price.
    const int kills = std::max(1, KillsAsked() / 10);
    const velto::test::TempDir dir("velto-durability-buy");
    const fs::path file = dir / "settings.db";
    constexpr int32_t BALANCE = 1000000;
    {
        velto::SettingsStore store(file);
        store.SetInt("zhuanshiNum", BALANCE);
    }
    std::string script = "press goumai\n";
    for (int i = 0; i < 400; ++i)
        script.append("press goumaiNum ").append(i % 2 ? "2" : "3").append("\npress tishiInfoClose\n");
    std::ofstream(dir / "buy.txt") << script;
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> pauseUs(0, 100000);
    // The balance as another connection reads it, to know when a game has begun to buy.
    sqlite3* watch = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &watch, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(watch, 10000);
    auto balance = [watch] {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(watch, "SELECT value FROM settings WHERE key = 'zhuanshiNum'", -1, &read, nullptr);
        const int64_t value = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int64(read, 0) : -1;
        sqlite3_finalize(read);
        return value;
    };

    int torn = 0, upgrades = 0;
    int64_t lostBefore = 0;
    for (int k = 0; k < kills; ++k) {
        const int64_t before = balance();
        std::vector<Writer> game = {SpawnProgram({VELTO_BINARY, "--headless", "--start-screen", "Launcher", "--data-dir",
            dir.Path().string(), "--script", (dir / "buy.txt").string()}, "game")};
        // Killed at a random moment once it is buying (however slowly it starts, under the sanitizers too).
        const auto start = std::chrono::steady_clock::now();
        while (balance() == before && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        KillAndReap(game);

        velto::SettingsStore store(file);
        ASSERT_EQ(store.OpenReport(), "");
        const int64_t diamonds = store.GetInt("zhuanshiNum");
        const int64_t bought = store.GetInt("chushiCoin") / 10000 + store.GetInt("cangkuNum");
        upgrades = static_cast<int>(bought);
        // Diamonds gone without their upgrade, in all; a kill that adds to them tore a purchase.
        const int64_t lost = BALANCE - diamonds - 10 * bought;
        if (lost != lostBefore)
            ++torn;
        lostBefore = lost;
    }
    sqlite3_close(watch);
    std::printf("[ figures  ] %d buying games killed; %d upgrades bought in all; %d kills left diamonds spent without "
                "their upgrade\n", kills, upgrades, torn);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(upgrades, 0) << "the games bought nothing before they were killed";
}

TEST(Durability, TheBestResultOfTwoProcessesKilledAtRandomNeverGoesDown)
{
    // Two processes end lives on one store at once, as two games (or a game and a bot) may; each
    // summary keeps the larger of the best and its life's total. Killed at random moments, the
    // store's best is never below a best either of them had kept.
    const int kills = KillsAsked();
    const velto::test::TempDir dir("velto-durability-best");
    const fs::path file = dir / "settings.db";
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> pauseUs(0, 100000);
    int64_t bestKept = 0;
    int64_t summaries = 0;
    int killed = 0;
    for (int round = 0; killed < kills; ++round) {
        std::vector<Writer> writers;
        // Each round's lives beat the last round's, the two writers' totals interleaved.
        for (int i = 0; i < 2; ++i)
            writers.push_back(SpawnProgram({VELTO_STORE_WRITER, file.string(), "summary", std::to_string(int64_t{round} * 100000 + i), "2"}, "summary"));
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        KillAndReap(writers);
        killed += 2;
        for (const auto& w : writers)
            for (int64_t total : Acknowledged(w)) {
                bestKept = std::max(bestKept, total);
                ++summaries;
            }
        velto::SettingsStore store(file);
        ASSERT_EQ(store.OpenReport(), "");
        ASSERT_GE(store.GetInt("score"), bestKept) << "the best went below one a summary had kept, after " << killed << " kills";
    }
    std::printf("[ figures  ] %d summary writers killed after %lld summaries kept; best %lld\n", killed,
        static_cast<long long>(summaries), static_cast<long long>(bestKept));
}
