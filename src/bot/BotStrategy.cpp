/*
 * Decides what the bot does in each year of a life, from a few switches that make up a named
 * strategy. PlayYear runs the steps whose switches are on and calls afterMove after each move,
 * which lets the caller count it and check the rules at once. The steps act on the shared Boss,
 * StoreManager and StockManager, so cash spent by one step is gone for the next and their order
 * matters. What must be remembered from year to year lies in the caller's LifeMemory, which has to
 * be new for each life.
 */
#include "bot/BotStrategy.h"

#include "game/YearCycle.h"
#include "lifestyle/LifestyleShop.h"
#include "model/Boss.h"
#include "model/Constant.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "trading/TradeRules.h"

#include <algorithm>

namespace velto {

namespace {

// Goods offered at no more than this share of their base price count as cheap.
constexpr int64_t CHEAP_PERCENT = 85;
// Cash the lifestyle and the dates never touch, and the share of the rest they may spend a year.
constexpr int32_t LIFESTYLE_RESERVE = 50000;
// A divisor, not a percentage: with 150000 in cash, (150000 - 50000) / 5 = 20000 may be spent.
constexpr int32_t LIFESTYLE_SHARE = 5;
constexpr int32_t DATE_RESERVE = 20000;
constexpr int32_t DATES_PER_YEAR = 10;
// Purchases of one year's lifestyle spending, at most (the cheapest item costs 10000).
constexpr int32_t LIFESTYLE_PURCHASES = 200;
// Capacity is bought only from this much cash, with a tenth of it.
constexpr int32_t CAPACITY_FROM_CASH = 500000;

Boss& TheBoss() { return Boss::Instance(); }

} // namespace

// Builds the list on the first call and keeps it for the rest of the program, so the pointers Find
// returns and the reference a BalanceBot holds stay valid.
const std::vector<BotStrategy>& BotStrategy::All()
{
    static const std::vector<BotStrategy> all = [] {
        BotStrategy idle;
        idle.name = "idle";
        idle.description = "presses next year and nothing else, and declines the end-of-life offers (a baseline)";

        BotStrategy plain;
        plain.name = "plain";
        plain.description = "buys goods well below their base price and sells above what they cost, buys stocks after a fall "
                            "and sells them after a rise, buys warehouse room when rich, takes the end-of-life offers; "
                            "no lifestyle, no dates";
        plain.tradeGoods = plain.buyCapacity = plain.tradeStocks = plain.takeOffers = true;

        // Starts as a copy of plain, so a switch set on plain above this line holds for lifestyle
        // too.
        BotStrategy lifestyle = plain;
        lifestyle.name = "lifestyle";
        lifestyle.description = "trades as plain does, and also spends a fifth of its spare cash on the lifestyle goods the "
                                "next secretary asks for, takes the dating menu's bonus money and rate-us unlock, and dates "
                                "the best secretary it may choose until the life's talent is won";
        lifestyle.spendLifestyle = lifestyle.date = true;
        return std::vector<BotStrategy> {idle, plain, lifestyle};
    }();
    return all;
}

// NAMES is indexed by the enum's value, so it must follow the order of Move. The texts are
// literals, which lets callers keep the pointer.
const char* BotStrategy::Name(Move move)
{
    static constexpr std::array<const char*, MOVE_COUNT> NAMES = {
        "sell goods", "buy goods", "buy capacity", "sell stock", "buy stock", "bonus button", "rate-us unlock", "date", "buy lifestyle"};
    return NAMES[static_cast<size_t>(move)];
}

// Matches the exact name, capitals included; nullptr when there is none.
const BotStrategy* BotStrategy::Find(std::string_view wanted)
{
    for (const BotStrategy& s : All())
        if (s.name == wanted)
            return &s;
    return nullptr;
}

// Sales come first so that their cash is there for everything after them, and goods are bought
// last with what is left. The lifestyle step follows the dates, so what it buys counts for the
// dates of the next year.
void BotStrategy::PlayYear(const YearCycle& life, Dating& dating, LifeMemory& memory, const AfterMove& afterMove) const
{
    if (tradeGoods)
        SellGoods(life, afterMove);
    if (tradeStocks)
        TradeStocks(memory, afterMove);
    if (date)
        GoDating(dating, afterMove);
    if (spendLifestyle)
        SpendLifestyle(dating, memory, afterMove);
    if (buyCapacity)
        BuyCapacity(afterMove);
    if (tradeGoods)
        BuyGoods(life, afterMove);
}

// Sells a holding when its offer is above the holding's own price and not below the base price.
// With a base of 100, goods held at 80 are kept at an offer of 95 and sold at 100, and goods held
// at 120 are kept at 110. A holding with no offer is kept.
void BotStrategy::SellGoods(const YearCycle& life, const AfterMove& afterMove) const
{
    // The holdings as they stand (at most one a goods kind): a holding sold out leaves the
    // warehouse's own list, and nothing here looks at it after its sale.
    std::array<const StoreItem*, Constant::MARKET_ITEM_NAME.size()> held {};
    const auto& list = StoreManager::Instance().GetStoreList();
    const size_t count = std::min(list.size(), held.size());
    for (size_t k = 0; k < count; ++k)
        held[k] = list[k].get();
    for (size_t k = 0; k < count; ++k) {
        const StoreItem* holding = held[k];
        const StoreItem* offer = TradeRules::PeekSaleOffer(*holding);
        if (!offer || offer->price <= holding->price || offer->price < life.Price[static_cast<size_t>(holding->type)])
            continue;
        TradeRules::Sell(*holding, offer->price, TradeRules::SellLimit(*holding));
        afterMove(Move::SellGoods);
    }
}

// Collects the cheap offers, sorts them by how far they are below their base price, then buys as
// much of each as the limits allow. The best bargain gets the cash and the room first.
void BotStrategy::BuyGoods(const YearCycle& life, const AfterMove& afterMove) const
{
    // The market lists each goods kind once at the most.
    std::array<const StoreItem*, Constant::MARKET_ITEM_NAME.size()> cheap {};
    size_t found = 0;
    for (const auto& offer : StoreManager::Instance().MarketItemList) {
        const int64_t base = life.Price[static_cast<size_t>(offer->type)];
        // Kept or not without a branch: which offers are cheap is as random as the market.
        if (found < cheap.size()) {
            cheap[found] = offer.get();
            // Each offer is written to the next slot, but found moves on only for a cheap one, so
            // the next offer overwrites one that isn't. With a base of 200, a price of 170 is kept
            // (17000 <= 17000) and 171 is not.
            found += int64_t{offer->price} * 100 <= base * CHEAP_PERCENT ? 1 : 0;
        }
    }
    // The cheapest against its base price first; offers alike keep the market's order.
    auto cheaper = [&](const StoreItem* a, const StoreItem* b) {
        // Compares the two price-to-base ratios by multiplying crosswise, which needs no division
        // and loses nothing to rounding: 60 on a base of 100 comes before 150 on a base of 200, as
        // 60 * 200 = 12000 is less than 150 * 100 = 15000. The 64-bit products can't overflow.
        return int64_t{a->price} * life.Price[static_cast<size_t>(b->type)] < int64_t{b->price} * life.Price[static_cast<size_t>(a->type)];
    };
    // An insertion sort, fit for a list this short. It swaps only on a strict "cheaper", which is
    // what keeps equal offers in market order.
    for (size_t k = 1; k < found; ++k)
        for (size_t j = k; j > 0 && cheaper(cheap[j], cheap[j - 1]); --j)
            std::swap(cheap[j], cheap[j - 1]);
    for (size_t k = 0; k < found; ++k) {
        const StoreItem* offer = cheap[k];
        // A refusal skips this offer alone; the ones after it are still tried.
        if (TradeRules::CheckBuy(*offer) != BuyRefusal::None)
            continue;
        // The cash is read again for each offer, since the purchase before has used some of it.
        const int32_t count = TradeRules::BuyLimit(*offer, TheBoss().mMoney);
        if (count <= 0)
            continue;
        TradeRules::Buy(*offer, count);
        afterMove(Move::BuyGoods);
    }
}

void BotStrategy::BuyCapacity(const AfterMove& afterMove) const
{
    const int32_t cash = TheBoss().mMoney;
    if (cash < CAPACITY_FROM_CASH)
        return;
    const int32_t price = Constant::PRICE_STORE_CAPACITY;
    // The smaller of what the rules allow and what a tenth of the cash pays for. Both divisions
    // round down, so a tenth below the price of one unit gives 0 and nothing is bought.
    const int32_t count = std::min(TradeRules::CapacityLimit(cash, price), cash / 10 / price);
    if (count <= 0)
        return;
    TradeRules::BuyCapacity(price, count);
    afterMove(Move::BuyCapacity);
}

// Measures each stock against two prices: its own line.price for selling and the price noted in
// the life's first year for buying. Both loops stop at the shorter of the two lists.
void BotStrategy::TradeStocks(LifeMemory& memory, const AfterMove& afterMove) const
{
    StockManager& stocks = StockManager::Instance();
    if (!memory.seenFirstYear) {
        for (size_t i = 0; i < memory.firstStockPrice.size() && i < stocks.StockItemList.size(); ++i)
            memory.firstStockPrice[i] = stocks.StockItemList[i]->curPrice;
        memory.seenFirstYear = true;
    }
    for (size_t i = 0; i < stocks.StockItemList.size() && i < memory.firstStockPrice.size(); ++i) {
        const StockItem& line = *stocks.StockItemList[i];
        // Sells from one and a half times line.price: at 40 the sale comes from 60 on, as 60 * 2 =
        // 120 = 40 * 3. Doing it in 64 bits keeps large prices from overflowing. As the purchase
        // is the else branch, a stock just sold is not bought back in the same year.
        if (line.number > 0 && int64_t{line.curPrice} * 2 >= int64_t{line.price} * 3) {
            stocks.Sell(line.type, TradeRules::StockSellLimit(line));
            afterMove(Move::SellStock);
        } else if (line.curPrice > 0 && int64_t{line.curPrice} * 2 <= memory.firstStockPrice[i]) {
            // A tenth of the cash at this moment, so each purchase makes the next budget smaller.
            // At 10000 in cash and a price of 30, the budget of 1000 gives at most 33. The test
            // for a price above 0 keeps the division valid.
            const int32_t budget = TheBoss().GetMoney() / 10;
            const int32_t count = std::min(TradeRules::StockBuyLimit(line, TheBoss().GetMoney()), budget / line.curPrice);
            if (count <= 0)
                continue;
            stocks.Buy(line.type, count);
            afterMove(Move::BuyStock);
        }
    }
}

// Returns the lowest-numbered secretary whose talent is below its limit and who can't be chosen
// yet, or -1 when there is none. SpendLifestyle saves towards her, and GoDating tries to unlock
// her.
int32_t BotStrategy::NextSecretary(const Dating& dating)
{
    for (int32_t nv = 0; nv < Dating::NV_COUNT; ++nv) {
        const size_t k = static_cast<size_t>(nv);
        if (dating.tianfu[k] < Dating::tianfulimit[k] && dating.Check(nv, TheBoss()) != Dating::Choice::Chosen)
            return nv;
    }
    return -1;
}

// Works out the whole price table again only when the discounts differ from those of the last
// call. The priced flag covers the first call, when pricedAt may happen to equal the discounts
// though no price has been filled in. The reference leads to the stored table, which a later call
// may overwrite.
const BotStrategy::LifeMemory::Pages& BotStrategy::LifeMemory::PricesAt(const Discounts& discounts)
{
    if (!priced || pricedAt != discounts) {
        for (int32_t p = 0; p < LifestyleShop::PAGE_COUNT; ++p)
            for (int32_t i = 0; i < LifestyleShop::ITEM_COUNT; ++i)
                prices[static_cast<size_t>(p)][static_cast<size_t>(i)] = LifestyleShop::Price(p, i, LifestyleShop::DiscountOfPage(discounts, p));
        pricedAt = discounts;
        priced = true;
    }
    return prices;
}

void BotStrategy::SpendLifestyle(const Dating& dating, LifeMemory& memory, const AfterMove& afterMove) const
{
    Boss& boss = TheBoss();
    // Set once for the year and lowered by each purchase, so the spending stays within this share
    // however many items are bought.
    int64_t budget = (int64_t{boss.GetMoney()} - LIFESTYLE_RESERVE) / LIFESTYLE_SHARE;
    const int32_t target = NextSecretary(dating);
    if (budget <= 0 || target < 0)
        return;
    // The menu reads the talents' discounts each time it opens.
    const auto discounts = LifestyleShop::ReadDiscounts();
    const auto& prices = memory.PricesAt(discounts);
    const size_t t = static_cast<size_t>(target);
    // Targets 1 to 4 each have a page whose goods are counted, target 1 at siteChange[0]; for
    // others -1 skips that step.
    const int32_t countPage = target >= 1 && target <= 4 ? Dating::siteChange[t - 1] : -1;
    for (int32_t bought = 0; bought < LIFESTYLE_PURCHASES; ++bought) {
        int32_t page = -1, item = -1;
        // The count comes before the charm. Both are read again on each round, so the loop moves
        // on by itself once a requirement is met.
        if (countPage >= 0 && boss.GetYongyou(countPage) < Dating::COUNT_NEEDED) {
            page = countPage;
            item = 0;
        } else if (boss.GetMeili() < Dating::meiliRequire[t]) {
            // Charm at the best price per point that the budget reaches: the higher an item, the
            // cheaper its charm, on every page alike.
            for (int32_t i = LifestyleShop::ITEM_COUNT - 1; i >= 0 && page < 0; --i)
                for (int32_t p = 0; p < LifestyleShop::PAGE_COUNT && page < 0; ++p)
                    if (prices[static_cast<size_t>(p)][static_cast<size_t>(i)] <= budget) {
                        page = p;
                        item = i;
                    }
        }
        // No page was picked: either both requirements are met, or no item's price fits in what is
        // left of the budget.
        if (page < 0)
            return;
        const int32_t price = prices[static_cast<size_t>(page)][static_cast<size_t>(item)];
        // The charm search has already kept to the budget, so the price test matters for the
        // counted page, whose item is picked without a look at its price.
        if (price > budget || !LifestyleShop::Buy(boss, page, item, LifestyleShop::DiscountOfPage(discounts, page)))
            return;
        budget -= price;
        afterMove(Move::BuyLifestyle);
    }
}

// Presses the unused bonus buttons, picks a secretary, tries the unlock if a better one is out of
// reach, then goes on dates. The buttons come before the shangyeID test, so they are pressed even
// when no date follows.
void BotStrategy::GoDating(Dating& dating, const AfterMove& afterMove) const
{
    Boss& boss = TheBoss();
    for (int32_t num = 1; num <= Dating::VIDEO_COUNT; ++num) {
        if (dating.videoUsed[static_cast<size_t>(num - 1)])
            continue;
        dating.UseBonus(num, boss);
        afterMove(Move::BonusButton);
    }
    if (dating.shangyeID != 0)
        return;

    // The best secretary who can be chosen and still has a talent to give.
    auto choose = [&] {
        // Searches from the highest number down, the opposite way to NextSecretary, and gives -1
        // when nobody fits.
        for (int32_t nv = Dating::NV_COUNT - 1; nv >= 0; --nv) {
            const size_t k = static_cast<size_t>(nv);
            if (dating.tianfu[k] < Dating::tianfulimit[k] && dating.Check(nv, boss) == Dating::Choice::Chosen)
                return nv;
        }
        return -1;
    };
    int32_t nv = choose();
    const int32_t wanted = NextSecretary(dating);
    // Worth trying only for someone above the one already available; with nv at -1 any wanted
    // secretary qualifies, and a wanted of -1 never does. goumaiFlag is read after Choose has run,
    // so the order of these tests must stay.
    if (wanted > nv && dating.Choose(wanted, boss) == Dating::Choice::CharmTooLow && dating.goumaiFlag == 1) {
        // The unlock offer: away long enough to have rated the game, then back.
        dating.StartRateUsWait(0);
        // The times are made-up seconds passed in by hand: away at 0 and back one second past
        // RATING_SECONDS, so nothing really waits.
        dating.OnPause(0);
        if (dating.OnResume(static_cast<double>(Dating::RATING_SECONDS + 1)))
            dating.GrantUnlock();
        afterMove(Move::RateUsUnlock);
        // Asked again because the unlock can change who may be chosen.
        nv = choose();
    }
    if (nv < 0)
        return;
    // The cash test leaves at least DATE_RESERVE after the site fee, and a shangyeID that is no
    // longer 0 ends the dates early.
    for (int32_t k = 0; k < DATES_PER_YEAR && dating.shangyeID == 0 && boss.GetMoney() >= Dating::SITE_FEE + DATE_RESERVE; ++k) {
        const int32_t favour = dating.hanganValue[static_cast<size_t>(nv)];
        // Takes the highest activity that her favour allows, read afresh for each date. Activity 0
        // is the fallback and is used without a test.
        int32_t activity = Dating::ACTIVITY_COUNT - 1;
        while (activity > 0 && favour < Dating::haoganRequire[static_cast<size_t>(activity)])
            --activity;
        const Dating::DateResult result = dating.Date(nv, activity, boss);
        // A date that did not take place ends the dates for this year and is not counted as a
        // move.
        if (result.kind != Dating::DateResult::Done)
            return;
        // The story after the date draws what she says, as on the screen.
        Dating::DateWords(activity, result.success);
        afterMove(Move::Date);
    }
}

} // namespace velto
