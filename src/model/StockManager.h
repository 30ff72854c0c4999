#pragma once

#include "platform/services/Context.h"

#include "model/StockItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velto {

// Keeper of the five stock lines: their current prices, which move once a year, and the shares
// held with their average purchase price. Trades pay from and into the ledger's cash.
class StockManager {
public:
    // The single instance of the running game, created with Reset() on first use.
    static StockManager& Instance()
    {
        // One per running game: its context keeps it. Here, inline: the rules ask for it many
        // times in every simulated year.
        return Context::CurrentGet<StockManager>([] { return StockManager(); });
    }

    // The five stock lines in stock-number order, live.
    std::vector<std::shared_ptr<StockItem>> StockItemList;

    // New life: five fresh lines at their base prices, no shares held, then one NextYear(), so a
    // life never starts at the bare base prices.
    void Reset();
    // Moves every current price, in stock-number order, to a random 0.2 to 2.0 times itself. A price
    // of 0 stays 0.
    void NextYear();
    // Buys number shares of stock type at its current price, paid from the cash without checking
    // it. Does nothing for a type that is not in the list.
    void Buy(int32_t type, int32_t number);
    // Sells number shares of stock type at its current price without checking the shares held.
    // Does nothing for a type that is not in the list.
    void Sell(int32_t type, int32_t number);

    StockManager(const StockManager&) = delete;
    StockManager& operator=(const StockManager&) = delete;

    static constexpr int32_t MAX_STOCK_COUNT = 5;
    // Each stock's price before the first move of a life.
    static constexpr std::array<int32_t, MAX_STOCK_COUNT> BASE_PRICE = {2200, 900, 5700, 1300, 9800};

private:
    StockManager();
    StockItem* Line(int32_t type) const;
};

} // namespace velto
