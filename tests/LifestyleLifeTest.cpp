// One life as a player spends it on lifestyle and dating, on the real game screen: buying goods
// for charm, refused by a secretary and then accepted, dates until her talent is gained, every date
// story tapped through; the talent is in the store (`velto settings get`) and in the next life's
// prices.
#include "support/Harness.h"
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace velto;
using namespace velto::test;

namespace {

int32_t Favour(Harness& h)
{
    std::string label = h.Label("haogandu");
    return std::stoi(label.substr(label.find("：") + std::string("：").size()));
}

// Chooses 艾比 in the dating menu and closes what her refusal showed; returns that text.
std::string AskAbby(Harness& h)
{
    EXPECT_EQ(h.Press("yuehuiOpen"), "");
    EXPECT_EQ(h.Press("nvSelect", 1), "");
    std::string said;
    if (h.Visible("Canvas/MenuYueHui/DialogGoumai")) {
        said = h.Label("MenuYueHui/DialogGoumai/Text");
        EXPECT_EQ(h.Press("dialogOBClose"), "");
    } else if (h.Visible("DialogInfo")) {
        said = h.Label("DialogInfo/Content");
        EXPECT_EQ(h.Press("dialogInfoClose"), "");
    }
    EXPECT_EQ(h.Press("MainMenu.yuehuiClose"), "");
    return said;
}

// Buys item of page times in the consumption menu, opened and closed around it.
void BuyTimes(Harness& h, int page, int item, int times)
{
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    ASSERT_EQ(h.Press("biaoqianClick", page), "");
    for (int i = 0; i < times; ++i) {
        ASSERT_EQ(h.Press("itemClick", item), "");
        ASSERT_EQ(h.Press("goumaiDialogOK"), "");
        ASSERT_FALSE(h.Visible("DialogInfo")) << h.Label("DialogInfo/Content");
    }
    ASSERT_EQ(h.Press("MainMenu.xiaofeiClose"), "");
}

TEST(LifestyleLife, BuysIsRefusedIsAcceptedAndDatesUntilATalent)
{
    Harness h {Harness::Game(7)};
    h.Set(SettingsKeys::CHUSHI_COIN, 10000000);
    h.StartLife();
    EXPECT_EQ(h.Label("mCashText"), "10,010,000");

    // 艾比 wants charm first, then twenty journeys.
    EXPECT_EQ(AskAbby(h), "魅力值不足，魅力值需 >= 1000\n5星好评可免费解锁");
    BuyTimes(h, 3, 4, 4); // 江诗丹顿: 250 charm each
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：1000");
    EXPECT_EQ(AskAbby(h), "旅游次数需 >= 20");
    BuyTimes(h, 0, 0, 20);
    EXPECT_EQ(h.Label("zongliang"), "拥有：20");
    EXPECT_EQ(h.Label("mCashText"), "2,810,000");
    EXPECT_EQ(AskAbby(h), "");

    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    ASSERT_EQ(h.Press("nvSelect", 1), "");
    EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n艾比");

    // Dates, each on the best activity her favour allows, until the talent message.
    const int32_t needs[] = {0, 10, 20, 40, 70};
    std::string message;
    int dates = 0;
    for (; dates < 300 && message.empty(); ++dates) {
        int activity = 0;
        for (int a = 0; a < 5; ++a)
            if (Favour(h) >= needs[a])
                activity = a;
        ASSERT_EQ(h.Press("hdSelect", activity), "");
        ASSERT_NE(h.runtime->GetScene().FindPath("Canvas/Story0"), nullptr);
        ASSERT_EQ(h.Run("tap 540 960"), "");
        ASSERT_EQ(h.Run("tap 540 960"), "");
        ASSERT_EQ(h.runtime->GetScene().FindPath("Canvas/Story0"), nullptr);
        if (h.Visible("DialogInfo")) {
            message = h.Label("DialogInfo/Content");
            ASSERT_EQ(h.Press("dialogInfoClose"), "");
        }
    }
    EXPECT_EQ(message, "恭喜增加天赋，当前\n旅游价格减少1%(/50)\n(每局仅可增加一项天赋)") << "after " << dates << " dates";
    EXPECT_EQ(h.Label("haogandu"), "好感度：100");
    EXPECT_TRUE(h.errors.empty());

    // The store holds it, for `velto settings` as for the game.
    ProcessResult get = RunVelto("settings get tianfu1 --data-dir '" + h.dataDir.string() + "'");
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "1\n");

    // The next life's first journey costs a percent less.
    h.StartLife(true);
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    ASSERT_EQ(h.Press("itemClick", 0), "");
    EXPECT_EQ(h.Label("MenuXiaofei/DialogGoumai/Text"), "自家后院\n消费：9900\n<color=#45b4bf>魅力值+1</color>");
    EXPECT_EQ(h.Label("mCashText"), "10,010,000");
}

// The playthrough of tests/scripts/lifestyle.txt, run by the velto executable as a player's script
// is: every expectation holds, no error is logged, and the unlock it earned is kept.
TEST(LifestyleLife, ScriptedPlaythroughPasses)
{
    TempDir temp {"velto-lifestyle-script"};
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::path script = std::filesystem::path(VELTO_TEST_FIXTURES).parent_path() / "scripts" / "lifestyle.txt";
    ProcessResult run = RunVelto("--headless --start-screen Main --seed 7 --data-dir '" + dir.string() + "' --script '" +
                                 script.string() + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    for (const char* line : {"Ad Show\n", "[LogUtils]OnApplicationPause:True\n", "[LogUtils]OnApplicationPause:False\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    ProcessResult get = RunVelto("settings get haopingFlag --data-dir '" + dir.string() + "'");
    EXPECT_EQ(get.out, "1\n");
}

} // namespace
