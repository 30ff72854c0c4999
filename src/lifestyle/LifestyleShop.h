#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

class Boss;

// The rules of the consumption menu: four categories (pages) of five lifestyle goods each. Buying
// one costs its charm value times the price of a charm point at its position, less the category's
// talent discount, and gives its charm and one more owned thing of the category. Plain code, so
// the balance bot buys through the same rules as the screen.
class LifestyleShop {
public:
    static constexpr int32_t PAGE_COUNT = 4;
    static constexpr int32_t ITEM_COUNT = 5;

    // Item names by page (0 travel, 1 cars, 2 housing, 3 luxury) and position.
    static const std::array<std::array<std::string_view, ITEM_COUNT>, PAGE_COUNT> infoView;
    // The charm an item gives, which is also the first factor of its price.
    static constexpr std::array<std::array<int32_t, ITEM_COUNT>, PAGE_COUNT> infoNum = {{
        {1, 5, 10, 20, 50},
        {20, 50, 100, 200, 500},
        {100, 200, 500, 1000, 2500},
        {50, 100, 120, 200, 250},
    }};
    // The price of one charm point by position, the same on every page: higher items buy charm
    // more cheaply.
    static constexpr std::array<int32_t, ITEM_COUNT> unitPrice = {10000, 9500, 9000, 8000, 7000};
    // Entry j is the page of the talent-order category j (travel, luxury, cars, housing).
    static constexpr std::array<int32_t, PAGE_COUNT> siteChange = {0, 3, 1, 2};
    // The purchase dialog's title of each page.
    static const std::array<std::string_view, PAGE_COUNT> TITLE;
    // The element name of each page's tab, which is also the name of its icons.
    static const std::array<std::string_view, PAGE_COUNT> TAB;

    // The four price talents in talent order, read from the settings store now ("tianfu1" to
    // "tianfu4").
    static std::array<int32_t, PAGE_COUNT> ReadDiscounts();
    // The discount in percent that applies to page, from the talents in talent order.
    static int32_t DiscountOfPage(const std::array<int32_t, PAGE_COUNT>& yuehuiZhekou, int32_t page);
    // infoNum × unitPrice × (100 − discount) / 100; 0 for a page or item outside the tables.
    static int32_t Price(int32_t page, int32_t item, int32_t discount);
    // The purchase dialog's three lines: the name, the cost, the charm gain in the charm colour.
    static std::string DialogText(int32_t page, int32_t item, int32_t discount);
    // The line under an item's name in the list: the cost and the charm gain, as the dialog words
    // them, on one line ("消费：10000  <color=#45b4bf>魅力值+1</color>").
    static std::string RowText(int32_t page, int32_t item, int32_t discount);
    // Pays for the item and gives its charm and one more owned thing of the page. false, with
    // nothing changed, when the cash does not cover the price (or the item is not in the tables).
    static bool Buy(Boss& boss, int32_t page, int32_t item, int32_t discount);
};

} // namespace velto
