// Every place that keeps the player's progress, with a store that refuses to keep it (its folder
// taken away under the running game, so no commit can create its journal): the player is told
// "存档失败…", no success text covers that notice, the screen shows what the store holds, and the
// game goes on.
#include "support/Harness.h"

#include "lifestyle/yuehuiMenu.h"
#include "model/Boss.h"
#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

using namespace velto;
using namespace velto::test;

namespace {

const std::string kNotice = "存档失败：本次进度未能保存，请检查存储空间后重试。";

yuehuiMenu& Menu(Harness& h) { return *h.Find("Canvas/MenuYueHui")->GetComponent<yuehuiMenu>(); }

// The life's panels up to the last offer at 70.
void ToTheLastOffer(Harness& h)
{
    h.Open("Main");
    ASSERT_EQ(h.PlayTo(70), "");
    ASSERT_EQ(h.Step(), "");
    ASSERT_TRUE(h.Visible("GuanggaoInfo"));
}

// The dating menu open, with the year's panels closed.
void OpenDating(Harness& h)
{
    h.StartLife();
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
}

// Leaves the game for ten seconds and comes back, as the rate-us rewards ask.
std::string AwayAndBack(Harness& h) { return h.Run("pause\nclock 10\nresume"); }

struct FailureCase {
    const char* id;
    const char* place;
    std::function<void(Harness&)> before;     // up to the moment of the write
    std::function<std::string(Harness&)> act; // the player's action that writes
    std::string noticeAt;                     // the label that must show the notice ("" for none)
    std::string neverShown;                   // the success text it would otherwise show
    std::function<void(Harness&)> after;      // what the screen shows then
    std::string refused;                      // the start of the error the log names
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.id; }

class SaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailure, IsToldAndNeverShownAsSuccess)
{
    const FailureCase& c = GetParam();
    Harness h {Harness::Game(7)};
    c.before(h);
    std::filesystem::remove_all(h.dataDir);
    h.ClearRecords();

    ASSERT_EQ(c.act(h), "") << c.place;
    if (!c.noticeAt.empty()) {
        EXPECT_TRUE(h.Visible(c.noticeAt)) << c.place;
        // The success text would have covered it: the notice is what the label shows.
        EXPECT_EQ(h.Label(c.noticeAt), kNotice) << c.place << " (never \"" << c.neverShown << "\")";
    }
    ASSERT_EQ(h.errors.size(), 1u) << c.place << ": one refused change, said once";
    EXPECT_EQ(h.errors[0].rfind(c.refused, 0), 0u) << h.errors[0];
    c.after(h);
}

INSTANTIATE_TEST_SUITE_P(Places, SaveFailure, ::testing::Values(
    FailureCase {"StartScreenPurchase", "an upgrade on the start screen",
        [](Harness& h) {
            h.Set(SettingsKeys::ZHUANSHI_NUM, 60);
            h.Open("Launcher");
            ASSERT_EQ(h.Press("goumai"), "");
        },
        [](Harness& h) { return h.Press("goumaiNum", 3); },
        "tishiInfo/Text", "购买成功，仓库容量+1",
        [](Harness& h) {
            // Nothing was bought: the screen shows the store's balance and counter.
            EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "60");
            EXPECT_EQ(h.Label("landi3/info"), "已增加：0个");
            EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 60);
            EXPECT_EQ(h.Get(SettingsKeys::CANGKU_NUM), 0);
            ASSERT_EQ(h.Press("tishiInfoClose"), "");
            ASSERT_EQ(h.Press("goumaiNum", 2), "");
            EXPECT_EQ(h.Label("tishiInfo/Text"), kNotice);
            EXPECT_EQ(h.Label("landi2/info"), "已增加：0");
        },
        "Cannot write setting zhuanshiNum"},
    FailureCase {"LastOfferPaid", "the last offer paid with diamonds",
        [](Harness& h) {
            h.Set(SettingsKeys::ZHUANSHI_NUM, 10);
            ToTheLastOffer(h);
        },
        [](Harness& h) { return h.Press("guanggaoOK2"); },
        "DialogInfo/Content", "钻石不足，请充值后尝试！",
        [](Harness& h) {
            // Nothing was paid, so no years: the life goes on to the rate-us prompt at 70.
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/70");
            EXPECT_TRUE(h.Visible("HaopingInfo"));
            EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), 10);
        },
        "Cannot write setting zhuanshiNum"},
    FailureCase {"RateUsReward", "the rate-us reward at the end of a life",
        [](Harness& h) {
            ToTheLastOffer(h);
            ASSERT_EQ(h.Press("guanggaoClose"), "");
            ASSERT_EQ(h.Press("haopingInfoJump"), "");
        },
        AwayAndBack,
        "DialogInfo/Content", "感谢您的好评，您已永久增加2年的创业时间",
        [](Harness& h) {
            // The two years of this life stand; only the permanent part was not kept.
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/72");
            EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
        },
        "Cannot write setting haopingFlag"},
    FailureCase {"BestResult", "the best result in the summary",
        [](Harness& h) {
            ToTheLastOffer(h);
            ASSERT_EQ(h.Press("guanggaoClose"), "");
            ASSERT_EQ(h.Press("haopingInfoClose"), "");
            ASSERT_TRUE(h.Visible("JieshuInfo"));
            ASSERT_EQ(h.Press("jieshuInfoClose"), "");
            h.Open("Main");
            ASSERT_EQ(h.PlayTo(70), "");
            ASSERT_EQ(h.Step(), "");
            ASSERT_EQ(h.Press("guanggaoClose"), "");
            Boss::Instance().mMoney = 2000000000;
        },
        [](Harness& h) { return h.Press("haopingInfoClose"); },
        "DialogInfo/Content", "",
        [](Harness& h) {
            EXPECT_TRUE(h.Visible("JieshuInfo")) << "the summary is shown all the same";
            EXPECT_NE(h.Label("JieshuInfo/Content").find("恭喜你又创造了新的人生辉煌"), std::string::npos);
        },
        "Cannot write setting score"},
    FailureCase {"DatingUnlock", "the dating menu's rate-us unlock",
        [](Harness& h) {
            OpenDating(h);
            ASSERT_EQ(h.Press("nvSelect", 5), "");
            ASSERT_EQ(h.Press("goumaiValue"), "");
        },
        AwayAndBack,
        "DialogInfo/Content", "感谢您的好评，本局秘书已全部解锁！",
        [](Harness& h) {
            EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
            // The unlock of this life stands.
            ASSERT_EQ(h.Press("dialogInfoClose"), "");
            ASSERT_EQ(h.Press("nvSelect", 5), "");
            EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n媚儿");
        },
        "Cannot write setting haopingFlag"},
    FailureCase {"TalentGain", "a talent won on a date",
        [](Harness& h) { OpenDating(h); },
        [](Harness& h) {
            // Dates at 99 until one succeeds: its talent is the one the store refuses.
            for (int attempt = 0; attempt < 60 && h.errors.empty(); ++attempt) {
                Menu(h).hanganValue[0] = 99;
                Boss::Instance().mMoney = 1000000;
                if (std::string error = h.Press("hdSelect", 0); !error.empty())
                    return error;
                if (std::string error = h.Run("tap 540 960\ntap 540 960"); !error.empty())
                    return error;
            }
            return std::string();
        },
        "DialogInfo/Content", "恭喜增加天赋，当前\n初始金币增加1%(/10)\n(每局仅可增加一项天赋)",
        [](Harness& h) {
            EXPECT_EQ(Menu(h).tianfu[0], 0) << "the menu's copy is the store's level";
            EXPECT_EQ(h.Get(SettingsKeys::Tianfu(0)), 0);
        },
        "Cannot write setting tianfu0"},
    FailureCase {"IntroductionSeen", "the marker that the introduction has been seen",
        [](Harness& h) { h.Open("Launcher"); },
        [](Harness& h) { return h.Press("OnStart"); },
        "", "",
        [](Harness& h) {
            // The introduction plays all the same, and plays again at the next start.
            EXPECT_TRUE(h.Visible("Canvas/Story0"));
            EXPECT_EQ(h.Get(SettingsKeys::VERSION), 0);
        },
        "Cannot write setting version"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.id); });

} // namespace
