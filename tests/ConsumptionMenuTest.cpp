// The consumption menu "MenuXiaofei" played on the real game screen: prices with the price
// talents, buying against the cash, the charm and owned-count labels, page switching and what an
// opening resets.
#include "support/Harness.h"

#include "model/Boss.h"
#include "model/SettingsKeys.h"
#include "platform/scene/Element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::string kDialog = "MenuXiaofei/DialogGoumai/";
const std::string kRefused = "现金不足，无法购买";

// The dialog's three lines as the player reads them.
std::string DialogText(const std::string& name, int32_t price, int32_t charm)
{
    return name + "\n消费：" + std::to_string(price) + "\n<color=#45b4bf>魅力值+" + std::to_string(charm) + "</color>";
}

// The line under an item's name in the list: its cost and its charm.
std::string RowText(int32_t price, int32_t charm)
{
    return "消费：" + std::to_string(price) + "  <color=#45b4bf>魅力值+" + std::to_string(charm) + "</color>";
}

// Opens a life and the consumption menu over it, with the year's panels closed.
void OpenMenu(Harness& h)
{
    h.StartLife();
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    ASSERT_TRUE(h.Visible("Canvas/MenuXiaofei"));
}

// Opens the purchase dialog of item on page and presses its OK.
void Buy(Harness& h, int page, int item)
{
    ASSERT_EQ(h.Press("biaoqianClick", page), "");
    ASSERT_EQ(h.Press("itemClick", item), "");
    ASSERT_EQ(h.Press("goumaiDialogOK"), "");
}

std::vector<std::string> Errors(const Harness& h) { return h.errors; }

struct PriceCase {
    const char* name;
    const char* talent; // a price talent set before the life, or nullptr
    int32_t level;
    int page, item;
    const char* title;
    const char* item_name;
    int32_t price, charm;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class ConsumptionPrice : public ::testing::TestWithParam<PriceCase> {};

// Each page carries its own talent: the car talent lowers car prices and nothing else. The list
// says the same price and charm as the dialog before the item is pressed.
TEST_P(ConsumptionPrice, TheRowAndTheDialogShowThePriceLessThePagesTalent)
{
    const PriceCase& c = GetParam();
    Harness h {Harness::Game(7)};
    if (c.talent)
        h.Set(c.talent, c.level);
    OpenMenu(h);
    ASSERT_EQ(h.Press("biaoqianClick", c.page), "");
    EXPECT_EQ(h.Label("list/item" + std::to_string(c.item) + "/Text"), c.item_name);
    EXPECT_EQ(h.Label("list/item" + std::to_string(c.item) + "/Detail"), RowText(c.price, c.charm));
    h.ClearRecords();
    ASSERT_EQ(h.Press("itemClick", c.item), "");
    EXPECT_TRUE(h.Visible("Canvas/MenuXiaofei/DialogGoumai"));
    EXPECT_EQ(h.Label(kDialog + "title"), c.title);
    EXPECT_EQ(h.Label(kDialog + "Text"), DialogText(c.item_name, c.price, c.charm));
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
    EXPECT_TRUE(Errors(h).empty());
}

INSTANTIATE_TEST_SUITE_P(Talents, ConsumptionPrice, ::testing::Values(
    PriceCase {"FirstTravelWithoutTalents", nullptr, 0, 0, 0, "旅游", "自家后院", 10000, 1},
    PriceCase {"TopHouseWithoutTalents", nullptr, 0, 2, 4, "住宅", "顶级别墅", 17500000, 2500},
    PriceCase {"TopHouseAtHalfPrice", "tianfu4", 50, 2, 4, "住宅", "顶级别墅", 8750000, 2500},
    PriceCase {"CarTalentLowersTheFirstCar", "tianfu3", 10, 1, 0, "豪车", "奇瑞QQ", 180000, 20},
    PriceCase {"CarTalentLeavesTravel", "tianfu3", 10, 0, 0, "旅游", "自家后院", 10000, 1},
    PriceCase {"CarTalentLeavesHousing", "tianfu3", 10, 2, 1, "住宅", "单身公寓", 1900000, 200},
    PriceCase {"CarTalentLeavesLuxury", "tianfu3", 10, 3, 2, "奢侈品", "LV", 1080000, 120},
    PriceCase {"TravelTalentTruncates", "tianfu1", 3, 0, 1, "旅游", "大城市铁岭", 46075, 5},
    PriceCase {"LuxuryTalentOnTheLuxuryPage", "tianfu2", 20, 3, 0, "奢侈品", "香奈儿", 400000, 50},
    PriceCase {"TalentAboveItsLimitIsReadAsTheLimit", "tianfu2", 80, 3, 4, "奢侈品", "江诗丹顿", 875000, 250}),
    [](const ::testing::TestParamInfo<PriceCase>& p) { return std::string(p.param.name); });

class ConsumptionMenuTest : public ::testing::Test {
protected:
    Harness h {Harness::Game(7)};
    void TearDown() override { EXPECT_TRUE(Errors(h).empty()); }
};

TEST_F(ConsumptionMenuTest, CashEqualToThePriceBuysAndOneLessIsRefused)
{
    OpenMenu(h);
    Boss::Instance().mMoney = 10000;
    Buy(h, 0, 0);
    EXPECT_EQ(Boss::Instance().GetMoney(), 0);
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：1");
    EXPECT_EQ(h.Label("zongliang"), "拥有：1");
    EXPECT_FALSE(h.Visible("DialogInfo"));

    Boss::Instance().mMoney = 9999;
    h.ClearRecords();
    ASSERT_EQ(h.Press("itemClick", 0), "");
    ASSERT_EQ(h.Press("goumaiDialogOK"), "");
    EXPECT_FALSE(h.Visible("Canvas/MenuXiaofei/DialogGoumai")) << "the dialog closes before the refusal";
    EXPECT_TRUE(h.Visible("DialogInfo"));
    EXPECT_EQ(h.Label("DialogInfo/Content"), kRefused);
    EXPECT_EQ(Boss::Instance().GetMoney(), 9999);
    EXPECT_EQ(Boss::Instance().GetMeili(), 1);
    EXPECT_EQ(Boss::Instance().GetYongyou(0), 1);
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：1");
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"}) << "only the item's click: OK plays nothing";
}

TEST_F(ConsumptionMenuTest, EveryPurchaseCountsOneForItsPageAndAddsItsCharm)
{
    OpenMenu(h);
    Boss::Instance().mMoney = 100000000;
    Buy(h, 3, 0);
    Buy(h, 3, 0);
    EXPECT_EQ(h.Label("zongliang"), "拥有：2");
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：100");
    Buy(h, 3, 4); // a dearer luxury counts one as well
    EXPECT_EQ(h.Label("zongliang"), "拥有：3");
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：350");
    Buy(h, 1, 0);
    EXPECT_EQ(h.Label("zongliang"), "拥有：1");
    EXPECT_EQ(Boss::Instance().GetMoney(), 100000000 - 2 * 500000 - 1750000 - 200000);
    EXPECT_EQ(Boss::Instance().mYongyou, (std::array<int32_t, 4>{0, 1, 0, 3}));
    // The cash label of the screen behind follows.
    EXPECT_EQ(h.Label("mCashText"), "97,050,000");
}

TEST_F(ConsumptionMenuTest, SwitchingPagesShowsTheirNamesAndCountsButKeepsTheCharm)
{
    OpenMenu(h);
    Boss::Instance().mMoney = 100000000;
    Buy(h, 2, 0);
    h.ClearRecords();
    ASSERT_EQ(h.Press("biaoqianClick", 0), "");
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
    EXPECT_EQ(h.Label("zongliang"), "拥有：0");
    Boss::Instance().SetMeili(777); // changed behind the menu's back: a switch does not re-read it
    ASSERT_EQ(h.Press("biaoqianClick", 2), "");
    const std::vector<std::string> housing = {"老破小", "单身公寓", "高档小区", "海景洋房", "顶级别墅"};
    for (size_t i = 0; i < housing.size(); ++i)
        EXPECT_EQ(h.Label("list/item" + std::to_string(i) + "/Text"), housing[i]);
    EXPECT_EQ(h.Label("zongliang"), "拥有：1");
    EXPECT_EQ(h.Label("meilizhi"), "魅力值：100");
    // The selected tab stands out to the right; the others keep their column.
    EXPECT_EQ(h.Find("MenuXiaofei/zhuzhai")->LocalPosition(), (Vec2{-448, -17}));
    EXPECT_EQ(h.Find("MenuXiaofei/lvyou")->LocalPosition(), (Vec2{-455, 343}));
    EXPECT_EQ(h.Find("MenuXiaofei/haoche")->LocalPosition(), (Vec2{-455, 163}));
    EXPECT_EQ(h.Find("MenuXiaofei/shechipin")->LocalPosition(), (Vec2{-455, -197}));
}

TEST_F(ConsumptionMenuTest, ReopeningReturnsToTravelAndReadsTheTalentsAgain)
{
    OpenMenu(h);
    Boss::Instance().mMoney = 100000000;
    Buy(h, 0, 0);
    ASSERT_EQ(h.Press("biaoqianClick", 1), "");
    ASSERT_EQ(h.Press("itemClick", 0), "");
    EXPECT_EQ(h.Label(kDialog + "Text"), DialogText("奇瑞QQ", 200000, 20));
    ASSERT_EQ(h.Press("goumaiDialogClose"), "");
    EXPECT_FALSE(h.Visible("Canvas/MenuXiaofei/DialogGoumai"));
    ASSERT_EQ(h.Press("MainMenu.xiaofeiClose"), "");
    EXPECT_FALSE(h.Visible("Canvas/MenuXiaofei"));

    // A car talent won since the last opening counts from this opening on.
    h.Set(SettingsKeys::Tianfu(3), 10);
    h.ClearRecords();
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    EXPECT_TRUE(h.sounds.empty()) << "opening plays no sound";
    EXPECT_EQ(h.Find("MenuXiaofei/lvyou")->LocalPosition(), (Vec2{-448, 343}));
    EXPECT_EQ(h.Find("MenuXiaofei/haoche")->LocalPosition(), (Vec2{-455, 163}));
    EXPECT_EQ(h.Label("list/item0/Text"), "自家后院");
    EXPECT_EQ(h.Label("list/item0/Detail"), RowText(10000, 1));
    EXPECT_EQ(h.Label("zongliang"), "拥有：1");
    ASSERT_EQ(h.Press("biaoqianClick", 1), "");
    EXPECT_EQ(h.Label("list/item0/Detail"), RowText(180000, 20)) << "the row has the new talent too";
    EXPECT_EQ(h.Label("list/item4/Detail"), RowText(3150000, 500));
    ASSERT_EQ(h.Press("itemClick", 0), "");
    EXPECT_EQ(h.Label(kDialog + "Text"), DialogText("奇瑞QQ", 180000, 20));
}

} // namespace
