#pragma once

#include <cstdint>

namespace velto {

// One goods kind in the year's market list or in the warehouse.
struct StoreItem {
    // Goods number 0-7 (Constant::MARKET_ITEM_NAME).
    int32_t type = 0;
    // In the market: this year's price. In the warehouse: the average purchase price of the units held.
    int32_t price = 0;
    // In the market: always 0. In the warehouse: the units held.
    int32_t number = 0;
};

} // namespace velto
