#pragma once

#include "lifestyle/Dating.h"
#include "lifestyle/LifestyleShop.h"

#include <array>
#include <cstdint>
#include <concepts>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class YearCycle;

// How the balance bot plays its turn of each year, through the very rules the screens call
// (TradeRules, LifestyleShop, Dating). A strategy is a set of habits; each habit is one of the
// player's kinds of move.
class BotStrategy {
public:
    std::string name;
    // What --help says of it.
    std::string description;
    // Goods: sell a holding when the market pays more than its average price and at least the
    // goods' base price; buy goods offered well below their base price, the cheapest first.
    bool tradeGoods = false;
    // Warehouse room: from 500,000 cash on, a tenth of it goes on capacity.
    bool buyCapacity = false;
    // Stocks: buy a stock that fell to half its price of the life's first year, with a tenth of
    // the cash; sell it once it is worth half as much again as it cost.
    bool tradeStocks = false;
    // Lifestyle: a fifth of the cash above a reserve goes on the goods the next secretary asks
    // for (her category up to the count she needs, then charm at the best price per point).
    bool spendLifestyle = false;
    // Dates: the free bonus money of the dating menu, the rate-us unlock when charm is short, and
    // dates with the best secretary who can be chosen until the life's talent is won.
    bool date = false;
    // End of life: five more years for the ad, and two for rating the game.
    bool takeOffers = false;

    // The strategies by name: "idle", "plain", "lifestyle".
    static const std::vector<BotStrategy>& All();
    // The strategy of that name, or nullptr.
    static const BotStrategy* Find(std::string_view name);

    // The player's kinds of move, as the bot counts them (Name says each one).
    enum class Move : uint8_t { SellGoods, BuyGoods, BuyCapacity, SellStock, BuyStock, BonusButton, RateUsUnlock, Date, BuyLifestyle };
    static constexpr size_t MOVE_COUNT = 9;
    // "sell goods", "buy goods" …
    static const char* Name(Move move);

    // What a strategy keeps from the first year of a life (the stock prices it judges by), and
    // the lifestyle shop's prices at the discounts they were worked out for.
    struct LifeMemory {
        std::array<int32_t, 5> firstStockPrice {};
        bool seenFirstYear = false;
        using Discounts = std::array<int32_t, LifestyleShop::PAGE_COUNT>;
        Discounts pricedAt {};
        bool priced = false;
        using Pages = std::array<std::array<int32_t, LifestyleShop::ITEM_COUNT>, LifestyleShop::PAGE_COUNT>;
        Pages prices {};
        // The prices by page and item at these discounts (in talent order), worked out again only
        // when they differ from the last ones.
        const Pages& PricesAt(const Discounts& discounts);
    };
    // Called after every single move, with its kind (the bot checks its invariants there): a callable
    // referred to, not copied (it is called millions of times a second and outlives the call).
    class AfterMove {
    public:
        template <typename F>
            requires std::invocable<const F&, Move> && (!std::same_as<std::remove_cvref_t<F>, AfterMove>)
        AfterMove(const F& f) // not explicit: made from the lambda where it is passed
            : mObject(&f), mCall([](const void* object, Move move) { (*static_cast<const F*>(object))(move); })
        {
        }
        void operator()(Move move) const { mCall(mObject, move); }

    private:
        const void* mObject;
        void (*mCall)(const void*, Move);
    };

    // Everything the player does in a year, between two presses of the next-year button.
    void PlayYear(const YearCycle& life, Dating& dating, LifeMemory& memory, const AfterMove& afterMove) const;

private:
    void SellGoods(const YearCycle& life, const AfterMove& afterMove) const;
    void BuyGoods(const YearCycle& life, const AfterMove& afterMove) const;
    void BuyCapacity(const AfterMove& afterMove) const;
    void TradeStocks(LifeMemory& memory, const AfterMove& afterMove) const;
    // The secretary whose talent the player works for next: her index, or -1 when every talent is full.
    static int32_t NextSecretary(const Dating& dating);
    void SpendLifestyle(const Dating& dating, LifeMemory& memory, const AfterMove& afterMove) const;
    void GoDating(Dating& dating, const AfterMove& afterMove) const;
};

} // namespace velto
