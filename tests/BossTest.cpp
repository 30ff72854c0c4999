/*
 * Checks the player's cash, charm and lifestyle counts, and the total that adds goods and stocks
 * to the cash. Boss, StoreManager and StockManager are single objects that outlive each test, so
 * the tests reset them or overwrite what they depend on before checking. The profile, by contrast,
 * is a new settings store installed in SetUp and dropped in TearDown. Profile values reach Boss
 * through Reset, so a test writes its settings first, resets, and then reads the getters.
 */
#include "model/Boss.h"
#include "model/SettingsKeys.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "support/InstalledStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

using namespace velto;

namespace {

// The ends of the int32 range, where money is expected to stop instead of wrapping round.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A fresh settings store in a private directory for each test, installed for the game code.
class BossFixture {
protected:
    void OpenStore()
    {
        mStore = std::make_unique<test::InstalledStore>();
        // A fixed seed makes whatever the resets draw at random the same on each run.
        Random::Seed(20);
    }

    void CloseStore()
    {
        // The manager lives on after the test, so a listener left on it would carry over into the
        // next one.
        StoreManager::Instance().OnStoreValueChangedListener = nullptr;
        mStore.reset();
    }

    // What the game screen does when it is created.
    static void NewLife()
    {
        // Total assets are worked out from all three objects. The expected totals rely on these
        // resets leaving no goods, market offers or shares from an earlier test.
        Boss::Instance().Reset();
        StoreManager::Instance().Reset();
        StockManager::Instance().Reset();
    }

    std::unique_ptr<test::InstalledStore> mStore;
};

class BossTest : public ::testing::Test, protected BossFixture {
protected:
    void SetUp() override { OpenStore(); }
    void TearDown() override { CloseStore(); }
};

// ---- Starting values -------------------------------------------------------------------------

struct StartCase {
    const char* name;
    // An empty optional means the key is never written, which tests the default for a missing key.
    // That differs from writing 0.
    std::optional<int32_t> chushiCoin, tianfu0, meiliStart;
    int32_t money, meili;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class BossStartingValues : public ::testing::TestWithParam<StartCase>, protected BossFixture {
protected:
    void SetUp() override { OpenStore(); }
    void TearDown() override { CloseStore(); }
};

TEST_P(BossStartingValues, ResetReadsTheProfile)
{
    const StartCase& c = GetParam();
    if (c.chushiCoin)
        Settings::SetInt(SettingsKeys::CHUSHI_COIN, *c.chushiCoin);
    if (c.tianfu0)
        Settings::SetInt(SettingsKeys::Tianfu(0), *c.tianfu0);
    if (c.meiliStart)
        Settings::SetInt(SettingsKeys::MEILI_START, *c.meiliStart);

    // Every field gets a value that no case expects back, so a field that Reset forgot to set
    // would show up.
    Boss& boss = Boss::Instance();
    boss.mMoney = 1;
    boss.mMeiliValue = 99;
    boss.mYongyou = {1, 2, 3, 4};
    boss.Reset();

    EXPECT_EQ(boss.GetMoney(), c.money);
    EXPECT_EQ(boss.GetMeili(), c.meili);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(boss.GetYongyou(k), 0) << "category " << k;
}

// Starting money is 10000 plus the bought coin, raised by the talent as a percentage: with 20000
// and 10 it is 30000 * 110 / 100 = 33000. The talent counts from 0 to 10 only, and a negative coin
// counts as 0, so -10001 with talent 5 gives 10000 * 105 / 100 = 10500.
INSTANTIATE_TEST_SUITE_P(
    Boss, BossStartingValues,
    ::testing::Values(
        StartCase{"FreshInstall", {}, {}, {}, 10000, 0},
        StartCase{"BoughtCoinAndTalent", 20000, 10, {}, 33000, 0},
        StartCase{"TalentOnly", {}, 10, {}, 11000, 0},
        StartCase{"CoinOnly", 10000, {}, {}, 20000, 0},
        StartCase{"BonusTruncates", 1, 3, {}, 10301, 0},               // 10001 * 103 / 100 = 10301.03
        StartCase{"StartingCharm", {}, {}, 7, 10000, 7},
        StartCase{"HugeCoinSaturates", kMax, 10, {}, kMax, 0},
        // Values no play can produce are read as the nearest one it can: no life starts in debt.
        StartCase{"NegativeCoinReadAsNone", -10001, 5, {}, 10500, 0},
        StartCase{"TalentAboveItsLimitReadAsTheLimit", 0, kMax, {}, 11000, 0},
        StartCase{"NegativeTalentReadAsNone", 10000, -50, {}, 20000, 0},
        StartCase{"NegativeCharmReadAsNone", {}, {}, -7, 10000, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Boss keeps its own copies of the profile values, taken at Reset. A talent won in mid-life must
// therefore leave the current cash and charm alone.
TEST_F(BossTest, ProfileChangedDuringALifeCountsFromTheNextReset)
{
    Boss& boss = Boss::Instance();
    boss.Reset();
    ASSERT_EQ(boss.GetMoney(), 10000);

    Settings::SetInt(SettingsKeys::Tianfu(0), 10);
    Settings::SetInt(SettingsKeys::MEILI_START, 5);
    EXPECT_EQ(boss.GetMoney(), 10000);
    EXPECT_EQ(boss.GetMeili(), 0);

    boss.Reset();
    EXPECT_EQ(boss.GetMoney(), 11000);
    EXPECT_EQ(boss.GetMeili(), 5);
}

TEST_F(BossTest, InstanceIsOneObjectForTheProcess)
{
    Boss& first = Boss::Instance();
    first.mMoney = 4242;
    // Comparing addresses proves it is the same object, not a copy holding equal values.
    EXPECT_EQ(&Boss::Instance(), &first);
    EXPECT_EQ(Boss::Instance().GetMoney(), 4242);
}

TEST_F(BossTest, AccessorsAndFieldsShareOneValue)
{
    Boss& boss = Boss::Instance();
    boss.Reset();

    boss.SetMoney(-500); // no check of any kind
    EXPECT_EQ(boss.mMoney, -500);
    boss.mMoney -= 250; // the dialogs write the field directly
    EXPECT_EQ(boss.GetMoney(), -750);

    boss.SetMeili(12);
    EXPECT_EQ(boss.mMeiliValue, 12);

    for (int32_t k = 0; k < 4; ++k) {
        boss.SetYongyou(k, 10 + k);
        // All four counts are read after each write, to catch a write landing in the wrong slot.
        // After k = 1 they must be 10, 11, 0, 0.
        for (int32_t other = 0; other < 4; ++other)
            EXPECT_EQ(boss.GetYongyou(other), other <= k ? 10 + other : 0) << "after setting " << k;
    }
}

// ---- Total assets ----------------------------------------------------------------------------

struct Goods {
    // For held goods the price is the average paid; for market rows it is this year's offer.
    int32_t type, price, number;
};
struct Stock {
    // The type is used as the index into StockItemList. Only curPrice should affect the total;
    // price, what was paid, is set to a different number to show that it doesn't.
    int32_t type, curPrice, price, number;
};
struct TotalCase {
    const char* name;
    int32_t cash;
    std::vector<Goods> held;
    std::vector<Goods> market; // number unused
    std::vector<Stock> stocks;
    int32_t total;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const TotalCase& c, std::ostream* os)
{
    *os << c.name;
}

class BossTotalMoney : public ::testing::TestWithParam<TotalCase>, protected BossFixture {
protected:
    void SetUp() override { OpenStore(); }
    void TearDown() override { CloseStore(); }
};

TEST_P(BossTotalMoney, CountsGoodsStocksAndCash)
{
    const TotalCase& c = GetParam();
    NewLife();
    // Set after NewLife, because Reset would overwrite the cash.
    Boss::Instance().mMoney = c.cash;
    StoreManager& store = StoreManager::Instance();
    // Rows go straight into the list instead of through AddStore, so the holding has exactly the
    // numbers of the case, extreme ones included.
    for (const Goods& g : c.held)
        store.mChiYouList.push_back(std::make_shared<StoreItem>(StoreItem{g.type, g.price, g.number}));
    for (const Goods& g : c.market)
        store.MarketItemList.push_back(std::make_shared<StoreItem>(StoreItem{g.type, g.price, 0}));
    for (const Stock& s : c.stocks) {
        // The stock lines already exist after the reset and are changed in place. at() throws if a
        // case names a type with no line.
        StockItem& line = *StockManager::Instance().StockItemList.at(static_cast<size_t>(s.type));
        line.curPrice = s.curPrice;
        line.price = s.price;
        line.number = s.number;
    }

    EXPECT_EQ(Boss::Instance().GetTotalMoney(), c.total);
}

// Goods on offer count at the market price: 1000 + 10 * 150 = 2500. Goods not on offer fall back
// to their average price: 1000 + 10 * 100 = 2000. In ManyExtremeTermsStillSaturate each product is
// just under 2^62, so a plain 64-bit sum would overflow at the third one; the total has to be
// limited along the way or kept in something wider.
INSTANTIATE_TEST_SUITE_P(
    Boss, BossTotalMoney,
    ::testing::Values(
        TotalCase{"NothingHeldIsCash", 12345, {}, {{0, 999, 0}}, {}, 12345},
        TotalCase{"OfferedGoodsAtMarketPrice", 1000, {{2, 100, 10}}, {{1, 50, 0}, {2, 150, 0}}, {}, 2500},
        TotalCase{"UnofferedGoodsAtAveragePrice", 1000, {{3, 100, 10}}, {{1, 50, 0}, {2, 150, 0}}, {}, 2000},
        TotalCase{"FirstOfferOfATypeCounts", 0, {{2, 1, 4}}, {{2, 10, 0}, {2, 20, 0}}, {}, 40},
        TotalCase{"MixedHoldings", 5, {{0, 7, 2}, {6, 3, 3}}, {{0, 10, 0}}, {}, 5 + 20 + 9},
        TotalCase{"StocksAtCurrentPriceNotPurchasePrice", 100, {}, {}, {{0, 300, 100, 4}, {4, 2, 9, 5}}, 100 + 1200 + 10},
        TotalCase{"NegativeCashIsCounted", -3000, {{1, 100, 10}}, {}, {}, -2000},
        TotalCase{"HugeGoodsSaturateHigh", 0, {{0, 2000000000, 2000000000}}, {}, {}, kMax},
        TotalCase{"HugeStocksSaturateHigh", kMax, {}, {}, {{1, 1000, 1, 1000}}, kMax},
        // Summed wide before saturating: the goods alone pass the int32 range, the cash brings it back.
        TotalCase{"WideSumOffsetByDebt", -2000000000, {{0, 1000000000, 3}}, {}, {}, 1000000000},
        TotalCase{"OversoldStocksSaturateLow", 0, {}, {}, {{2, 10000, 0, -1000000}}, kMin},
        TotalCase{"ManyExtremeTermsStillSaturate", kMax,
                  {{0, kMax, kMax}, {1, kMax, kMax}, {2, kMax, kMax}, {3, kMax, kMax}, {4, kMax, kMax}},
                  {},
                  {{0, kMax, 0, kMax}, {1, kMax, 0, kMax}, {2, kMax, 0, kMax}},
                  kMax}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The same ten units are worth 3000, then 1000, then 200 as the market changes. The total must be
// worked out afresh on each call, and the average price of 100 must stay with the holding for the
// year without an offer.
TEST_F(BossTest, ValuationFollowsTheMarketFromYearToYear)
{
    NewLife();
    Boss& boss = Boss::Instance();
    // With no cash, the total is the value of the goods alone.
    boss.SetMoney(0);
    StoreManager& store = StoreManager::Instance();
    store.AddStore(std::make_shared<StoreItem>(StoreItem{5, 100, 10}));

    store.MarketItemList.push_back(std::make_shared<StoreItem>(StoreItem{5, 300, 0}));
    EXPECT_EQ(boss.GetTotalMoney(), 3000);

    store.MarketItemList.clear(); // next year the kind is not offered
    store.MarketItemList.push_back(std::make_shared<StoreItem>(StoreItem{4, 300, 0}));
    EXPECT_EQ(boss.GetTotalMoney(), 1000);

    store.MarketItemList.clear(); // and the year after it is again, at a new price
    store.MarketItemList.push_back(std::make_shared<StoreItem>(StoreItem{5, 20, 0}));
    EXPECT_EQ(boss.GetTotalMoney(), 200);
}

} // namespace
