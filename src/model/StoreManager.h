#pragma once

#include "platform/services/Context.h"

#include "model/StoreItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velto {

// Keeper of the year's market offer and of the player's warehouse. Every change of the warehouse
// is announced through one change listener, called synchronously inside the changing operation.
class StoreManager {
public:
    using OnStoreValueChanged = std::function<void()>;

    // The single instance of the running game, created with empty lists and then Reset() on first use.
    static StoreManager& Instance()
    {
        // One per running game: its context keeps it. Here, inline: the rules ask for it many
        // times in every simulated year.
        return Context::CurrentGet<StoreManager>([] { return StoreManager(); });
    }

    // The warehouse: at most one entry per goods type, new types appended at the end. Entries are
    // shared so that list rows can keep the live holding across later purchases.
    std::vector<std::shared_ptr<StoreItem>> mChiYouList;
    // This year's market offer, ordered by goods number; the market simulation refills this one
    // list object in place every year.
    std::vector<std::shared_ptr<StoreItem>> MarketItemList;
    // Capacity of the warehouse in units for this life.
    int32_t StoreCapacity = 0;
    // Called once after each Reset, AddStore and successful UpdateStoreCount; may be empty. Reset
    // does not clear it. The listener may replace itself while being called.
    OnStoreValueChanged OnStoreValueChangedListener;

    // New life: capacity back to its start (100 + "cangkuNum", read now), both lists emptied;
    // notifies.
    void Reset();
    // The warehouse list itself, live.
    std::vector<std::shared_ptr<StoreItem>>& GetStoreList();
    // Number of goods types held.
    int32_t GetStoreTypeCount() const;
    // Units held over all types.
    int32_t GetUsedStoreCapacity() const;
    // Capacity left, never below 0.
    int32_t GetFreeStoreCapacity() const;
    // The capacity this life can be raised to: 200 + "cangkuNum", the key read on every call.
    int32_t GetMaxStoreCapacity() const;
    // The first market entry of that goods type, or nullptr.
    std::shared_ptr<StoreItem> FindStoreItemInMarket(int32_t type) const;
    // The same entry, looked at without being shared: for sums that read the market many times a
    // year (total assets). Valid until the market list changes.
    const StoreItem* PeekMarketOffer(int32_t type) const;
    // The market entry that goods of that type sell against this year, or nullptr when they
    // cannot be sold this year.
    std::shared_ptr<StoreItem> IsCanSold(int32_t type) const;
    // Adds a purchase (type, price paid per unit, units bought). A type already held keeps its
    // entry, whose price becomes the average over all its units and the record passed in is not
    // kept; otherwise the record itself is appended and becomes the holding. Notifies.
    void AddStore(std::shared_ptr<StoreItem> store);
    // The same purchase given by its figures: a record is taken only when the type is not held.
    void AddStore(int32_t type, int32_t price, int32_t number);
    // A record for either list, zeroed: one that left a list with nothing else holding it, when
    // there is one, so that a life played again and again allocates nothing for its goods.
    std::shared_ptr<StoreItem> NewRecord();
    // Sets the units held of a type, removing its entry at 0; the average price stays. Does
    // nothing, and does not notify, when the type is not held.
    void UpdateStoreCount(int32_t type, int32_t newCount);

    StoreManager(const StoreManager&) = delete;
    StoreManager& operator=(const StoreManager&) = delete;

private:
    StoreManager();
    StoreItem* FindHeld(int32_t type) const;
    // Keeps a record that leaves a list for NewRecord, unless something else still holds it.
    void Release(std::shared_ptr<StoreItem>&& record);
    std::vector<std::shared_ptr<StoreItem>> mSpare;
    // A purchase added to a holding: the average price over all its units.
    static void Merge(StoreItem& held, int32_t price, int32_t number);
    void Notify();
};

} // namespace velto
