#include "model/StockManager.h"

#include "model/Boss.h"
#include "platform/services/Context.h"
#include "platform/services/Money.h"
#include "platform/services/Random.h"

#include <string>


namespace velto {

StockManager::StockManager()
{
    Reset();
}

void StockManager::Reset()
{
    // A line nothing else holds any more (no stock row shows it) is set afresh where it is; one
    // still held is left to its holder and a new one takes its place.
    StockItemList.resize(MAX_STOCK_COUNT);
    for (int32_t i = 0; i < MAX_STOCK_COUNT; ++i) {
        std::shared_ptr<StockItem>& line = StockItemList[static_cast<size_t>(i)];
        if (!line || line.use_count() > 1)
            line = std::make_shared<StockItem>();
        line->type = i;
        line->spriteName.assign("Sprites/Stock/Stock").append(std::to_string(i));
        line->curPrice = BASE_PRICE[static_cast<size_t>(i)];
        line->price = 0;
        line->number = 0;
    }
    NextYear();
}

void StockManager::NextYear()
{
    Random::Run random;
    for (const auto& line : StockItemList) {
        const float r = random.Range(-0.8f, 1.0f);
        // Single precision on purpose: the same seed must move the prices to the same values on
        // every platform. The product is truncated toward zero and held inside int32.
        const float moved = (r + 1.0f) * static_cast<float>(line->curPrice);
        line->curPrice = Money::FromFloat(moved);
    }
}

void StockManager::Buy(int32_t type, int32_t number)
{
    StockItem* line = Line(type);
    if (!line)
        return;
    const int64_t cost = int64_t{number} * line->curPrice;
    Boss& boss = Boss::Instance();
    boss.SetMoney(Money::Clamp(int64_t{boss.GetMoney()} - cost));

    const int64_t totalCost = int64_t{line->price} * line->number + cost;
    const int64_t newCount = int64_t{line->number} + number;
    line->price = newCount == 0 ? 0 : Money::Clamp(totalCost / newCount);
    line->number = Money::Clamp(newCount);
}

void StockManager::Sell(int32_t type, int32_t number)
{
    StockItem* line = Line(type);
    if (!line)
        return;
    Boss& boss = Boss::Instance();
    boss.SetMoney(Money::Clamp(int64_t{boss.GetMoney()} + int64_t{number} * line->curPrice));

    line->number = Money::Sub(line->number, number);
    if (line->number == 0)
        line->price = 0;
}

StockItem* StockManager::Line(int32_t type) const
{
    if (type < 0 || type >= static_cast<int32_t>(StockItemList.size()))
        return nullptr;
    return StockItemList[static_cast<size_t>(type)].get();
}

} // namespace velto
