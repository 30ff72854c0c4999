#pragma once

#include <cstdint>
#include <string>

namespace velto {

// One stock line: its current price and the shares the player holds.
struct StockItem {
    // Stock number 0-4, also its position in the list.
    int32_t type = 0;
    // Image path of the stock's icon, "Sprites/Stock/Stock" followed by the stock number.
    std::string spriteName;
    // Current price of one share.
    int32_t curPrice = 0;
    // Average purchase price of the shares held; 0 when none are held.
    int32_t price = 0;
    // Shares held.
    int32_t number = 0;
};

} // namespace velto
