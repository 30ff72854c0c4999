// One settings store shared with another process (another window of the game, `velto settings`, a
// bot), which changes it while a screen is open: every change of progress the screen makes is
// taken against what the store holds then, never against the screen's copy, so no diamond is spent
// twice and no best is lowered; a change the other process is making just then is waited for; and
// the screen shows the store afresh when the game comes back to the front.
#include "support/Harness.h"

#include "model/Boss.h"
#include "model/SettingsKeys.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

using namespace velto;
using namespace velto::test;

namespace {

// The other process: its own connection to the settings file.
class OtherProcess {
public:
    explicit OtherProcess(const std::filesystem::path& dataDir)
    {
        sqlite3_open((dataDir / "settings.db").c_str(), &mDb);
        sqlite3_busy_timeout(mDb, 10000);
    }
    ~OtherProcess()
    {
        if (mThread.joinable())
            mThread.join();
        sqlite3_close(mDb);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Sets the keys in one commit.
    void Commit(const std::vector<std::pair<std::string, int32_t>>& values)
    {
        Begin();
        for (auto& [key, value] : values)
            Write(key, value);
        sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Begins a change of the keys now and commits it a little later, on a thread of its own: the
    // game acts while this process holds the store's write lock.
    void CommitSoon(const std::vector<std::pair<std::string, int32_t>>& values)
    {
        Begin();
        for (auto& [key, value] : values)
            Write(key, value);
        mThread = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr);
        });
    }
    void Finish()
    {
        if (mThread.joinable())
            mThread.join();
    }

private:
    void Begin() { ASSERT_EQ(sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(mDb); }
    void Write(const std::string& key, int32_t value)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(mDb, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, value);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(mDb);
        sqlite3_finalize(stmt);
    }

    sqlite3* mDb = nullptr;
    std::thread mThread;
};

struct SharedCase {
    const char* id;
    std::function<void(Harness&)> open;               // the screen, open before the other process acts
    bool whileItCommits;                              // the other process holds the store as the game acts
    std::vector<std::pair<std::string, int32_t>> other; // what the other process sets
    std::function<std::string(Harness&)> act;
    std::function<void(Harness&)> after;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.id; }

class SharedStore : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedStore, EveryChangeIsTakenAgainstWhatTheStoreHolds)
{
    const SharedCase& c = GetParam();
    Harness h {Harness::Game(7)};
    c.open(h);
    OtherProcess other(h.dataDir);
    if (c.whileItCommits)
        other.CommitSoon(c.other);
    else
        other.Commit(c.other);
    ASSERT_EQ(c.act(h), "");
    other.Finish();
    c.after(h);
    EXPECT_TRUE(h.errors.empty()) << h.errors.front();
}

// The start screen with 10 diamonds, its upgrade panel open.
void LauncherWithTen(Harness& h)
{
    h.Set(SettingsKeys::ZHUANSHI_NUM, 10);
    h.Open("Launcher");
    ASSERT_EQ(h.Press("goumai"), "");
}

// The other window spent the 10 diamonds on a warehouse place: this one cannot buy with them too.
void SpentElsewhere(Harness& h)
{
    EXPECT_EQ(h.Label("tishiInfo/Text"), "钻石不足，请充值后尝试！");
    EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "0");
    EXPECT_EQ(h.Label("landi3/info"), "已增加：1个");
    EXPECT_EQ(h.Label("landi2/info"), "已增加：0");
    EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 0);
    EXPECT_EQ(h.Get(SettingsKeys::CANGKU_NUM), 1);
    EXPECT_EQ(h.Get(SettingsKeys::CHUSHI_COIN), 0);
}

// A life at its last offer, with the diamonds the life began with.
void AtTheOffer(Harness& h, int32_t diamonds)
{
    h.Set(SettingsKeys::ZHUANSHI_NUM, diamonds);
    h.Open("Main");
    ASSERT_EQ(h.PlayTo(70), "");
    ASSERT_EQ(h.Step(), "");
    ASSERT_TRUE(h.Visible("GuanggaoInfo"));
}

INSTANTIATE_TEST_SUITE_P(TwoProcesses, SharedStore, ::testing::Values(
    SharedCase {"PurchaseAfterAnotherWindowSpent", LauncherWithTen, false,
        {{"zhuanshiNum", 0}, {"cangkuNum", 1}},
        [](Harness& h) { return h.Press("goumaiNum", 2); }, SpentElsewhere},
    SharedCase {"PurchaseWhileAnotherWindowSpends", LauncherWithTen, true,
        {{"zhuanshiNum", 0}, {"cangkuNum", 1}},
        [](Harness& h) { return h.Press("goumaiNum", 2); }, SpentElsewhere},
    SharedCase {"PurchaseWithWhatAnotherWindowLeft", LauncherWithTen, false,
        {{"zhuanshiNum", 20}},
        [](Harness& h) { return h.Press("goumaiNum", 3) + h.Press("tishiInfoClose") + h.Press("goumaiNum", 3); },
        [](Harness& h) {
            // The balance as the store holds it, not as the screen first read it.
            EXPECT_EQ(h.Label("tishiInfo/Text"), "购买成功，仓库容量+1");
            EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "0");
            EXPECT_EQ(h.Label("landi3/info"), "已增加：2个");
            EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 0);
        }},
    SharedCase {"TheScreenShowsTheStoreWhenTheGameComesBack", LauncherWithTen, false,
        {{"zhuanshiNum", 70}, {"tuixiuAge", 3}, {"chushiCoin", 20000}, {"cangkuNum", 4}, {"score", 123456}, {"jingyinFlag", 1}},
        [](Harness& h) { return h.Run("pause\nresume"); },
        [](Harness& h) {
            EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "70");
            EXPECT_EQ(h.Label("landi1/info"), "已增加：3年");
            EXPECT_EQ(h.Label("landi2/info"), "已增加：20000");
            EXPECT_EQ(h.Label("landi3/info"), "已增加：4个");
            // A life ended and the sound was switched off in the other window.
            EXPECT_TRUE(h.Visible("StartView/BestResult"));
            EXPECT_EQ(h.Label("BestResult/mValue"), "123456");
            EXPECT_FALSE(h.runtime->SoundOn());
        }},
    SharedCase {"TheOfferAfterAnotherWindowSpent", [](Harness& h) { AtTheOffer(h, 5); }, false,
        {{"zhuanshiNum", 0}},
        [](Harness& h) { return h.Press("guanggaoOK2"); },
        [](Harness& h) {
            EXPECT_EQ(h.Label("DialogInfo/Content"), "钻石不足，请充值后尝试！");
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/70");
            EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 0);
        }},
    SharedCase {"TheOfferWhileAnotherWindowSpends", [](Harness& h) { AtTheOffer(h, 8); }, true,
        {{"zhuanshiNum", 6}},
        [](Harness& h) { return h.Press("guanggaoOK2"); },
        [](Harness& h) {
            // 8 when the life began, 6 once the other window is done: the offer leaves 1.
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/75");
            EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 1);
        }},
    SharedCase {"TheBestWhileAnotherProcessKeepsAHigherOne",
        [](Harness& h) {
            h.Set(SettingsKeys::SCORE, 100);
            h.Open("Main");
            ASSERT_EQ(h.PlayTo(70), "");
            ASSERT_EQ(h.Step(), "");
            ASSERT_EQ(h.Press("guanggaoClose"), "");
            Boss::Instance().mMoney = 54321;
        },
        true, {{"score", 999999999}},
        [](Harness& h) { return h.Press("haopingInfoClose"); },
        [](Harness& h) {
            EXPECT_EQ(h.Get(SettingsKeys::SCORE), 999999999) << "the best went down";
            EXPECT_NE(h.Label("JieshuInfo/Content").find("厉界人生最高资产达：<color=red>999999999</color>"), std::string::npos)
                << h.Label("JieshuInfo/Content");
        }}),
    [](const ::testing::TestParamInfo<SharedCase>& p) { return std::string(p.param.id); });

} // namespace
