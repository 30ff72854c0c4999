/*
 * Works out whether and how much can be traded, and applies goods and capacity trades to the cash
 * in Boss and the warehouse in StoreManager. No state is kept here, so a limit holds only until
 * the cash or the warehouse changes. Buy, Sell and BuyCapacity apply the count they are given
 * without consulting the limits; for stocks there are only limits.
 */
#include "trading/TradeRules.h"

#include "model/Boss.h"
#include "model/Constant.h"
#include "model/StoreManager.h"
#include "platform/services/Money.h"
#include "platform/services/TextFormat.h"

#include <algorithm>

namespace velto {

const std::string TradeRules::NO_DEMAND_TEXT = "市场无此需求，无法售出！";

BuyRefusal TradeRules::CheckBuy(const StoreItem& offer)
{
    StoreManager& store = StoreManager::Instance();
    if (Boss::Instance().GetMoney() < offer.price)
        return BuyRefusal::Cash;
    // Widened to 64 bits so the subtraction cannot overflow; a warehouse filled beyond its
    // capacity is refused too.
    if (int64_t{store.StoreCapacity} - store.GetUsedStoreCapacity() <= 0)
        return BuyRefusal::StoreFull;
    // At the kinds limit only goods of a kind already held pass, since they add no new kind.
    if (store.GetStoreTypeCount() >= Constant::MAX_STORE_TYPE) {
        const auto& held = store.GetStoreList();
        bool kindHeld = std::any_of(held.begin(), held.end(), [&](const auto& h) { return h->type == offer.type; });
        if (!kindHeld)
            return BuyRefusal::Kinds;
    }
    return BuyRefusal::None;
}

std::string TradeRules::RefusalText(BuyRefusal refusal)
{
    switch (refusal) {
    case BuyRefusal::Cash: return "现金不足无法购买";
    case BuyRefusal::StoreFull: return "仓库已满无法购买";
    case BuyRefusal::Kinds: return TextFormat::Format("最多储存{0:D}种货物", {int64_t{Constant::MAX_STORE_TYPE}});
    case BuyRefusal::None: break;
    }
    return {};
}

std::string TradeRules::RefusalLog(BuyRefusal refusal)
{
    switch (refusal) {
    case BuyRefusal::Cash: return "Buy too expensive";
    // The kinds limit logs the same line as a full warehouse: both say there is no room for it.
    case BuyRefusal::StoreFull:
    case BuyRefusal::Kinds: return "Buy Store is full";
    case BuyRefusal::None: break;
    }
    return {};
}

std::shared_ptr<StoreItem> TradeRules::SaleOffer(const StoreItem& held)
{
    return StoreManager::Instance().IsCanSold(held.type);
}

const StoreItem* TradeRules::PeekSaleOffer(const StoreItem& held)
{
    return StoreManager::Instance().PeekMarketOffer(held.type);
}

int32_t TradeRules::BuyLimit(const StoreItem& offer, int32_t cash)
{
    // Negative cash gives 0 here, not a negative count.
    int32_t affordable = std::max(Money::Div(cash, offer.price), 0);
    return std::min(affordable, StoreManager::Instance().GetFreeStoreCapacity());
}

int32_t TradeRules::SellLimit(const StoreItem& held) { return std::max(held.number, 0); }

int32_t TradeRules::CapacityLimit(int32_t cash, int32_t price)
{
    StoreManager& store = StoreManager::Instance();
    // The reserve only opens the purchase and is not held back: at a price of 600, cash of 1599
    // buys none, while 1600 buys 2 and leaves 400.
    int32_t affordable = cash < Money::Add(price, CAPACITY_RESERVE) ? 0 : Money::Div(cash, price);
    // The ceiling is read now; one lowered in the settings during a life leaves no room, never
    // a negative count.
    int32_t room = std::max(Money::Sub(store.GetMaxStoreCapacity(), store.StoreCapacity), 0);
    return std::max(std::min(affordable, room), 0);
}

void TradeRules::Buy(const StoreItem& offer, int32_t count)
{
    if (count == 0)
        return;
    Boss& boss = Boss::Instance();
    boss.mMoney = Money::Sub(boss.mMoney, Money::Mul(offer.price, count));
    StoreManager::Instance().AddStore(offer.type, offer.price, count);
}

void TradeRules::Sell(const StoreItem& held, int32_t marketPrice, int32_t count)
{
    // The warehouse is given the count that remains, not the count sold: selling 4 of 10 passes 6.
    Boss& boss = Boss::Instance();
    boss.SetMoney(Money::Add(boss.GetMoney(), Money::Mul(marketPrice, count)));
    StoreManager::Instance().UpdateStoreCount(held.type, Money::Sub(held.number, count));
}

void TradeRules::BuyCapacity(int32_t price, int32_t count)
{
    if (count == 0)
        return;
    Boss& boss = Boss::Instance();
    boss.mMoney = Money::Sub(boss.mMoney, Money::Mul(price, count));
    StoreManager& store = StoreManager::Instance();
    store.StoreCapacity = Money::Add(store.StoreCapacity, count);
}

int32_t TradeRules::StockBuyLimit(const StockItem& stock, int32_t cash)
{
    // Returns before the division, which a price of 0 would otherwise reach as its divisor.
    if (stock.curPrice <= 0)
        return 0;
    return std::max(Money::Div(cash, stock.curPrice), 0);
}

int32_t TradeRules::StockSellLimit(const StockItem& stock) { return std::max(stock.number, 0); }

} // namespace velto
