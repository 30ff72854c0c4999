/*
 * Keeps the market's offers and the goods held, with purchases of one kind merged into a single
 * record at an average price. AddStore and UpdateStoreCount find the kind by type, change the list
 * and call Notify last, so the listener sees the finished state. Records leaving a list pass
 * through Release into mSpare, where NewRecord looks before allocating. Capacity is only reported:
 * AddStore does not compare the number with the free room, so that check is the caller's.
 */
#include "model/StoreManager.h"

#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "platform/services/Context.h"
#include "platform/services/Money.h"
#include "platform/services/Settings.h"

#include <algorithm>

#include <memory>

namespace velto {

StoreManager::StoreManager()
{
    Reset();
}

void StoreManager::Reset()
{
    // The bought extra is read here, so room bought later changes StoreCapacity only at the next
    // reset: 100 plus 30 bought gives 130.
    StoreCapacity = Money::Add(Constant::MIN_STORE_CAPACITY, Settings::GetInt(SettingsKeys::CANGKU_NUM, 0));
    for (auto* list : {&MarketItemList, &mChiYouList}) {
        for (auto& record : *list)
            Release(std::move(record));
        list->clear();
    }
    Notify();
}

std::vector<std::shared_ptr<StoreItem>>& StoreManager::GetStoreList()
{
    return mChiYouList;
}

int32_t StoreManager::GetStoreTypeCount() const
{
    return static_cast<int32_t>(mChiYouList.size());
}

int32_t StoreManager::GetUsedStoreCapacity() const
{
    int64_t used = 0;
    for (const auto& held : mChiYouList)
        used += held->number;
    return Money::Clamp(used);
}

int32_t StoreManager::GetFreeStoreCapacity() const
{
    // Holding more than the capacity reports no room instead of a negative number: 100 - 120 gives
    // 0.
    const int64_t free = int64_t{StoreCapacity} - GetUsedStoreCapacity();
    return free > 0 ? Money::Clamp(free) : 0;
}

int32_t StoreManager::GetMaxStoreCapacity() const
{
    return Money::Add(Constant::MAX_STORE_CAPACITY, Settings::GetInt(SettingsKeys::CANGKU_NUM, 0));
}

std::shared_ptr<StoreItem> StoreManager::FindStoreItemInMarket(int32_t type) const
{
    for (const auto& offer : MarketItemList) {
        if (offer && offer->type == type)
            return offer;
    }
    return nullptr;
}

const StoreItem* StoreManager::PeekMarketOffer(int32_t type) const
{
    // Every offer is looked at, from the last, and one of the type taken without a branch, so the
    // first of them is what remains: where a kind stands in the list is as random as the market,
    // and total assets look several times a year.
    const StoreItem* found = nullptr;
    // Going backwards leaves the same offer that FindStoreItemInMarket returns. The bare pointer
    // does not keep the record alive, so it must not be held across a change of the list.
    for (auto offer = MarketItemList.rbegin(); offer != MarketItemList.rend(); ++offer) {
        const StoreItem* o = offer->get();
        if (!o)
            continue;
        found = o->type == type ? o : found;
    }
    return found;
}

std::shared_ptr<StoreItem> StoreManager::IsCanSold(int32_t type) const
{
    // The offer itself is the answer: null means the market does not take this kind now.
    return FindStoreItemInMarket(type);
}

void StoreManager::AddStore(std::shared_ptr<StoreItem> store)
{
    if (!store)
        return;
    // For a kind already held the record passed in is only read; otherwise the list keeps that
    // very record, shared with anyone still pointing to it.
    if (StoreItem* held = FindHeld(store->type))
        Merge(*held, store->price, store->number);
    else
        mChiYouList.push_back(std::move(store));
    Notify();
}

void StoreManager::AddStore(int32_t type, int32_t price, int32_t number)
{
    if (StoreItem* held = FindHeld(type)) {
        Merge(*held, price, number);
    } else {
        auto record = NewRecord();
        *record = StoreItem {type, price, number};
        mChiYouList.push_back(std::move(record));
    }
    Notify();
}

std::shared_ptr<StoreItem> StoreManager::NewRecord()
{
    if (mSpare.empty())
        return std::make_shared<StoreItem>();
    auto record = std::move(mSpare.back());
    mSpare.pop_back();
    *record = StoreItem {};
    return record;
}

void StoreManager::Release(std::shared_ptr<StoreItem>&& record)
{
    // A few are enough: a life holds five kinds and the market offers five.
    constexpr size_t SPARE_RECORDS = 16;
    // Only a record with no other holder is kept for reuse, since refilling a shared one would
    // change it under its holder.
    if (record && record.use_count() == 1 && mSpare.size() < SPARE_RECORDS)
        mSpare.push_back(std::move(record));
    record.reset();
}

void StoreManager::Merge(StoreItem& held, int32_t price, int32_t number)
{
    // The average is weighted by units and truncated: 10 held at 100 plus 5 at 130 is 1650 / 15 =
    // 110. A new count of 0 skips the division.
    const int64_t totalCost = int64_t{held.price} * held.number + int64_t{price} * number;
    const int64_t newCount = int64_t{held.number} + number;
    held.price = newCount == 0 ? 0 : Money::Clamp(totalCost / newCount);
    held.number = Money::Clamp(newCount);
}

void StoreManager::UpdateStoreCount(int32_t type, int32_t newCount)
{
    const auto it = std::find_if(mChiYouList.begin(), mChiYouList.end(),
                                 [type](const auto& held) { return held->type == type; });
    if (it == mChiYouList.end())
        return;
    (*it)->number = newCount;
    // A kind sold out leaves the list, so buying it again starts a new average; a partial sale
    // keeps the old one.
    if (newCount == 0) {
        // Moved out before erase, which would otherwise destroy the record instead of letting it
        // be reused.
        Release(std::move(*it));
        mChiYouList.erase(it);
    }
    Notify();
}

StoreItem* StoreManager::FindHeld(int32_t type) const
{
    for (const auto& held : mChiYouList) {
        if (held->type == type)
            return held.get();
    }
    return nullptr;
}

void StoreManager::Notify()
{
    if (!OnStoreValueChangedListener)
        return;
    // Called through a copy, so a listener that replaces or clears itself stays alive until it returns.
    const OnStoreValueChanged listener = OnStoreValueChangedListener;
    listener();
}

} // namespace velto
