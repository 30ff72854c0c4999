#pragma once

#include "model/StockItem.h"
#include "model/StoreItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velto {

// Why an investment row does not open the buy dialog. The checks run in this order and the first
// that fails is the one the player is told.
enum class BuyRefusal {
    None,      // the purchase may start
    Cash,      // the cash does not cover one unit
    StoreFull, // no free unit is left in the warehouse
    Kinds,     // five kinds are held and this is not one of them
};

// The rules of trading goods, warehouse capacity and stocks, read from and applied to the ledger,
// the warehouse and the stock holdings. The trading screens call them; so can anything that plays
// a life without a screen.
class TradeRules {
public:
    // The investment row's checks for buying the goods of offer, in order: cash for one unit at
    // the offer's price, one free warehouse unit, and at most MAX_STORE_TYPE kinds (more of a kind
    // already held is always allowed).
    static BuyRefusal CheckBuy(const StoreItem& offer);
    // What the player reads for a refusal ("" for None).
    static std::string RefusalText(BuyRefusal refusal);
    // The debug log line of a refusal ("" for None).
    static std::string RefusalLog(BuyRefusal refusal);

    // This year's market offer against which goods of the holding's kind sell, or nullptr when the
    // market does not want the kind this year.
    static std::shared_ptr<StoreItem> SaleOffer(const StoreItem& held);
    // The same offer looked at without being shared, for a decision made at once (the balance
    // bot's, every year): valid until the market list changes.
    static const StoreItem* PeekSaleOffer(const StoreItem& held);
    // What the player reads when the market does not want the kind.
    static const std::string NO_DEMAND_TEXT;

    // The most units of offer that cash pays for and the free capacity holds.
    static int32_t BuyLimit(const StoreItem& offer, int32_t cash);
    // The most units of a holding that can be sold: all of them.
    static int32_t SellLimit(const StoreItem& held);
    // The most units of capacity that cash buys at price apiece, up to the ceiling of this life.
    // Cash below price + CAPACITY_RESERVE buys none; above it, every whole unit the cash covers.
    static int32_t CapacityLimit(int32_t cash, int32_t price);
    // The cash a capacity purchase needs beyond the price of one unit before any unit is offered.
    static constexpr int32_t CAPACITY_RESERVE = 1000;

    // Buys count units of offer at its price: the cash goes down, the warehouse takes them (merged
    // into a holding of the kind at the count-weighted average price). A count of 0 does nothing.
    static void Buy(const StoreItem& offer, int32_t count);
    // Sells count units of a holding at marketPrice apiece: the cash goes up, the holding keeps the
    // rest at its average price or goes when none are left. The warehouse announces the change
    // even for a count of 0.
    static void Sell(const StoreItem& held, int32_t marketPrice, int32_t count);
    // Buys count units of warehouse capacity at price apiece, for the rest of this life. A count of
    // 0 does nothing.
    static void BuyCapacity(int32_t price, int32_t count);

    // The most shares of a stock that cash pays for at its current price (0 when the price is 0).
    static int32_t StockBuyLimit(const StockItem& stock, int32_t cash);
    // The most shares of a stock that can be sold: the shares held.
    static int32_t StockSellLimit(const StockItem& stock);
};

} // namespace velto
