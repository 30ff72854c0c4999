/*
 * Keeps a life's years in a ring of fixed size. AddMarket opens a year and SetStocks then fills in
 * that same year, so they must be called in this order.
 */
#include "model/MarketHistory.h"

#include "platform/services/Context.h"

namespace velto {

MarketHistory& MarketHistory::Instance() { return Context::CurrentGet<MarketHistory>(); }

void MarketHistory::Reset()
{
    mFirst = 0;
    mCount = 0;
    ++mVersion;
}

void MarketHistory::AddMarket(int32_t age, const std::array<int32_t, GOODS>& prices, const std::array<int32_t, GOODS>& states)
{
    // A full ring gives up its oldest year: from mFirst 0 and mCount 128, mFirst becomes 1 and the
    // new year lands in slot (1 + 128 - 1) % 128 = 0.
    if (mCount == CAPACITY)
        mFirst = (mFirst + 1) % CAPACITY;
    else
        ++mCount;
    Year& year = mYears[static_cast<size_t>((mFirst + mCount - 1) % CAPACITY)];
    year.age = age;
    year.price = prices;
    for (size_t g = 0; g < year.state.size(); ++g)
        year.state[g] = static_cast<int8_t>(states[g]);
    // A reused slot still holds the stock prices of the year it replaces.
    year.stock.fill(0);
    ++mVersion;
}

void MarketHistory::SetStocks(const std::array<int32_t, STOCKS>& prices)
{
    if (mCount == 0)
        return;
    mYears[static_cast<size_t>((mFirst + mCount - 1) % CAPACITY)].stock = prices;
    ++mVersion;
}

} // namespace velto
