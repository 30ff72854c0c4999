// The investment and holdings rows, the warehouse label and the tab buttons on the real game screen:
// the purchase checks in their order with their texts and log lines, the sale's market, what the
// rows and the label show, and which tab looks selected.
#include "support/TradingSupport.h"

#include "model/Boss.h"
#include "model/StoreManager.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "trading/SellDialog.h"
#include "trading/StoreListItem.h"
#include "trading/TabBtn.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

// The messages are compared whole. The first three refuse a purchase, for cash, room and number of
// kinds; the last refuses a sale.
const std::string kCashShort = "现金不足无法购买";
const std::string kFull = "仓库已满无法购买";
const std::string kKinds = "最多储存5种货物";
const std::string kNoDemand = "市场无此需求，无法售出！";

// When kinds is filled, the set-up holds one unit of each and doesn't read used, which then just
// states the total.
struct RefusalCase {
    const char* label;
    int32_t cash;                 // socks cost 236 a pair
    int32_t used;                 // units held: of gold ore (not on the market) unless kinds are given
    std::vector<int32_t> kinds;   // goods types held, one unit each
    std::string text;             // the message, or "" when the buy dialog opens
    std::string logLine;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.label; }

// The rows sit on both sides of each limit: 236 against 235 in cash, 99 against 100 units, four
// kinds against five. Socks are type 5, so {2, 3, 6, 0, 4} would need a sixth kind, while {2, 3,
// 6, 0, 5} already has them. A full warehouse and too many kinds log the same line, so only the
// message tells them apart.
const RefusalCase kRefusals[] = {
    {"cash exactly the price opens the dialog", 236, 0, {}, "", ""},
    {"one below the price is refused", 235, 0, {}, kCashShort, "Buy too expensive"},
    {"a full warehouse is refused with plenty of cash", 1000000, 100, {}, kFull, "Buy Store is full"},
    {"cash short and warehouse full: only the cash", 235, 100, {}, kCashShort, "Buy too expensive"},
    {"one free unit is enough", 1000000, 99, {}, "", ""},
    {"five kinds held refuse a sixth", 1000000, 5, {2, 3, 6, 0, 4}, kKinds, "Buy Store is full"},
    {"five kinds held allow more of one of them", 1000000, 5, {2, 3, 6, 0, 5}, "", ""},
    {"four kinds held allow a fifth", 1000000, 4, {2, 3, 6, 0}, "", ""},
};

using PurchaseChecks = TradingFixture<::testing::TestWithParam<RefusalCase>>;

TEST_P(PurchaseChecks, RunInOrderAndTheFirstFailureIsShownAndLogged)
{
    const RefusalCase& c = GetParam();
    OpenTradingScreen(h);
    // Gold ore alone fills the space, so the limit on kinds can't be what refuses the purchase.
    if (c.kinds.empty() && c.used > 0)
        Hold(2, 10, c.used);
    for (int32_t type : c.kinds)
        Hold(type, 10, 1);
    // Set after the holdings, so that the click meets exactly the cash the case names.
    Boss::Instance().mMoney = c.cash;
    const auto heldBefore = StoreManager::Instance().GetUsedStoreCapacity();
    // Drops what the set-up recorded; the log and sound checks below then speak of the click
    // alone.
    h.ClearRecords();

    ASSERT_EQ(h.Run("click TouZiListItem[" + std::to_string(kSocksRow) + "]"), "");

    std::vector<std::string> buyLines = h.LogWith("Buy ");
    if (c.text.empty()) {
        EXPECT_NE(OpenDialog(h, "BuyDialog"), nullptr) << "the buy dialog opens";
        EXPECT_FALSE(h.Visible("Canvas/DialogInfo"));
        EXPECT_TRUE(buyLines.empty());
    } else {
        EXPECT_EQ(OpenDialog(h, "BuyDialog"), nullptr);
        EXPECT_TRUE(h.Visible("Canvas/DialogInfo"));
        EXPECT_EQ(h.Label("Canvas/DialogInfo/Content"), c.text);
        EXPECT_EQ(buyLines, std::vector<std::string> {c.logLine});
    }
    EXPECT_TRUE(h.sounds.empty()) << "a row plays no sound";
    EXPECT_EQ(Boss::Instance().mMoney, c.cash) << "pressing a row changes nothing";
    EXPECT_EQ(StoreManager::Instance().GetUsedStoreCapacity(), heldBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseChecks, ::testing::ValuesIn(kRefusals));

using TradingRows = TradingFixture<::testing::Test>;

TEST_F(TradingRows, InvestmentRowsShowTheMarketInOrderAndStand160Apart)
{
    OpenTradingScreen(h);
    const std::string names[] = {"比特币", "公交车", "智能机", "袜子", "珠宝"};
    const std::string prices[] = {"23,189", "37,221", "2,974", "236", "5,849"};
    for (int k = 0; k < 5; ++k) {
        std::string row = "mMarketRoot/TouZiListItem[" + std::to_string(k) + "]";
        // Rows go downwards from zero: row 3, the socks, stands at -480.
        EXPECT_EQ(h.Find(row)->LocalPosition(), (Vec2 {0.0f, -160.0f * static_cast<float>(k)}));
        EXPECT_EQ(h.Find(row + "/mIcon")->GetComponent<Image>()->Sprite(), "Sprites/" + names[k]);
        EXPECT_EQ(h.Label(row + "/mName"), names[k]);
        EXPECT_EQ(h.Label(row + "/Price/mPrice"), prices[k]);
    }
}

TEST_F(TradingRows, HoldingsRowsShowNumberPlainAndPriceGroupedAndNeverMoreThanFive)
{
    OpenTradingScreen(h);
    ASSERT_EQ(h.Press("SwitchToTab", 1), "");
    Hold(2, 12345, 1234);
    h.Frames(1);
    EXPECT_EQ(h.Label("StoreListItem[0]/Number/mNumber"), "1234");
    EXPECT_EQ(h.Label("StoreListItem[0]/Price/mPrice"), "12,345");
    EXPECT_EQ(h.Label("StoreListItem[0]/mName"), "金矿石");
    // With gold ore, Hold has now been called for seven kinds, in the order 2, 0, 1, 3, 4, 5, 6.
    // The fifth row is therefore type 4, the smartphones.
    for (int32_t type : {0, 1, 3, 4, 5, 6})
        Hold(type, 100, 1);
    h.Frames(1);
    Element* root = h.Find("mStoreRoot");
    // Stops the test on a wrong count, because the loop below takes five children by index.
    ASSERT_EQ(root->ChildCount(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(root->GetChild(k)->LocalPosition(), (Vec2 {0.0f, -160.0f * static_cast<float>(k)})) << k;
    EXPECT_EQ(h.Label("StoreListItem[4]/mName"), "智能机") << "warehouse order, the first five";
}

TEST_F(TradingRows, HoldingsRowsShowThisYearsMarketPriceAndTheGainOrLossAsTheYearsGoBy)
{
    OpenTradingScreen(h);
    ASSERT_EQ(h.Press("SwitchToTab", 1), "");
    Hold(5, 200, 3);    // socks, on the market at 236: a gain
    Hold(0, 23189, 1);  // bitcoin at the market's own price: no change
    Hold(4, 3500, 2);   // phones, on the market at 2,974: a loss
    Hold(3, 100, 1);    // chickens: not on this year's market
    h.Frames(1);
    struct Row {
        std::string price, change;
    };
    // Reads the labels afresh at each call, so the same lambda serves before and after the year
    // changes.
    auto row = [&](int k) {
        std::string at = "StoreListItem[" + std::to_string(k) + "]/Market/";
        return Row {h.Label(at + "mMarketPrice"), h.Label(at + "mChange")};
    };
    // The change is measured against the price paid: (236 - 200) / 200 is +18.0%, and (2974 -
    // 3500) / 3500 is -15.03%, shown as -15.0%. No change has neither sign nor colour, and goods
    // without an offer show no figure at all.
    const Row want[] = {
        {"236", "市价 <color=red>+18.0%</color>"},
        {"23,189", "市价 0.0%"},
        {"2,974", "市价 <color=#2f9e44>-15.0%</color>"},
        {"无需求", "市价"},
    };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(row(k).price, want[k].price) << k;
        EXPECT_EQ(row(k).change, want[k].change) << k;
    }
    EXPECT_EQ(h.Label("StoreListItem[0]/Price/mPrice"), "200") << "the price paid stays beside it";

    // A year later the same rows (the warehouse has not changed) show the new market.
    Element* first = h.Find("StoreListItem[0]");
    ASSERT_EQ(h.Run("press nextYear\npress hangqingClose"), "");
    ASSERT_EQ(h.Find("StoreListItem[0]"), first) << "the rows were not built again";
    // Both arrays follow the order of the Hold calls above. The new year's prices aren't written
    // out; they are taken from the market and passed through the row's own text functions, whose
    // output HoldingsMarketColumn fixes. A missing offer is passed as 0.
    const int32_t paid[] = {200, 23189, 3500, 100};
    const int32_t types[] = {5, 0, 4, 3};
    for (int k = 0; k < 4; ++k) {
        auto offer = StoreManager::Instance().IsCanSold(types[k]);
        EXPECT_EQ(row(k).price, StoreListItem::MarketText(offer ? offer->price : 0)) << k;
        EXPECT_EQ(row(k).change, StoreListItem::ChangeText(paid[k], offer ? offer->price : 0)) << k;
    }
}

TEST(HoldingsMarketColumn, SaysTheChangeToOneDecimalInTheColoursOfGainAndLoss)
{
    struct Case {
        int32_t paid, market;
        const char* price;
        const char* change;
    };
    // From 3000 to 2999 is -0.033%, which rounds to zero and so loses sign and colour; 2998 is
    // -0.067% and shows as -0.1%. The gain from 1 to 2147483647 is 214,748,364,600%, far more than
    // 32 bits hold. A market of 0 means no offer.
    const Case cases[] = {
        {40, 249, "249", "市价 <color=red>+522.5%</color>"},     // the cheapest socks in a boom
        {124999, 20000, "20,000", "市价 <color=#2f9e44>-84.0%</color>"},
        {1000, 1000, "1,000", "市价 0.0%"},
        {3000, 2999, "2,999", "市价 0.0%"},                       // less than a twentieth of a per cent
        {3000, 2998, "2,998", "市价 <color=#2f9e44>-0.1%</color>"},
        {2147483647, 1, "1", "市价 <color=#2f9e44>-100.0%</color>"},
        {1, 2147483647, "2,147,483,647", "市价 <color=red>+214,748,364,600.0%</color>"},
        {500, 0, "无需求", "市价"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreListItem::MarketText(c.market), c.price) << c.paid << " " << c.market;
        EXPECT_EQ(StoreListItem::ChangeText(c.paid, c.market), c.change) << c.paid << " " << c.market;
    }
}

TEST_F(TradingRows, AHoldingTheMarketDoesNotWantIsRefusedUntilAYearThatWantsIt)
{
    OpenTradingScreen(h);
    ASSERT_EQ(h.Press("SwitchToTab", 1), "");
    Hold(3, 100, 3); // chickens: not on this year's market
    h.ClearRecords();
    ASSERT_EQ(h.Run("click StoreListItem[0]"), "");
    EXPECT_EQ(h.Label("Canvas/DialogInfo/Content"), kNoDemand);
    EXPECT_EQ(OpenDialog(h, "SellDialog"), nullptr);
    EXPECT_TRUE(h.log.empty()) << "nothing is logged";
    EXPECT_TRUE(h.sounds.empty());
    ASSERT_EQ(h.Press("dialogInfoClose"), "");

    // Years go by until the market lists chickens; the rebuilt row then sells at that price.
    for (int year = 0; !StoreManager::Instance().IsCanSold(3); ++year) {
        // Bounds the wait, so that a market that never lists chickens fails the test instead of
        // looping for ever.
        ASSERT_LT(year, 40) << "chickens never came";
        ASSERT_EQ(h.Run("press nextYear\nframes 1"), "");
        // The start text shows only in some years; when it does, it is closed before the market
        // dialog.
        if (h.Visible("StartInfo")) {
            ASSERT_EQ(h.Press("startInfoClose"), "");
        }
        ASSERT_EQ(h.Press("hangqingClose"), "");
    }
    ASSERT_EQ(h.Run("click StoreListItem[0]"), "");
    auto* dialog = DialogComponent<SellDialog>(h, "SellDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->marketPrice, StoreManager::Instance().IsCanSold(3)->price) << "the market price, not the average of 100";
    EXPECT_EQ(dialog->mStoreItem, StoreManager::Instance().GetStoreList()[0]) << "the holding itself";
}

TEST_F(TradingRows, WarehouseLabelShowsUsedAndCapacity)
{
    OpenTradingScreen(h);
    EXPECT_EQ(h.Label("mCapacityNumber"), "(0/100)");
    Hold(3, 100, 35);
    h.Frames(1);
    EXPECT_EQ(h.Label("mCapacityNumber"), "(35/100)");
    // Written straight to the field: the label must pick up the new capacity on the next frame
    // without being told.
    StoreManager::Instance().StoreCapacity = 102;
    h.Frames(1);
    EXPECT_EQ(h.Label("mCapacityNumber"), "(35/102)");
}

TEST_F(TradingRows, AfterEveryTabSwitchExactlyOneTabLooksSelected)
{
    // The two opening dialogs are closed by hand further down, so that the tabs can be read before
    // the first frame.
    h.Open();
    auto looks = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            std::string tab = "Tabs/mTabBtn[" + std::to_string(i) + "]";
            bool face = h.Find(tab)->GetComponent<Image>()->Sprite() == "Sprites/tab_btn_selected";
            Color caption = h.Find(tab + "/Text")->GetComponent<Text>()->GetColor();
            // Picture and caption colour must agree. A switch that updates just one of them comes
            // out as mixed, which matches neither expected word.
            out.push_back(face && caption == TabBtn::SELECTED_CAPTION ? "selected"
                          : !face && caption == TabBtn::NORMAL_CAPTION ? "normal"
                                                                       : "mixed");
        }
        return out;
    };
    EXPECT_EQ(looks(), (std::vector<std::string> {"selected", "normal", "normal"})) << "tab 0 before the first frame";
    ASSERT_EQ(h.Press("startInfoClose"), "");
    ASSERT_EQ(h.Press("hangqingClose"), "");
    // Starting from tab 0, this order selects each tab and also deselects each one at least once.
    for (int index : {2, 1, 0, 2}) {
        ASSERT_EQ(h.Press("SwitchToTab", index), "");
        std::vector<std::string> want(3, "normal");
        want[static_cast<size_t>(index)] = "selected";
        EXPECT_EQ(looks(), want) << index;
    }
    // Fixes the colour itself. The checks above compare the screen with this same constant, so
    // they would still pass if its value changed.
    EXPECT_EQ(TabBtn::SELECTED_CAPTION, (Color {85, 196, 207, 255}));
}

} // namespace
