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

// Whether every rule below holds, found in one pass with few branches: after almost every move
// all of them do, and only then is the total assets' sum worth its cost.
bool AllHold(const YearCycle& life, const Dating& dating, int32_t capacityCeiling)
{
    const Boss& boss = Boss::Instance();
    // Sign bits gathered: the whole is negative when any one of them is.
    int32_t signs = boss.mMoney | boss.mMeiliValue;
    for (int32_t count : boss.mYongyou)
        signs |= count;
    bool broken = false;

    StoreManager& store = StoreManager::Instance();
    broken |= store.GetStoreTypeCount() > Constant::MAX_STORE_TYPE;
    int64_t used = 0;
    for (const auto& held : store.mChiYouList) {
        broken |= held->number < 1;
        signs |= held->price;
        used += held->number;
    }
    broken |= used > store.StoreCapacity;
    broken |= store.MarketItemList.size() != static_cast<size_t>(Constant::MAX_STORE_TYPE) && life.ageNum >= 20;
    for (const auto& line : StockManager::Instance().StockItemList)
        signs |= line->curPrice | line->number | line->price;

    for (int32_t favour : dating.hanganValue)
        broken |= static_cast<uint32_t>(favour) > static_cast<uint32_t>(Dating::MAX_FAVOUR);
    for (size_t k = 0; k < dating.tianfu.size(); ++k)
        broken |= static_cast<uint32_t>(dating.tianfu[k]) > static_cast<uint32_t>(Dating::tianfulimit[k]);
    broken |= life.ageNum < 19 || life.ageNum > life.ageMax;
    if (broken || signs < 0)
        return false;
    if (store.StoreCapacity > capacityCeiling && store.StoreCapacity > store.GetMaxStoreCapacity())
        return false;
    return boss.GetTotalMoney() >= 0;
}

// The first rule broken, in the order the rules are told, with its figures; "" when none is.
std::string FirstBroken(const YearCycle& life, const Dating& dating, int32_t capacityCeiling)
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

} // namespace

std::string LifeInvariants::Check(const YearCycle& life, const Dating& dating, int32_t capacityCeiling)
{
    if (AllHold(life, dating, capacityCeiling))
        return std::string();
    return FirstBroken(life, dating, capacityCeiling);
}

} // namespace velto
