// The start screen "Launcher" played through its real buttons: the diamond balance, the three
// permanent upgrades and their refusals, the recharge panel, and the start button's routing.
#include "support/Harness.h"
#include "platform/scene/Content.h"

#include "launch/StartView.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velto;
using namespace velto::test;

namespace {

StartView* View(Harness& h)
{
    Element* e = h.runtime->GetScene().FindPath("Canvas/StartView");
    return e ? e->GetComponent<StartView>() : nullptr;
}

} // namespace

TEST(StartView, UpgradesAreBoughtWithDiamondsOrRefused)
{
    struct Case {
        int diamonds;       // < 0: the key is absent
        std::vector<int> buys;
        std::string balance;
        std::string row;    // the row whose label is checked
        std::string label;
        std::string tips;   // the last message
        std::vector<std::pair<std::string, int>> stored;
    };
    const std::string refused = "钻石不足，请充值后尝试！";
    const Case cases[] = {
        {50, {1}, "0", "landi1", "已增加：1年", "购买成功，创业年限+1", {{"zhuanshiNum", 0}, {"tuixiuAge", 1}}},
        {9, {2}, "9", "landi2", "已增加：0", refused, {{"zhuanshiNum", 9}, {"chushiCoin", 0}}},
        {9, {3}, "9", "landi3", "已增加：0个", refused, {{"cangkuNum", 0}}},
        {49, {1}, "49", "landi1", "已增加：0年", refused, {{"tuixiuAge", 0}}},
        {49, {3}, "39", "landi3", "已增加：1个", "购买成功，仓库容量+1", {{"zhuanshiNum", 39}, {"cangkuNum", 1}}},
        {-1, {2}, "0", "landi2", "已增加：0", refused, {{"zhuanshiNum", 0}}},
        // A second purchase after the message of the first is closed.
        {20, {2, 2}, "0", "landi2", "已增加：20000", "购买成功，初始金币+10000", {{"zhuanshiNum", 0}, {"chushiCoin", 20000}}},
        {20, {2, 2, 2}, "0", "landi2", "已增加：20000", refused, {{"chushiCoin", 20000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diamonds << " diamonds, " << c.buys.size() << " purchases");
        Harness h {Harness::Game()};
        if (c.diamonds >= 0)
            h.Set("zhuanshiNum", c.diamonds);
        h.Open("Launcher");
        EXPECT_EQ(h.Label("zhuanshiInfo/Text"), c.diamonds >= 0 ? std::to_string(c.diamonds) : "0");
        EXPECT_FALSE(h.Visible("goumaiUI"));
        ASSERT_EQ(h.Press("goumai"), "");
        EXPECT_TRUE(h.sounds.empty()) << "opening a panel plays no sound";
        for (int num : c.buys) {
            // The message of the last purchase covers the panel until it is closed.
            if (h.Visible("tishiInfo")) {
                ASSERT_EQ(h.Press("tishiInfoClose"), "");
            }
            ASSERT_EQ(h.Press("goumaiNum", num), "");
        }
        EXPECT_EQ(h.Label("zhuanshiInfo/Text"), c.balance);
        EXPECT_EQ(h.Label(c.row + "/info"), c.label);
        EXPECT_TRUE(h.Visible("tishiInfo"));
        EXPECT_EQ(h.Label("tishiInfo/Text"), c.tips);
        EXPECT_EQ(h.sounds.size(), c.buys.size()) << "a click for every purchase and every refusal";
        for (auto& [key, value] : c.stored)
            EXPECT_EQ(h.Get(key), value) << key;
        ASSERT_EQ(h.Press("tishiInfoClose"), "");
        ASSERT_EQ(h.Press("goumaiClose"), "");
        EXPECT_FALSE(h.Visible("tishiInfo"));
        EXPECT_FALSE(h.Visible("goumaiUI"));
    }
}

TEST(StartView, CountersAreShownFromTheStoreAndOtherUpgradeNumbersAreIgnored)
{
    Harness h {Harness::Game()};
    h.Set("zhuanshiNum", 100);
    h.Set("tuixiuAge", 3);
    h.Set("chushiCoin", 2147480000);
    h.Set("cangkuNum", 12);
    h.Open("Launcher");
    EXPECT_EQ(h.Label("landi1/info"), "已增加：3年");
    EXPECT_EQ(h.Label("landi2/info"), "已增加：2147480000");
    EXPECT_EQ(h.Label("landi3/info"), "已增加：12个");
    // Starting money saturates at the 32-bit bound instead of wrapping into a debt.
    ASSERT_EQ(h.Press("goumai"), "");
    ASSERT_EQ(h.Press("goumaiNum", 2), "");
    EXPECT_EQ(h.Label("landi2/info"), "已增加：2147483647");
    EXPECT_EQ(h.Get("chushiCoin"), 2147483647);
    h.ClearRecords();
    for (int num : {0, 4, -1}) {
        View(h)->goumaiNum(num);
        EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "90");
        EXPECT_TRUE(h.sounds.empty());
    }
}

TEST(StartView, TheRechargePanelOnlyShowsThatAPaymentIsInProgress)
{
    Harness h {Harness::Game()};
    h.Set("zhuanshiNum", 7);
    h.Open("Launcher");
    ASSERT_EQ(h.Press("chongzhi"), "");
    EXPECT_TRUE(h.Visible("chongzhiUI"));
    EXPECT_FALSE(h.Visible("zhifuzhong"));
    ASSERT_EQ(h.Press("chongzhiNum", 5), "");
    EXPECT_TRUE(h.Visible("zhifuzhong"));
    EXPECT_EQ(h.Label("zhuanshiInfo/Text"), "7") << "no diamonds are credited";
    EXPECT_EQ(h.Get("zhuanshiNum"), 7);
    // The panel stays, but the screen stays usable behind it.
    ASSERT_EQ(h.Press("chongzhiClose"), "");
    EXPECT_TRUE(h.Visible("zhifuzhong"));
    ASSERT_EQ(h.Press("goumai"), "");

    struct Case {
        int num;
        std::string logged; // empty: the panel is shown
    };
    const Case cases[] = {{0, ""}, {6, ""}, {7, "Invalid ProductItem Index7"}, {-1, "Invalid ProductItem Index-1"}};
    for (const Case& c : cases) {
        Harness fresh {Harness::Game()};
        fresh.Open("Launcher");
        View(fresh)->chongzhiNum(c.num);
        fresh.Frames(1);
        EXPECT_EQ(fresh.Visible("zhifuzhong"), c.logged.empty()) << c.num;
        if (c.logged.empty())
            EXPECT_TRUE(fresh.LogWith("Invalid").empty());
        else
            EXPECT_EQ(fresh.LogWith("Invalid"), std::vector<std::string> {c.logged});
    }
}

TEST(StartView, AReturningPlayerGoesStraightToTheGameScreen)
{
    for (int version : {1, -3, 2147483647}) {
        Harness h {Harness::Game()};
        h.Set("version", version);
        h.Open("Launcher");
        ASSERT_EQ(h.Press("OnStart"), "");
        h.Frames(1);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Main") << version;
        EXPECT_EQ(h.sounds, std::vector<std::string> {"ClickAudio"}) << "only the start text's click, from Main";
    }
}

TEST(StartView, AFirstStartPlaysTheIntroductionIntoTheGameScreen)
{
    Harness h(Harness::Game());
    h.Open("Launcher");
    EXPECT_FALSE(h.Visible("Canvas/Story0"));
    ASSERT_EQ(h.Press("OnStart"), "");
    EXPECT_EQ(h.sounds, std::vector<std::string> {"ClickAudio"}) << "a first start clicks";
    EXPECT_EQ(h.Get("version"), 1) << "marked as seen as soon as the story is shown";
    EXPECT_EQ(h.scene().FindPath("Canvas/StartView"), nullptr) << "the start screen's own element is gone";
    EXPECT_TRUE(h.Visible("Canvas/Story0"));
    EXPECT_EQ(h.Label("Canvas/Story0/Box/mText"), "总裁你好，我是您的实习秘书小可，我将帮助您完成您的投资计划，请让我给您介绍一下：");

    // Eleven taps read the eleven scenes; the last one opens the game screen.
    for (int tap = 1; tap <= 10; ++tap) {
        ASSERT_EQ(h.Run("tap 540 960"), "");
        EXPECT_EQ(h.scene().ScreenName(), "Launcher") << "after tap " << tap;
    }
    ASSERT_EQ(h.Run("tap 540 960"), "");
    EXPECT_EQ(h.scene().ScreenName(), "Main");
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20");

    // A player who left during the introduction goes straight to the game the next time.
    h.Reload("Launcher");
    h.ClearRecords();
    ASSERT_EQ(h.Press("OnStart"), "");
    h.Frames(1);
    EXPECT_EQ(h.scene().ScreenName(), "Main");
}

TEST(StartView, TheBestResultShowsOnceALifeHasEndedAsTheSummaryWritesIt)
{
    // Before the first life ends there is no best, and nothing of it is shown.
    for (int32_t score : {0, 1, 2147483647}) {
        Harness h {Harness::Game()};
        h.Set("score", score);
        h.Open("Launcher");
        EXPECT_EQ(h.Visible("StartView/BestResult"), score != 0) << score;
        if (score != 0) {
            EXPECT_EQ(h.Label("BestResult/mValue"), std::to_string(score));
        }
    }

    // A life played to its summary, then back to the start screen: the best it kept, in the
    // summary's own digits.
    Harness h {Harness::Game(7)};
    h.Open();
    ASSERT_EQ(h.PlayTo(70), "");
    ASSERT_EQ(h.Step(), "");
    ASSERT_EQ(h.Press("guanggaoClose"), "");
    ASSERT_EQ(h.Press("haopingInfoClose"), "");
    const std::string summary = h.Label("JieshuInfo/Content");
    const std::string total = std::to_string(h.Get("score"));
    EXPECT_NE(summary.find("资产为：<color=red>" + total + "</color>"), std::string::npos) << summary;
    ASSERT_EQ(h.Press("jieshuInfoClose"), "");
    h.Frames(1);
    ASSERT_EQ(h.runtime->GetScene().ScreenName(), "Launcher");
    EXPECT_TRUE(h.Visible("StartView/BestResult"));
    EXPECT_EQ(h.Label("BestResult/mValue"), total);
    EXPECT_EQ(h.Label("BestResult/Caption"), "最高资产");
}
