// The stock tab on the real game screen: its rows, their labels and colours, and the number picker
// its buy and sell buttons open, with the picker's range, starting count, log lines and the order
// of its callback.
#include "support/TradingSupport.h"

#include "model/Boss.h"
#include "model/StockManager.h"
#include "platform/scene/Image.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "trading/DialogUtils.h"
#include "trading/NumberPickDialog.h"
#include "trading/StockListItem.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Assigning a StockItem through this reference overwrites the line in place, which is how the
// tests below set up a row's figures.
StockItem& Line(int k) { return *StockManager::Instance().StockItemList.at(static_cast<size_t>(k)); }

std::string Row(int k) { return "StockList/StockListItem[" + std::to_string(k) + "]"; }

// The asserts need a function returning void, and a failure in them leaves only this helper: the
// calling test carries on. Press answers with an empty string when it succeeds.
void OpenStockTab(Harness& h)
{
    OpenTradingScreen(h);
    ASSERT_EQ(h.Press("SwitchToTab", 2), "");
}

// Gives nullptr when no picker is open, so check it before reading anything from the dialog.
Element* Picker(Harness& h) { return OpenDialog(h, "NumberPickDialog"); }

// stoi throws if the label does not begin with a number, and it stops at the first character that
// is not a digit: a grouped "1,234" would read as 1. Keep the counts in these tests below a
// thousand.
int32_t PickerCount(Harness& h) { return std::stoi(h.Label("NumberPickDialog/Card/Count/mText")); }

using StockTab = TradingFixture<::testing::Test>;

TEST_F(StockTab, FiveRowsStandFromY30DownWithTheirIconsAndFiguresFromTheFrameTheTabOpens)
{
    OpenStockTab(h); // one frame: the rows are built, started and filled in it
    Element* list = h.Find("StockList");
    ASSERT_EQ(list->ChildCount(), 5u);
    for (int k = 0; k < 5; ++k) {
        // Rows are 160 apart: 30, -130, -290, -450 and -610.
        EXPECT_EQ(list->GetChild(static_cast<size_t>(k))->LocalPosition(), (Vec2 {0.0f, 30.0f - 160.0f * static_cast<float>(k)}));
        EXPECT_EQ(h.Find(Row(k) + "/mIcon")->GetComponent<Image>()->Sprite(), "Sprites/Stock/Stock" + std::to_string(k));
        // The price comes out of a random move, so only the presence of a text is checked. An
        // empty label would mean the row was not filled in its first frame.
        EXPECT_NE(h.Label(Row(k) + "/CurPrice/mCurPrice"), "") << "row " << k;
        EXPECT_EQ(h.Label(Row(k) + "/StoreNumber/mStoreNumber"), "0") << "row " << k;
    }
    // Leaving the tab and coming back must reuse the rows; building them again would add to the
    // five children.
    ASSERT_EQ(h.Press("SwitchToTab", 0), "");
    ASSERT_EQ(h.Press("SwitchToTab", 2), "");
    EXPECT_EQ(list->ChildCount(), 5u) << "built once, never again";
}

struct LabelCase {
    const char* label;
    int32_t curPrice, price, number;
    std::string cur, base, held;
    // True only when the current price is below the average paid. Equal prices count as a gain,
    // and so does a stock not held, whose average is 0.
    bool loss;
};

std::ostream& operator<<(std::ostream& os, const LabelCase& c) { return os << c.label; }

// Prices are kept in hundredths and shown with one decimal: 123456 is 1234.56 and reads "1,234.6",
// while 5 is 0.05 and rounds up to "0.1". The largest value shows single precision at work:
// 21474836.47 lies where floats are 2 apart, so it reads "21,474,836.0". The count of shares is a
// plain integer and keeps all its digits.
const LabelCase kLabels[] = {
    {"not held", 2200, 0, 0, "22.0", "0.0", "0", false},
    {"below the purchase price", 1800, 2200, 10, "18.0", "22.0", "10", true},
    {"at the purchase price", 2200, 2200, 10, "22.0", "22.0", "10", false},
    {"above the purchase price", 2500, 2200, 10, "25.0", "22.0", "10", false},
    {"grouped with one decimal", 123456, 0, 1234567, "1,234.6", "0.0", "1,234,567", false},
    {"a few cash units", 5, 0, 0, "0.1", "0.0", "0", false},
    {"the largest values", kMax, kMax, kMax, "21,474,836.0", "21,474,836.0", "2,147,483,647", false},
};

using StockLabels = TradingFixture<::testing::TestWithParam<LabelCase>>;

TEST_P(StockLabels, ShowPricesInHundredthsAndColourGainOrLoss)
{
    const LabelCase& c = GetParam();
    OpenStockTab(h);
    Line(1) = StockItem {1, "Sprites/Stock/Stock1", c.curPrice, c.price, c.number};
    // The row copies the model into its labels during a frame, so a change to the line is not
    // visible before one has run.
    h.Frames(1);
    const std::string paths[] = {Row(1) + "/CurPrice/mCurPrice", Row(1) + "/BasePrice/mBasePrice", Row(1) + "/StoreNumber/mStoreNumber"};
    EXPECT_EQ(h.Label(paths[0]), c.cur);
    EXPECT_EQ(h.Label(paths[1]), c.base);
    EXPECT_EQ(h.Label(paths[2]), c.held);
    // One comparison colours all three labels, the number of shares included.
    for (auto& path : paths)
        EXPECT_EQ(h.Find(path)->GetComponent<Text>()->GetColor(), c.loss ? StockListItem::LOSS : StockListItem::GAIN) << path;
}

INSTANTIATE_TEST_SUITE_P(Cases, StockLabels, ::testing::ValuesIn(kLabels));

struct PressCase {
    const char* label;
    const char* button;  // BuyButton or SellButton
    int32_t cash, curPrice, number;
    int32_t maxCount;    // -1: no picker opens
    // The count the picker opens with; not read when maxCount is -1.
    int32_t start;
    std::vector<std::string> log;
};

std::ostream& operator<<(std::ostream& os, const PressCase& c) { return os << c.label; }

// A purchase is limited to cash / price, rounded down: 31 * 2200 + 2199 is one short of a 32nd
// share, so the limit is 31. The picker starts at half the limit, rounded down but at least 1: 31
// gives 15, and 1 gives 1. A price of 0 cannot be divided by and takes the same path as too little
// cash. A sale is limited to the shares held, and with none held it ends without even a log line.
const PressCase kPresses[] = {
    {"buy without cash for one share", "BuyButton", 1000, 2200, 0, -1, 0, {"[LogUtils]Stock not enough money"}},
    {"buy with cash for exactly one", "BuyButton", 2200, 2200, 0, 1, 1, {"[LogUtils]Stock CurCount 1 MaxCount 1"}},
    {"buy as many as the cash covers", "BuyButton", 31 * 2200 + 2199, 2200, 0, 31, 15, {"[LogUtils]Stock CurCount 15 MaxCount 31"}},
    {"buy at a price fallen to 0", "BuyButton", 100000, 0, 0, -1, 0, {"[LogUtils]Stock not enough money"}},
    {"sell with none held does nothing at all", "SellButton", 100000, 2200, 0, -1, 0, {}},
    {"sell one held", "SellButton", 0, 2200, 1, 1, 1, {"[LogUtils]Stock CurCount 1 MaxCount 1"}},
    {"sell up to the shares held", "SellButton", 0, 2200, 31, 31, 15, {"[LogUtils]Stock CurCount 15 MaxCount 31"}},
};

using StockPresses = TradingFixture<::testing::TestWithParam<PressCase>>;

TEST_P(StockPresses, OpenThePickerOverTheRangeTheTradeAllows)
{
    const PressCase& c = GetParam();
    OpenStockTab(h);
    // Keeps the model's rule that a line with no shares has an average of 0.
    Line(3) = StockItem {3, "Sprites/Stock/Stock3", c.curPrice, c.number ? c.curPrice : 0, c.number};
    Boss::Instance().mMoney = c.cash;
    // Opening the screen leaves records of its own; the comparisons below are exact, so they must
    // hold only what the click causes.
    h.ClearRecords();
    ASSERT_EQ(h.Run("click " + Row(3) + "/" + c.button), "");
    EXPECT_EQ(h.LogWith("[LogUtils]"), c.log);
    EXPECT_TRUE(h.sounds.empty());
    // Has to return here, since the checks that follow dereference the picker.
    if (c.maxCount < 0) {
        EXPECT_EQ(Picker(h), nullptr);
        return;
    }
    ASSERT_NE(Picker(h), nullptr);
    EXPECT_EQ(Picker(h)->Parent(), h.Find("StockList")) << "the picker opens on the stock list";
    EXPECT_EQ(Picker(h)->GetComponent<NumberPickDialog>()->maxCount, c.maxCount);
    EXPECT_EQ(PickerCount(h), c.start);
    EXPECT_EQ(h.Find("NumberPickDialog/Card/mIcon")->GetComponent<Image>()->Sprite(), "Sprites/Stock/Stock3");
    EXPECT_EQ(Boss::Instance().mMoney, c.cash) << "opening the picker trades nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, StockPresses, ::testing::ValuesIn(kPresses));

TEST_F(StockTab, APickerWithNothingToPickStartsAtZeroAndLeavesTheSliderAlone)
{
    OpenStockTab(h);
    // Opened directly, because the rows' buttons open no picker when there is nothing to trade.
    auto* picker = DialogUtils::Open<NumberPickDialog>("Prefabs/NumberPickDialog", h.Find("StockList"));
    picker->SetMaxCount(0);
    bool called = false;
    picker->ClickListener = [&](int32_t) { called = true; };
    h.Frames(1);
    EXPECT_EQ(PickerCount(h), 0);
    EXPECT_EQ(h.LogWith("[LogUtils]Stock"), std::vector<std::string> {"[LogUtils]Stock CurCount 0 MaxCount 0"});
    ASSERT_EQ(h.Run("slide OnValueChange 0.6"), "");
    EXPECT_EQ(PickerCount(h), 0);
    // The count is held at 0 without being written back to the slider, which stays where it was
    // dragged.
    EXPECT_FLOAT_EQ(h.Find("NumberPickDialog/Card/mSlider")->GetComponent<Slider>()->Value(), 0.6f);
    ASSERT_EQ(h.Press("OnAdd"), "");
    EXPECT_EQ(PickerCount(h), 0);
    h.ClearRecords();
    ASSERT_EQ(h.Press("OnOk"), "");
    // OK still plays the sound and closes the dialog; only the callback is skipped.
    EXPECT_FALSE(called) << "a count of 0 calls nothing";
    EXPECT_EQ(h.sounds, std::vector<std::string> {"CloseAudio"});
    EXPECT_EQ(Picker(h), nullptr);
}

TEST_F(StockTab, BuyingAndSellingThroughThePickerMovesCashAndShares)
{
    OpenStockTab(h);
    Line(0) = StockItem {0, "Sprites/Stock/Stock0", 2200, 0, 0};
    // Enough for exactly ten shares at 2200, so 0.33 of the slider means 3 and its far end means
    // 10.
    Boss::Instance().mMoney = 22000;
    ASSERT_EQ(h.Run("click " + Row(0) + "/BuyButton"), "");
    h.ClearRecords();
    ASSERT_EQ(h.Run("slide OnValueChange 0.33"), "");
    EXPECT_EQ(h.LogWith("[LogUtils]"), std::vector<std::string> {"[LogUtils]OnValueChange 0.33 count 3"});
    ASSERT_EQ(h.Run("slide OnValueChange 1"), "");
    // The records still hold the line from the first slide, so only the latest is compared.
    EXPECT_EQ(h.LogWith("[LogUtils]").back(), "[LogUtils]OnValueChange 1 count 10");
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 0);
    EXPECT_EQ(Line(0).number, 10);
    EXPECT_EQ(Line(0).price, 2200);

    // A year moves the price to 1800: the row shows the loss in the loss colour.
    Line(0).curPrice = 1800;
    h.Frames(1);
    EXPECT_EQ(h.Label(Row(0) + "/CurPrice/mCurPrice"), "18.0");
    EXPECT_EQ(h.Label(Row(0) + "/BasePrice/mBasePrice"), "22.0");
    EXPECT_EQ(h.Label(Row(0) + "/StoreNumber/mStoreNumber"), "10");
    EXPECT_EQ(h.Find(Row(0) + "/CurPrice/mCurPrice")->GetComponent<Text>()->GetColor(), StockListItem::LOSS);

    // Selling all ten pays the current price and clears the average.
    ASSERT_EQ(h.Run("click " + Row(0) + "/SellButton"), "");
    // Ten shares are held, so the picker starts at 5 and the slider must go to its end to sell
    // them all. Ten at 1800 pay 18000, though they cost 22000.
    EXPECT_EQ(PickerCount(h), 5);
    ASSERT_EQ(h.Run("slide OnValueChange 1"), "");
    ASSERT_EQ(h.Press("OnOk"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 18000);
    EXPECT_EQ(Line(0).number, 0);
    EXPECT_EQ(Line(0).price, 0);

    // A cancelled picker trades nothing.
    ASSERT_EQ(h.Run("click " + Row(0) + "/BuyButton"), "");
    ASSERT_EQ(h.Press("OnCancel"), "");
    EXPECT_EQ(Boss::Instance().mMoney, 18000);
    EXPECT_EQ(Line(0).number, 0);
    EXPECT_EQ(Picker(h), nullptr);
}

TEST_F(StockTab, TheCallbackRunsBeforeTheCloseSoundAndWhileThePickerIsThere)
{
    OpenStockTab(h);
    Line(2) = StockItem {2, "Sprites/Stock/Stock2", 1000, 0, 0};
    Boss::Instance().mMoney = 10000;
    ASSERT_EQ(h.Run("click " + Row(2) + "/BuyButton"), "");
    auto* picker = Picker(h)->GetComponent<NumberPickDialog>();
    // Copied before the listener is replaced, so that the wrapper below can still carry out the
    // row's own purchase.
    NumberPickDialog::OnOkClick trade = picker->ClickListener;
    std::vector<std::string> seen;
    // Notes the state at the moment of the call, since after OnOk returns both the sound and the
    // closing have happened. It captures locals by reference, which works because OnOk runs and
    // closes the picker within this test.
    picker->ClickListener = [&](int32_t count) {
        seen.push_back("count " + std::to_string(count));
        seen.push_back(h.sounds.empty() ? "no sound yet" : "sound already");
        seen.push_back(Picker(h) ? "picker still there" : "picker gone");
        trade(count);
    };
    h.ClearRecords();
    ASSERT_EQ(h.Press("OnOk"), "");
    // Cash of 10000 at 1000 a share allows 10, so the untouched picker passes on 5, and 5000 is
    // left.
    EXPECT_EQ(seen, (std::vector<std::string> {"count 5", "no sound yet", "picker still there"}));
    EXPECT_EQ(h.sounds, std::vector<std::string> {"CloseAudio"});
    EXPECT_EQ(Line(2).number, 5) << "the row's own callback bought";
    EXPECT_EQ(Boss::Instance().mMoney, 5000);
}

} // namespace
