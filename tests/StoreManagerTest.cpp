/*
 * Checks the warehouse model: the goods held and their average price, the capacity, the market
 * lookups and the change listener, along with the constant tables and settings keys around it.
 * StoreManager is a singleton, so the fixtures open a fresh settings store and reset it before a
 * test, and drop the listener afterwards. Holdings change through AddStore, UpdateStoreCount and
 * Reset, and a change is followed by one call of the listener. Many checks compare pointers as
 * well as values, because rows and dialogs keep the records they were given and must go on seeing
 * the right ones.
 */
#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "model/StoreManager.h"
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

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Returns a shared record, so a test can keep its own pointer and later see whether the store kept
// that very object or changed it.
std::shared_ptr<StoreItem> Item(int32_t type, int32_t price, int32_t number)
{
    return std::make_shared<StoreItem>(StoreItem{type, price, number});
}

// Types in list order, which is the order in which the kinds were first bought.
std::vector<int32_t> HeldTypes()
{
    std::vector<int32_t> types;
    for (const auto& held : StoreManager::Instance().GetStoreList())
        types.push_back(held->type);
    return types;
}

// A fresh settings store in a private directory, a reset warehouse and a listener that counts.
class StoreFixture {
protected:
    void Open()
    {
        // The settings must be in place before Reset, which works out the starting capacity from
        // them.
        mStore = std::make_unique<test::InstalledStore>();
        StoreManager::Instance().OnStoreValueChangedListener = nullptr;
        StoreManager::Instance().Reset();
    }

    void Close()
    {
        // The counting listener captures this fixture, while the singleton lives on, so it is
        // cleared before the fixture goes away.
        StoreManager::Instance().OnStoreValueChangedListener = nullptr;
        mStore.reset();
    }

    void CountNotifications()
    {
        // Call this after a test has set up its goods: the count then covers only the changes
        // under test.
        mNotified = 0;
        StoreManager::Instance().OnStoreValueChangedListener = [this] { ++mNotified; };
    }

    std::unique_ptr<test::InstalledStore> mStore;
    int mNotified = 0;
};

// StoreFixture is no gtest class itself, so that plain tests like these and the parameterised ones
// below can share it.
class StoreManagerTest : public ::testing::Test, protected StoreFixture {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

// ---- Constants -------------------------------------------------------------------------------

TEST(StoreConstant, GoodsTableAndIcons)
{
    const char* names[] = {"比特币", "公交车", "金矿石", "土鸡", "智能机", "袜子", "雨伞", "珠宝"};
    ASSERT_EQ(Constant::MARKET_ITEM_NAME.size(), 8u);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Constant::MARKET_ITEM_NAME[static_cast<size_t>(i)], names[i]);
        EXPECT_EQ(Constant::GetMarketItemIconPath(i), std::string("Sprites/") + names[i]);
    }
    EXPECT_EQ(Constant::GetMarketItemIconPath(-1), "");
    EXPECT_EQ(Constant::GetMarketItemIconPath(8), "");
    EXPECT_EQ(Constant::GetIconPath("Stock/Stock3"), "Sprites/Stock/Stock3");
}

TEST(StoreConstant, RechargeOffersPairUp)
{
    // The two tables are paired by index alone. An entry added to or moved in only one of them
    // would shift the amounts against the offers.
    ASSERT_EQ(Constant::PRODUCT_LIST_ITEM.size(), Constant::PRODUCT_DIAMAND_VALUE.size());
    const std::pair<const char*, int32_t> offers[] = {
        {"com.qarn.velto.money6", 60},     {"com.qarn.velto.money30", 315},
        {"com.qarn.velto.money68", 740},   {"com.qarn.velto.money128", 1460},
        {"com.qarn.velto.money258", 2980}, {"com.qarn.velto.money648", 7480},
    };
    ASSERT_EQ(Constant::PRODUCT_LIST_ITEM.size(), std::size(offers));
    for (size_t i = 0; i < std::size(offers); ++i) {
        EXPECT_EQ(Constant::PRODUCT_LIST_ITEM[i], offers[i].first) << i;
        EXPECT_EQ(Constant::PRODUCT_DIAMAND_VALUE[i], offers[i].second) << i;
    }
}

// The number is appended as it is, without padding, so 12 gives two digits.
TEST(StoreSettingsKeys, TalentKeysAreBuiltFromTheNumber)
{
    EXPECT_EQ(SettingsKeys::Tianfu(0), "tianfu0");
    EXPECT_EQ(SettingsKeys::Tianfu(5), "tianfu5");
    EXPECT_EQ(SettingsKeys::Tianfu(12), "tianfu12");
}

// ---- AddStore --------------------------------------------------------------------------------

struct AverageCase {
    const char* name;
    // What is held first, then what is added; the line below is the holding that results.
    int32_t heldPrice, heldNumber, addPrice, addNumber;
    int32_t price, number;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const AverageCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoreAddStore : public ::testing::TestWithParam<AverageCase>, protected StoreFixture {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

TEST_P(StoreAddStore, AveragesIntoTheLiveHolding)
{
    const AverageCase& c = GetParam();
    StoreManager& store = StoreManager::Instance();
    const auto first = Item(3, c.heldPrice, c.heldNumber);
    store.AddStore(first);
    // Starts counting after the first purchase, so that the one notification expected belongs to
    // the second.
    CountNotifications();

    const auto second = Item(3, c.addPrice, c.addNumber);
    store.AddStore(second);

    ASSERT_EQ(store.GetStoreTypeCount(), 1);
    // Rows keep the entry they were built from, so the holding must stay the same object.
    EXPECT_EQ(store.GetStoreList()[0], first);
    // The new average is written into the first record, where a row that holds it will find it.
    EXPECT_EQ(first->price, c.price);
    EXPECT_EQ(first->number, c.number);
    EXPECT_EQ(second->price, c.addPrice) << "the added record is not touched";
    EXPECT_EQ(mNotified, 1);
}

// The new price is the summed cost over the summed count, truncated: 10 at 100 and 5 at 130 cost
// 1650, and 1650 / 15 is 110; 401 / 4 gives 100. The cost needs a type wider than int32_t, as two
// lots of 2 at kMax show. The count stops at kMax instead of wrapping. A count that comes to 0
// gives price 0 rather than a division by zero, and the entry stays in the list.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreAddStore,
    ::testing::Values(
        AverageCase{"EvenAverage", 100, 10, 130, 5, 110, 15},
        AverageCase{"AverageTruncates", 100, 3, 101, 1, 100, 4},
        AverageCase{"CheaperPurchaseLowersAverage", 90, 1, 10, 3, 30, 4},
        AverageCase{"CostSummedWide", kMax, 2, kMax, 2, kMax, 4},
        AverageCase{"CountSaturates", 1, kMax, 1, 1, 1, kMax},
        AverageCase{"ZeroNewCountGivesZeroPrice", 100, 5, 50, -5, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoreManagerTest, NewKindsAppendTheRecordItself)
{
    StoreManager& store = StoreManager::Instance();
    CountNotifications();
    const auto bitcoin = Item(0, 10, 1);
    const auto socks = Item(5, 20, 2);
    store.AddStore(socks);
    store.AddStore(bitcoin);
    // A kind already held is merged: socks go from 2 to 5 and keep their place, and this record
    // does not enter the list. With one bitcoin that makes 6 units used.
    store.AddStore(Item(5, 20, 3));

    EXPECT_EQ(HeldTypes(), (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(store.GetStoreList()[0], socks);
    EXPECT_EQ(store.GetStoreList()[1], bitcoin);
    EXPECT_EQ(socks->number, 5);
    EXPECT_EQ(store.GetUsedStoreCapacity(), 6);
    EXPECT_EQ(mNotified, 3);
}

TEST_F(StoreManagerTest, ListenerSeesTheChangeAlreadyMade)
{
    StoreManager& store = StoreManager::Instance();
    std::vector<int32_t> usedSeen;
    // Reads the store from inside the call. If the listener ran before the change, the list would
    // lag one step behind and begin with 0.
    store.OnStoreValueChangedListener = [&] { usedSeen.push_back(store.GetUsedStoreCapacity()); };

    store.AddStore(Item(1, 10, 4));
    store.UpdateStoreCount(1, 1);
    store.UpdateStoreCount(1, 0);
    store.AddStore(Item(2, 10, 7));
    store.Reset();

    // UpdateStoreCount sets the count rather than subtracting: 4 units become 1, then 0. Reset
    // notifies too, which gives the last 0.
    EXPECT_EQ(usedSeen, (std::vector<int32_t>{4, 1, 0, 7, 0}));
}

TEST_F(StoreManagerTest, ListenerMayClearItselfWhileCalled)
{
    StoreManager& store = StoreManager::Instance();
    int calls = 0;
    std::string captured = "keeps the closure's state alive while it runs";
    // Clearing the listener destroys the closure the store keeps, yet the body goes on to use its
    // captures. The store must therefore run it through a copy that lives until the call ends. The
    // second AddStore then finds no listener, so the count stays at 1.
    store.OnStoreValueChangedListener = [&store, &calls, captured] {
        store.OnStoreValueChangedListener = nullptr;
        ++calls;
        EXPECT_FALSE(captured.empty());
    };
    store.AddStore(Item(1, 10, 1));
    store.AddStore(Item(1, 10, 1));
    EXPECT_EQ(calls, 1);
}

// ---- UpdateStoreCount ------------------------------------------------------------------------

struct UpdateCase {
    const char* name;
    int32_t type, newCount;
    std::vector<int32_t> typesLeft;
    // Empty when the case removes type 1 from the list, and then the checks on its record are
    // skipped.
    std::optional<int32_t> number1; // units of type 1 left, when still held
    int notifications;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoreUpdateCount : public ::testing::TestWithParam<UpdateCase>, protected StoreFixture {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

TEST_P(StoreUpdateCount, SetsRemovesOrIgnores)
{
    const UpdateCase& c = GetParam();
    StoreManager& store = StoreManager::Instance();
    store.AddStore(Item(1, 100, 10));
    store.AddStore(Item(1, 130, 5)); // 15 at 110
    store.AddStore(Item(4, 50, 3));
    // Holds the record itself, so the test can tell a count changed in place from an entry that
    // was replaced.
    const auto type1 = store.GetStoreList()[0];
    CountNotifications();

    store.UpdateStoreCount(c.type, c.newCount);

    EXPECT_EQ(HeldTypes(), c.typesLeft);
    if (c.number1) {
        // Type 1 was bought first, so while it is held it stays at index 0.
        EXPECT_EQ(store.GetStoreList()[0], type1);
        EXPECT_EQ(type1->number, *c.number1);
        EXPECT_EQ(type1->price, 110) << "a sale never changes the average price";
    }
    EXPECT_EQ(mNotified, c.notifications);
}

// A count of 0 removes the entry and the others close up. A type that is not held is ignored even
// with a count of 9: no entry is made and the listener is not called.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreUpdateCount,
    ::testing::Values(
        UpdateCase{"PartialSaleKeepsEntry", 1, 4, {1, 4}, 4, 1},
        UpdateCase{"FullSaleRemovesEntry", 1, 0, {4}, {}, 1},
        UpdateCase{"FullSaleOfLastEntry", 4, 0, {1}, 15, 1},
        UpdateCase{"UnknownTypeIgnored", 6, 0, {1, 4}, 15, 0},
        UpdateCase{"UnknownTypeWithCountIgnored", 2, 9, {1, 4}, 15, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoreManagerTest, KindSoldOutCanBeBoughtAgainAtANewAverage)
{
    StoreManager& store = StoreManager::Instance();
    store.AddStore(Item(7, 500, 2));
    store.AddStore(Item(3, 10, 1));
    store.UpdateStoreCount(7, 0);
    store.AddStore(Item(7, 40, 1));

    // The kind comes back at the end of the list, and its average starts again at 40; the two
    // units once bought at 500 no longer weigh in.
    EXPECT_EQ(HeldTypes(), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(store.GetStoreList()[1]->price, 40);
}

// ---- Capacity --------------------------------------------------------------------------------

struct CapacityCase {
    // Empty means the key is not written at all.
    std::optional<int32_t> cangkuNum;
    int32_t start, max;
};

TEST_F(StoreManagerTest, CapacityFollowsBoughtWarehousePlaces)
{
    // The setting is added to both the starting 100 and the maximum of 200, after being held
    // between 0 and kMax / 10, so neither sum can overflow. The absent case must stay first, since
    // the loop never removes a key once it is written.
    const CapacityCase cases[] = {
        {{}, 100, 200},
        {0, 100, 200},
        {5, 105, 205},
        // More room than diamonds could ever buy (10 each) is read as the most they could.
        {kMax, 100 + kMax / 10, 200 + kMax / 10},
        {-5, 100, 200},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.cangkuNum ? std::to_string(*c.cangkuNum) : "absent");
        if (c.cangkuNum)
            Settings::SetInt(SettingsKeys::CANGKU_NUM, *c.cangkuNum);
        StoreManager& store = StoreManager::Instance();
        // StoreCapacity takes the setting in only at Reset, so the key has to be written before
        // this.
        store.Reset();
        EXPECT_EQ(store.StoreCapacity, c.start);
        EXPECT_EQ(store.GetMaxStoreCapacity(), c.max);
        EXPECT_EQ(store.GetFreeStoreCapacity(), c.start);
    }
}

TEST_F(StoreManagerTest, MaxReadsTheKeyAfreshCurrentOnlyAtReset)
{
    Settings::SetInt(SettingsKeys::CANGKU_NUM, 5);
    StoreManager& store = StoreManager::Instance();
    store.Reset();
    // Added straight to the current capacity, 105 + 50 = 155; the settings key knows nothing of
    // it.
    store.StoreCapacity += 50; // capacity bought during the life

    Settings::SetInt(SettingsKeys::CANGKU_NUM, 8);
    // The maximum follows the new key at once, 200 + 8, while the current capacity stays at 155
    // until the next Reset makes it 100 + 8.
    EXPECT_EQ(store.GetMaxStoreCapacity(), 208);
    EXPECT_EQ(store.StoreCapacity, 155);

    store.Reset();
    EXPECT_EQ(store.StoreCapacity, 108) << "bought capacity is lost with the life";
}

TEST_F(StoreManagerTest, FreeCapacityIsNeverNegative)
{
    struct Case {
        int32_t capacity;
        std::vector<int32_t> units;
        int32_t used, free;
    };
    // Free room is capacity less the units used, but at least 0: 60 + 41 overfills 100 by one and
    // gives 0, not -1. AddStore does not enforce the capacity, which is what lets a case go beyond
    // it.
    const Case cases[] = {
        {100, {}, 0, 100},
        {100, {30, 70}, 100, 0},
        {100, {60, 41}, 101, 0},
        {105, {5}, 5, 100},
        {10, {kMax, kMax}, kMax, 0}, // used units saturate, free stays 0
        {-5, {}, 0, 0},
    };
    StoreManager& store = StoreManager::Instance();
    for (const Case& c : cases) {
        store.Reset();
        // Must follow Reset, which would overwrite it.
        store.StoreCapacity = c.capacity;
        // Each entry gets a type of its own, so that the units add up across separate holdings and
        // are not merged into one.
        int32_t type = 0;
        for (int32_t units : c.units)
            store.AddStore(Item(type++, 1, units));
        SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", used " << c.used);
        EXPECT_EQ(store.GetUsedStoreCapacity(), c.used);
        EXPECT_EQ(store.GetFreeStoreCapacity(), c.free);
    }
}

// ---- Market lookups and reset ----------------------------------------------------------------

TEST_F(StoreManagerTest, MarketLookupFindsTheFirstOfferOfAType)
{
    StoreManager& store = StoreManager::Instance();
    const auto gold = Item(2, 300, 0);
    const auto goldAgain = Item(2, 999, 0);
    // The null entry stands before the gold, so a lookup for type 2 has to step over it. The
    // second gold offer shows that the search stops at the first match.
    store.MarketItemList = {Item(0, 10, 0), nullptr, gold, goldAgain};

    const struct {
        int32_t type;
        std::shared_ptr<StoreItem> expected;
    } cases[] = {{2, gold}, {0, store.MarketItemList[0]}, {1, nullptr}, {8, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Compares pointers, so the offer found must be the record in the list and not a copy. The
        // three lookups have to agree; PeekMarketOffer gives a plain pointer that shares no
        // ownership.
        EXPECT_EQ(store.FindStoreItemInMarket(c.type), c.expected);
        EXPECT_EQ(store.IsCanSold(c.type), c.expected);
        EXPECT_EQ(store.PeekMarketOffer(c.type), c.expected.get());
    }
}

TEST_F(StoreManagerTest, HoldingsDoNotMakeAKindSellable)
{
    StoreManager& store = StoreManager::Instance();
    store.AddStore(Item(4, 100, 3));
    store.MarketItemList = {Item(3, 10, 0)};
    // Selling needs an offer in today's market, whatever the warehouse holds: type 4 is held but
    // not offered.
    EXPECT_EQ(store.IsCanSold(4), nullptr);
}

TEST_F(StoreManagerTest, ARecordSomeoneStillHoldsIsNeverTakenForANewOne)
{
    // A holding sold out, or left by a new life, is kept for the next record only when nothing
    // else holds it: a row or dialog that still shows it goes on reading what it showed.
    StoreManager& store = StoreManager::Instance();
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "a new life" : "sold out");
        // Clears the holdings and the market left by the round before.
        store.Reset();
        store.AddStore(3, 40, 2);
        store.AddStore(6, 70, 1);
        // This second owner is the point of the test: it stands for a row or dialog that still
        // shows the record, and so keeps it from being used again.
        const std::shared_ptr<StoreItem> shown = store.GetStoreList()[0];
        if (byReset)
            store.Reset();
        else
            store.UpdateStoreCount(3, 0);
        // After a Reset the type is already gone and the call is ignored; in the other round it
        // frees a record that may be used again.
        store.UpdateStoreCount(6, 0); // this one nothing holds
        // The arguments are type, price and number. Three new records are asked for from here on,
        // more than the one left without an owner, so a store that also reused the shown one would
        // be caught.
        store.AddStore(5, 11, 4);
        store.AddStore(1, 22, 5);
        store.MarketItemList.push_back(store.NewRecord());

        EXPECT_EQ(shown->type, 3);
        EXPECT_EQ(shown->price, 40);
        // Selling out writes 0 into the record before dropping it, while Reset drops it with its
        // count of 2 untouched.
        EXPECT_EQ(shown->number, byReset ? 2 : 0);
        EXPECT_EQ(HeldTypes(), (std::vector<int32_t>{5, 1}));
        for (const auto& record : {store.GetStoreList()[0], store.GetStoreList()[1], store.MarketItemList[0]})
            EXPECT_NE(record, shown);
        EXPECT_EQ(store.GetStoreList()[1]->price, 22);
        EXPECT_EQ(store.GetStoreList()[1]->number, 5);
        // A record used before must not carry its old type, price or count into the market.
        EXPECT_EQ(store.MarketItemList[0]->type, 0) << "a record comes zeroed";
        EXPECT_EQ(store.MarketItemList[0]->price, 0);
        EXPECT_EQ(store.MarketItemList[0]->number, 0);
    }
}

TEST_F(StoreManagerTest, ResetStartsAnEmptyLifeAndKeepsTheListener)
{
    StoreManager& store = StoreManager::Instance();
    store.AddStore(Item(1, 10, 3));
    store.MarketItemList.push_back(Item(1, 10, 0));
    store.StoreCapacity = 180;
    // The list must be emptied in place, so that a pointer to it stays good across lives.
    const auto* marketList = &store.MarketItemList;
    CountNotifications();

    store.Reset();
    EXPECT_TRUE(store.GetStoreList().empty());
    EXPECT_TRUE(store.MarketItemList.empty());
    EXPECT_EQ(&store.MarketItemList, marketList);
    // The setting is absent from the fresh store, so nothing is added to the minimum.
    EXPECT_EQ(store.StoreCapacity, Constant::MIN_STORE_CAPACITY);
    // One call for the whole Reset, although holdings, market and capacity all change.
    EXPECT_EQ(mNotified, 1);

    store.AddStore(Item(2, 10, 1));
    EXPECT_EQ(mNotified, 2) << "Reset does not clear the listener";
}

} // namespace
