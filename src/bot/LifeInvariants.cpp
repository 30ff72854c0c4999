#include "bot/LifeInvariants.h"

#include "game/YearCycle.h"
#include "lifestyle/Dating.h"
#include "model/Boss.h"
#include "model/Constant.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"

namespace velto {

namespace {

std::string Said(const char* what, int64_t value)
{
    return std::string(what) + " is " + std::to_string(value);
}

} // namespace

std::string LifeInvariants::Check(const YearCycle& life, const Dating& dating, int32_t capacityCeiling)
{
    const Boss& boss = Boss::Instance();
    if (boss.mMoney < 0)
        return Said("cash", boss.mMoney);
    if (boss.GetTotalMoney() < 0)
        return Said("total assets", boss.GetTotalMoney());
    if (boss.mMeiliValue < 0)
        return Said("charm", boss.mMeiliValue);
    for (int32_t count : boss.mYongyou)
        if (count < 0)
            return Said("a lifestyle count", count);

    StoreManager& store = StoreManager::Instance();
    if (store.GetStoreTypeCount() > Constant::MAX_STORE_TYPE)
        return Said("the number of goods kinds held", store.GetStoreTypeCount());
    int64_t used = 0;
    for (const auto& held : store.mChiYouList) {
        if (held->number < 1)
            return Said("a holding's units", held->number);
        if (held->price < 0)
            return Said("a holding's average price", held->price);
        used += held->number;
    }
    if (used > store.StoreCapacity)
        return "the warehouse holds " + std::to_string(used) + " units in a capacity of " + std::to_string(store.StoreCapacity);
    // The ceiling is read as trading reads it, afresh (another process may have raised
    // "cangkuNum" since the life began); the life's first reading spares that read almost always.
    if (store.StoreCapacity > capacityCeiling && store.StoreCapacity > store.GetMaxStoreCapacity())
        return "the capacity " + std::to_string(store.StoreCapacity) + " is above its ceiling " + std::to_string(store.GetMaxStoreCapacity());
    if (store.MarketItemList.size() != static_cast<size_t>(Constant::MAX_STORE_TYPE) && life.ageNum >= 20)
        return Said("the number of market offers", static_cast<int64_t>(store.MarketItemList.size()));

    for (const auto& line : StockManager::Instance().StockItemList) {
        if (line->curPrice < 0)
            return Said("a stock price", line->curPrice);
        if (line->number < 0)
            return Said("the shares held of a stock", line->number);
        if (line->price < 0)
            return Said("a stock's average price", line->price);
    }

    for (int32_t favour : dating.hanganValue)
        if (favour < 0 || favour > Dating::MAX_FAVOUR)
            return Said("a secretary's favour", favour);
    // The dating menu's working copies are what it writes to the store.
    for (size_t k = 0; k < dating.tianfu.size(); ++k) {
        const int32_t level = dating.tianfu[k];
        if (level < 0 || level > Dating::tianfulimit[k])
            return "talent " + std::to_string(k) + " stands at " + std::to_string(level);
    }
    if (life.ageNum < 19 || life.ageNum > life.ageMax)
        return "the age " + std::to_string(life.ageNum) + " is outside the life's 20 to " + std::to_string(life.ageMax);
    return std::string();
}

} // namespace velto
