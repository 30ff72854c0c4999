// The buy, sell and capacity dialogs on the real game screen, opened by their real buttons: the
// limit and starting count of each, the slider's single-precision mapping, plus and minus, and
// what OK and Cancel do to the cash, the warehouse and the holdings list.
#include "support/TradingSupport.h"

#include "model/Boss.h"
#include "model/StoreManager.h"
#include "platform/scene/Slider.h"
#include "trading/QuantityDialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

enum class Kind { Buy, Sell, Capacity };

const char* DialogName(Kind kind)
{
    switch (kind) {
    case Kind::Buy: return "BuyDialog";
    case Kind::Sell: return "SellDialog";
    case Kind::Capacity: return "BuyStoreDialog";
    }
    return "";
}

// Opens a dialog the way a player does. Buy: socks at price, with used units of gold ore in the
// warehouse. Sell: held pairs of socks, the last holding (the market buys socks at 236). Capacity: the warehouse's
// capacity set to capacity first.
void OpenWith(Harness& h, Kind kind, int32_t cash, int32_t price, int32_t held, int32_t capacity)
{
    Boss::Instance().mMoney = cash;
    StoreManager::Instance().StoreCapacity = capacity;
    switch (kind) {
    case Kind::Buy:
        MarketOffer(kSocksRow).price = price;
        if (held > 0)
            Hold(2, 10, held);
        ASSERT_EQ(h.Run("click TouZiListItem[" + std::to_string(kSocksRow) + "]"), "");
        break;
    case Kind::Sell:
        Hold(5, 100, held);
        ASSERT_EQ(h.Press("SwitchToTab", 1), "");
        ASSERT_EQ(h.Run("click StoreListItem[" + std::to_string(StoreManager::Instance().GetStoreTypeCount() - 1) + "]"), "");
        break;
    case Kind::Capacity:
        ASSERT_EQ(h.Press("BuyStoreCapacity"), "");
        break;
    }
    ASSERT_NE(OpenDialog(h, DialogName(kind)), nullptr);
}

int32_t Count(Harness& h, Kind kind) { return std::stoi(h.Label(std::string(DialogName(kind)) + "/Card/Count/mText")); }

float SliderValue(Harness& h, Kind kind)
{
    return h.Find(std::string(DialogName(kind)) + "/Card/mSlider")->GetComponent<Slider>()->Value();
}

struct LimitCase {
    const char* label;
    Kind kind;
    int32_t cash;
    int32_t price;    // buy: the unit price
    int32_t held;     // buy: units already in the warehouse; sell: units held
    int32_t capacity; // the warehouse's capacity
    int32_t maxCount;
    int32_t start;
    std::vector<std::pair<float, int32_t>> slides; // slider value → count
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.label; }

const LimitCase kLimits[] = {
    {"buy: the cash limits", Kind::Buy, 10000, 3000, 50, 100, 3, 1, {{0.5f, 2}, {1.0f, 3}, {0.0f, 0}, {0.16f, 0}, {0.17f, 1}}},
    // 5 × 0.7f is 3.5 in single precision (3.4999999 in double), so the half rounds it up to 4.
    {"buy: the free capacity limits", Kind::Buy, 1000000, 236, 95, 100, 5, 2, {{0.7f, 4}, {0.3f, 2}}},
    {"buy: a limit of 1 starts at 1", Kind::Buy, 336, 236, 0, 100, 1, 1, {{0.49f, 0}, {0.5f, 1}}},
    {"sell: three held", Kind::Sell, 0, 0, 3, 100, 3, 1, {{0.5f, 1}, {1.0f, 3}, {0.67f, 2}}},
    {"sell: one held starts at 1", Kind::Sell, 0, 0, 1, 100, 1, 1, {{0.99f, 0}, {1.0f, 1}}},
    // 10 × 0.7f is 7 in single precision (6.9999999 in double); the sale truncates without a half.
    {"sell: the slider truncates in single precision", Kind::Sell, 0, 0, 10, 100, 10, 5, {{0.7f, 7}, {0.29f, 2}}},
    {"capacity: 25000 cash buys two", Kind::Capacity, 25000, 0, 0, 100, 2, 1, {{0.74f, 1}, {0.75f, 2}}},
    {"capacity: 21000 buys two and keeps 1000", Kind::Capacity, 21000, 0, 0, 100, 2, 1, {}},
    {"capacity: 20500 buys two and keeps 500", Kind::Capacity, 20500, 0, 0, 100, 2, 1, {}},
    {"capacity: 11000 buys one, starting at 0", Kind::Capacity, 11000, 0, 0, 100, 1, 0, {{0.5f, 1}}},
    {"capacity: 10999 buys none", Kind::Capacity, 10999, 0, 0, 100, 0, 0, {{0.7f, 0}}},
    {"capacity: the ceiling of the life limits", Kind::Capacity, 1000000, 0, 0, 199, 1, 0, {}},
    {"capacity: at the ceiling none", Kind::Capacity, 1000000, 0, 0, 200, 0, 0, {{0.7f, 0}}},
    {"capacity: above a lowered ceiling none, never a negative count", Kind::Capacity, 1000000, 0, 0, 250, 0, 0, {{1.0f, 0}}},
};

using DialogLimits = TradingFixture<::testing::TestWithParam<LimitCase>>;

TEST_P(DialogLimits, LimitStartAndSliderInSinglePrecision)
{
    const LimitCase& c = GetParam();
    OpenTradingScreen(h);
    OpenWith(h, c.kind, c.cash, c.price, c.held, c.capacity);
    auto* dialog = DialogComponent<QuantityDialog>(h, DialogName(c.kind));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->maxCount, c.maxCount);
    EXPECT_EQ(Count(h, c.kind), c.start);
    if (c.maxCount != 0) {
        EXPECT_FLOAT_EQ(SliderValue(h, c.kind), static_cast<float>(c.start) / static_cast<float>(c.maxCount));
    }
    for (auto [value, count] : c.slides) {
        ASSERT_EQ(h.Run("slide OnValueChange " + std::to_string(value)), "");
        EXPECT_EQ(Count(h, c.kind), count) << "slider at " << value;
        // The slider snaps to the count; a dialog without a limit leaves it where it was put.
        float want = c.maxCount != 0 ? static_cast<float>(count) / static_cast<float>(c.maxCount) : value;
        EXPECT_FLOAT_EQ(SliderValue(h, c.kind), want) << "slider at " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogLimits, ::testing::ValuesIn(kLimits));

using QuantityDialogs = TradingFixture<::testing::Test>;

TEST_F(QuantityDialogs, PlusStopsAtTheLimitAndMinusAtZero)
{
    OpenTradingScreen(h);
    OpenWith(h, Kind::Buy, 10000, 3000, 0, 100);
    for (int32_t want : {2, 3, 3}) {
        ASSERT_EQ(h.Press("OnAdd"), "");
        EXPECT_EQ(Count(h, Kind::Buy), want);
    }
    for (int32_t want : {2, 1, 0, 0}) {
        ASSERT_EQ(h.Press("OnDel"), "");
        EXPECT_EQ(Count(h, Kind::Buy), want);
    }
}

struct CloseCase {
    const char* label;
    Kind kind;
    const char* button;
    bool listRebuilt;
};

std::ostream& operator<<(std::ostream& os, const CloseCase& c) { return os << c.label; }

const CloseCase kCloses[] = {
    {"buy OK at 0", Kind::Buy, "OnOk", false},
    {"buy cancelled", Kind::Buy, "OnCancel", false},
    {"sell OK at 0 rebuilds the list all the same", Kind::Sell, "OnOk", true},
    {"sell cancelled", Kind::Sell, "OnCancel", false},
    {"capacity OK at 0", Kind::Capacity, "OnOk", false},
    {"capacity cancelled", Kind::Capacity, "OnCancel", false},
};

using DialogCloses = TradingFixture<::testing::TestWithParam<CloseCase>>;

TEST_P(DialogCloses, WithTheCloseSoundAndNoTrade)
{
    const CloseCase& c = GetParam();
    OpenTradingScreen(h);
    Hold(6, 100, 4); // a holding whose row shows whether the list was rebuilt
    OpenWith(h, c.kind, 50000, 3000, 3, 100);
    Element* firstRow = h.Find("mStoreRoot")->GetChild(0);
    ASSERT_NE(firstRow, nullptr);
    Ref<Element> rowBefore(firstRow);
    if (std::string(c.button) == "OnOk") {
        while (Count(h, c.kind) > 0)
            ASSERT_EQ(h.Press("OnDel"), "");
    } else {
        ASSERT_EQ(h.Press("OnAdd"), "");
    }
    const std::vector<int32_t> heldBefore = [] {
        std::vector<int32_t> out;
        for (auto& item : StoreManager::Instance().GetStoreList())
            out.push_back(item->number);
        return out;
    }();
    h.ClearRecords();

    ASSERT_EQ(h.Press(c.button), "");

    EXPECT_EQ(OpenDialog(h, DialogName(c.kind)), nullptr) << "the dialog is gone";
    EXPECT_EQ(h.sounds, std::vector<std::string> {"CloseAudio"});
    EXPECT_EQ(Boss::Instance().mMoney, 50000);
    EXPECT_EQ(StoreManager::Instance().StoreCapacity, 100);
    std::vector<int32_t> heldAfter;
    for (auto& item : StoreManager::Instance().GetStoreList())
        heldAfter.push_back(item->number);
    EXPECT_EQ(heldAfter, heldBefore);
    EXPECT_EQ(!rowBefore, c.listRebuilt);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCloses, ::testing::ValuesIn(kCloses));

TEST_F(QuantityDialogs, BuyingMergesAtTheAverageAndSalesPayTheMarketPrice)
{
    OpenTradingScreen(h);
    auto held = [&] { return h.Label("StoreListItem[0]/Number/mNumber") + " at " + h.Label("StoreListItem[0]/Price/mPrice"); };

    // 10 pairs at 100, then 10 at 200: one holding of 20 at 150.
    OpenWith(h, Kind::Buy, 10000, 100, 0, 100);
    ASSERT_EQ(h.Run("slide OnValueChange 0.1"), ""); // 100 × 0.1 + 0.5 → 10
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 9000);
    MarketOffer(kSocksRow).price = 200;
    ASSERT_EQ(h.Run("click TouZiListItem[" + std::to_string(kSocksRow) + "]"), "");
    EXPECT_EQ(DialogComponent<QuantityDialog>(h, "BuyDialog")->maxCount, 45) << "9000 cash at 200, 90 units free";
    ASSERT_EQ(h.Run("slide OnValueChange 0.2222"), ""); // 45 × 0.2222 + 0.5 → 10
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 7000);
    ASSERT_EQ(h.Press("SwitchToTab", 1), "");
    EXPECT_EQ(held(), "20 at 150");
    EXPECT_EQ(h.Find("mStoreRoot")->ChildCount(), 1u);

    // The market now pays 180: five sold bring 900, and the rest keep their average of 150.
    MarketOffer(kSocksRow).price = 180;
    ASSERT_EQ(h.Run("click StoreListItem[0]"), "");
    EXPECT_EQ(Count(h, Kind::Sell), 10);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(h.Press("OnDel"), "");
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 7900);
    EXPECT_EQ(held(), "15 at 150");

    // Selling all removes the holding and its row.
    ASSERT_EQ(h.Run("click StoreListItem[0]"), "");
    ASSERT_EQ(h.Run("slide OnValueChange 1"), "");
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 7900 + 15 * 180);
    EXPECT_EQ(h.Find("mStoreRoot")->ChildCount(), 0u);
    EXPECT_TRUE(StoreManager::Instance().GetStoreList().empty());
}

TEST_F(QuantityDialogs, CapacityBoughtRaisesTheCapacityForThisLife)
{
    OpenTradingScreen(h);
    OpenWith(h, Kind::Capacity, 25000, 0, 0, 100);
    ASSERT_EQ(h.Press("OnAdd"), "");
    h.ClearRecords();
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 5000);
    EXPECT_EQ(StoreManager::Instance().StoreCapacity, 102);
    EXPECT_EQ(h.sounds, std::vector<std::string> {"CloseAudio"});
    h.Frames(1);
    EXPECT_EQ(h.Label("mCapacityNumber"), "(0/102)");

    h.Reload();
    EXPECT_EQ(StoreManager::Instance().StoreCapacity, 100) << "the next life starts at the base capacity";
}

TEST_F(QuantityDialogs, TheLimitIsFixedWhenTheDialogStarts)
{
    OpenTradingScreen(h);
    OpenWith(h, Kind::Buy, 10000, 3000, 0, 100);
    Boss::Instance().mMoney = 3000; // spent elsewhere while the dialog is open
    ASSERT_EQ(h.Run("slide OnValueChange 1"), "");
    EXPECT_EQ(Count(h, Kind::Buy), 3);
}

} // namespace
