/*
 * Checks the stock model through its singletons: how prices move at Reset and NextYear, and what
 * Buy and Sell do to the shares held, their average price and the cash kept by Boss. Expected
 * prices come from replaying the random generator: a test seeds it, draws the moves itself, then
 * seeds it again with the same number and lets the model draw. Trades run from a table of steps on
 * one line of stock, where a step starts from the state the one before it left. The singletons
 * outlive a test, so SetUp brings them back to a known start.
 */
#include "model/Boss.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace velto;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Base price by stock type, so the order matters. Reset scales each by a random factor from about
// 0.2 to 2, which puts type 0 between roughly 440 and 4400.
constexpr std::array<int32_t, 5> kBase = {2200, 900, 5700, 1300, 9800};

// The stock model reads no settings; with no store installed the ledger starts from defaults.
class StockManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::Install(nullptr);
        Random::Seed(7);
        Boss::Instance().Reset();
        // StoreManager's Reset calls its listener, so one left by another suite has to go first,
        // or it could run with captures that no longer exist.
        StoreManager::Instance().OnStoreValueChangedListener = nullptr;
        StoreManager::Instance().Reset(); // no goods left over from another suite in the total assets
        StockManager::Instance().Reset();
    }

    // The reference reaches into the present list. Reset builds new lines, so fetch it again
    // afterwards instead of keeping it. A type outside the list makes at() throw, a negative one
    // too, because the cast turns it into a huge index.
    static StockItem& Line(int32_t type)
    {
        return *StockManager::Instance().StockItemList.at(static_cast<size_t>(type));
    }

    // The price move of one line, as the game computes it: single precision, truncated.
    static int32_t Moved(float r, int32_t price)
    {
        // With r = 0.5 a price of 900 becomes 1350. The result has to fit int32_t, because the
        // cast does not clamp; the saturation test therefore states its expected price directly.
        return static_cast<int32_t>(std::trunc((r + 1.0f) * static_cast<float>(price)));
    }
};

// ---- Reset and the yearly move ---------------------------------------------------------------

TEST_F(StockManagerTest, ResetBuildsFiveFreshLines)
{
    StockManager& stocks = StockManager::Instance();
    Line(2).number = 40;
    Line(2).price = 123;
    // Copies the list's pointer, because Line(2) reaches the new line once Reset has run.
    const auto oldLine = stocks.StockItemList[2];

    stocks.Reset();

    ASSERT_EQ(stocks.StockItemList.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const StockItem& line = Line(i);
        EXPECT_EQ(line.type, i);
        EXPECT_EQ(line.spriteName, "Sprites/Stock/Stock" + std::to_string(i));
        EXPECT_EQ(line.number, 0);
        EXPECT_EQ(line.price, 0);
    }
    EXPECT_EQ(oldLine->number, 40) << "a new life gets new lines, the old ones are left alone";
}

TEST_F(StockManagerTest, ResetMovesTheBasePricesExactlyOnce)
{
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        std::array<int32_t, 5> expected{};
        // One draw per stock, in type order. A model that drew twice, skipped a stock or took
        // another order would get other prices from the same seed.
        for (size_t i = 0; i < 5; ++i)
            expected[i] = Moved(Random::Range(-0.8f, 1.0f), kBase[i]);

        // Rewinds the generator so that Reset meets the same five draws.
        Random::Seed(seed);
        StockManager::Instance().Reset();
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Line(i).curPrice, expected[static_cast<size_t>(i)]) << "stock " << i;
    }
}

TEST_F(StockManagerTest, ResetPricesSpanAFifthToTwiceTheBase)
{
    std::array<int32_t, 5> low{}, high{};
    // Starts at the largest value so that the first price replaces it; high can start at 0 because
    // no price is negative.
    low.fill(kMax);
    Random::Seed(99);
    for (int run = 0; run < 2000; ++run) {
        StockManager::Instance().Reset();
        for (size_t i = 0; i < 5; ++i) {
            const int32_t price = Line(static_cast<int32_t>(i)).curPrice;
            // 0.2 in single precision is a hair below a fifth, so truncation may land one lower.
            ASSERT_GE(price, kBase[i] / 5 - 1) << "stock " << i;
            ASSERT_LE(price, kBase[i] * 2) << "stock " << i;
            low[i] = std::min(low[i], price);
            high[i] = std::max(high[i], price);
        }
    }
    for (size_t i = 0; i < 5; ++i) {
        // For the base of 2200 the lowest price seen must be under 660 and the highest over 4180,
        // so a range that is too narrow fails here even when the bounds above hold.
        EXPECT_LT(low[i], kBase[i] * 3 / 10) << "stock " << i << " never fell near a fifth";
        EXPECT_GT(high[i], kBase[i] * 19 / 10) << "stock " << i << " never rose near double";
    }
}

TEST_F(StockManagerTest, NextYearWalksFromThePreviousPrice)
{
    // Prices past 2^24 are where single precision shows: not every integer is a float there.
    const std::array<int32_t, 5> start = {1000, 1, 20000003, 5, 123456789};
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed starts from the same prices. Without this the moves would compound, and a
        // price could sink to 0 and stay there.
        for (int32_t i = 0; i < 5; ++i)
            Line(i).curPrice = start[static_cast<size_t>(i)];
        Random::Seed(seed);
        std::array<int32_t, 5> expected{};
        for (size_t i = 0; i < 5; ++i)
            expected[i] = Moved(Random::Range(-0.8f, 1.0f), start[i]);

        Random::Seed(seed);
        StockManager::Instance().NextYear();
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Line(i).curPrice, expected[static_cast<size_t>(i)]) << "stock " << i;
    }
}

TEST_F(StockManagerTest, PriceAtZeroStaysZero)
{
    // A move multiplies the price, so no draw can lift it from 0 again.
    Line(3).curPrice = 0;
    for (int year = 0; year < 100; ++year) {
        StockManager::Instance().NextYear();
        ASSERT_EQ(Line(3).curPrice, 0) << "year " << year;
    }
}

TEST_F(StockManagerTest, RisingPriceSaturatesInsteadOfTurningNegative)
{
    // Find a seed whose first draw raises stock 0 by at least ten percent.
    uint64_t seed = 1;
    for (;; ++seed) {
        Random::Seed(seed);
        // NextYear gives the first draw to stock 0. A rise of a tenth takes 2,000,000,000 to about
        // 2.2 billion, past kMax at 2,147,483,647.
        if (Random::Range(-0.8f, 1.0f) >= 0.1f)
            break;
        ASSERT_LT(seed, 1000u);
    }
    Line(0).curPrice = 2000000000;
    // The search has already used up this draw, so the generator is rewound to it.
    Random::Seed(seed);
    StockManager::Instance().NextYear();
    EXPECT_EQ(Line(0).curPrice, kMax);
}

// ---- Trades ----------------------------------------------------------------------------------

enum class Op { Buy, Sell };
struct Step {
    Op op;
    int32_t curPrice; // set before the trade
    int32_t count;
    int32_t cash, price, number; // after the trade
};
struct TradeCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int32_t startCash;
    std::vector<Step> steps;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const TradeCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockTrades : public StockManagerTest, public ::testing::WithParamInterface<TradeCase> {};

TEST_P(StockTrades, PayAndAverage)
{
    const TradeCase& c = GetParam();
    Boss::Instance().SetMoney(c.startCash);
    const int32_t type = 1;
    int stepNo = 0;
    // The line is not reset between steps: a sale sells what an earlier step bought, and the
    // expected figures are running totals.
    for (const Step& s : c.steps) {
        SCOPED_TRACE(::testing::Message() << "step " << stepNo++);
        Line(type).curPrice = s.curPrice;
        if (s.op == Op::Buy)
            StockManager::Instance().Buy(type, s.count);
        else
            StockManager::Instance().Sell(type, s.count);
        EXPECT_EQ(Boss::Instance().GetMoney(), s.cash);
        EXPECT_EQ(Line(type).price, s.price);
        EXPECT_EQ(Line(type).number, s.number);
        EXPECT_EQ(Line(type).curPrice, s.curPrice) << "a trade does not move the price";
    }
}

// The average is total cost over total count, truncated: 2 at 10 and 1 at 11 cost 31, and 31 / 3
// gives 10. A sale leaves it alone until the count reaches 0, which clears it. Cash may go below
// zero and clamps at the int32_t limits, as when 1,000,000 shares at 10000 cost ten billion. Four
// shares at kMax average to kMax only if the cost is summed in a wider type.
INSTANTIATE_TEST_SUITE_P(
    Stock, StockTrades,
    ::testing::Values(
        TradeCase{"BuyTwiceAverages", 50000,
                  {{Op::Buy, 1000, 10, 40000, 1000, 10}, {Op::Buy, 2000, 10, 20000, 1500, 20}}},
        TradeCase{"AverageTruncates", 1000, {{Op::Buy, 10, 2, 980, 10, 2}, {Op::Buy, 11, 1, 969, 10, 3}}},
        TradeCase{"PartialSaleKeepsAverage", 0,
                  {{Op::Buy, 100, 10, -1000, 100, 10}, {Op::Sell, 300, 4, 200, 100, 6}}},
        TradeCase{"FullSaleClearsAverage", 0,
                  {{Op::Buy, 100, 10, -1000, 100, 10}, {Op::Sell, 50, 10, -500, 0, 0}}},
        TradeCase{"BuyAfterSellOutStartsAfresh", 0,
                  {{Op::Buy, 100, 1, -100, 100, 1}, {Op::Sell, 100, 1, 0, 0, 0}, {Op::Buy, 7, 1, -7, 7, 1}}},
        TradeCase{"BuyingNothingWithNoneHeld", 500, {{Op::Buy, 100, 0, 500, 0, 0}}},
        TradeCase{"CostSaturatesCash", 0, {{Op::Buy, 10000, 1000000, kMin, 10000, 1000000}}},
        TradeCase{"ProceedsSaturateCash", kMax - 5, {{Op::Sell, 1000, 10, kMax, 0, -10}}},
        TradeCase{"AverageSummedWide", kMax,
                  {{Op::Buy, kMax, 2, -kMax, kMax, 2}, {Op::Buy, kMax, 2, kMin, kMax, 4}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StockManagerTest, TradesOutsideTheListChangeNothing)
{
    StockManager& stocks = StockManager::Instance();
    for (int32_t i = 0; i < 5; ++i) {
        Line(i).number = 3;
        Line(i).price = 10 * (i + 1);
    }
    Boss::Instance().SetMoney(5000);
    // Copies the numbers out of the lines; comparing the pointers would miss a change made in
    // place.
    auto snapshot = [&] {
        std::vector<std::array<int32_t, 4>> lines;
        for (const auto& line : stocks.StockItemList)
            lines.push_back({line->type, line->curPrice, line->price, line->number});
        return lines;
    };
    const auto before = snapshot();

    for (int32_t type : {5, -1, 6, kMax, kMin}) {
        SCOPED_TRACE(type);
        stocks.Buy(type, 2);
        stocks.Sell(type, 2);
        EXPECT_EQ(Boss::Instance().GetMoney(), 5000);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(StockManagerTest, TradesTouchOnlyTheirOwnLine)
{
    Line(0).curPrice = 10;
    Line(4).curPrice = 1000;
    StockManager::Instance().Buy(4, 3);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Line(i).number, 0) << i;
        EXPECT_EQ(Line(i).price, 0) << i;
    }
    EXPECT_EQ(Line(4).number, 3);
    EXPECT_EQ(Boss::Instance().GetMoney(), 10000 - 3000);
}

TEST_F(StockManagerTest, HeldSharesCountTowardTotalAssetsAtTheCurrentPrice)
{
    Boss::Instance().SetMoney(10000);
    Line(2).curPrice = 100;
    StockManager::Instance().Buy(2, 50);
    // The purchase turns 5000 of cash into 50 shares worth 100 each, so the total stays at 10000.
    // At 300 a share it becomes 20000, with no trade in between.
    EXPECT_EQ(Boss::Instance().GetTotalMoney(), 10000);
    Line(2).curPrice = 300;
    EXPECT_EQ(Boss::Instance().GetTotalMoney(), 5000 + 50 * 300);
}

} // namespace
