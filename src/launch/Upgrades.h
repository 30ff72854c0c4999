#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// The permanent upgrades sold for diamonds on the start screen: one more working year, more
// starting money, one more warehouse place. Plain rules, used by the start screen and by anything
// that plays lives without a screen.
class Upgrades {
public:
    struct Row {
        int32_t num;               // the argument of the buy button, 1 to 3
        int32_t price;             // in diamonds
        std::string_view key;      // the settings key of the counter
        int32_t step;              // added to the counter per purchase
        std::string_view row;      // the row element under the upgrade panel
        std::string_view suffix;   // after the counter in the row's label
        std::string_view confirm;  // the message after a purchase
    };

    static constexpr std::string_view NOT_ENOUGH_DIAMONDS = "钻石不足，请充值后尝试！";

    // The row of num, or nullptr for a number other than 1, 2 or 3.
    static const Row* Find(int32_t num);
    // "已增加：" followed by the counter in plain digits and the row's suffix.
    static std::string Label(const Row& row, int32_t counter);

    struct Purchase {
        bool bought = false;
        int32_t diamonds = 0; // the balance after the purchase (unchanged when refused)
        int32_t counter = 0;  // the counter after the purchase (unchanged when refused)
    };
    // Buys one step of row with a balance of diamonds: refused when the balance is below the
    // price. Counters saturate at the 32-bit bound rather than wrap.
    static Purchase Buy(const Row& row, int32_t diamonds, int32_t counter);
};

} // namespace velto
