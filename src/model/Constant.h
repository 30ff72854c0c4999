#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// The fixed numbers and tables of the economy: the goods, the bounds of trading and the recharge
// offers of the start screen.
class Constant {
public:
    // Goods names by goods number 0-7; a goods' icon is "Sprites/" followed by its name.
    static constexpr std::array<std::string_view, 8> MARKET_ITEM_NAME = {
        "比特币", "公交车", "金矿石", "土鸡", "智能机", "袜子", "雨伞", "珠宝",
    };

    // Goods offered per year; also the most goods kinds the warehouse holds at once.
    static constexpr int32_t MAX_STORE_TYPE = 5;
    // Base starting cash of a life, before the bought extra and the talent bonus.
    static constexpr int32_t MONEY_INIT_VALUE = 10000;
    // Base warehouse capacity at the start of a life, in units.
    static constexpr int32_t MIN_STORE_CAPACITY = 100;
    // Base ceiling up to which capacity can be bought during a life.
    static constexpr int32_t MAX_STORE_CAPACITY = 200;
    // Cash price of one unit of warehouse capacity.
    static constexpr int32_t PRICE_STORE_CAPACITY = 10000;

    // Store product identifiers of the six recharge offers, in offer order.
    static constexpr std::array<std::string_view, 6> PRODUCT_LIST_ITEM = {
        "com.qarn.velto.money6",   "com.qarn.velto.money30",  "com.qarn.velto.money68",
        "com.qarn.velto.money128", "com.qarn.velto.money258", "com.qarn.velto.money648",
    };
    // Diamonds each recharge offer stands for, in the order of PRODUCT_LIST_ITEM.
    static constexpr std::array<int32_t, 6> PRODUCT_DIAMAND_VALUE = {60, 315, 740, 1460, 2980, 7480};

    // Image path of an icon by its name: "Sprites/" followed by the name.
    static std::string GetIconPath(std::string_view name);
    // Image path of the icon of goods number type; empty for a number outside 0-7.
    static std::string GetMarketItemIconPath(int32_t type);
    // Name of goods number type; empty for a number outside 0-7.
    static std::string GetMarketItemName(int32_t type);
};

} // namespace velto
