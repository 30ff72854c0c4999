#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velto {

// This life's markets so far, year by year, as the yearly step left them: each goods' price and
// state (boom, crash or steady; a goods the year did not offer has price 0), and each stock's price
// once the year's move is done. The room is fixed, so keeping a year allocates nothing: a life
// longer than CAPACITY years keeps its last CAPACITY.
class MarketHistory {
public:
    static constexpr int32_t GOODS = 8;
    static constexpr int32_t STOCKS = 5;
    static constexpr int32_t CAPACITY = 128;
    // The market states the yearly step draws.
    static constexpr int8_t BOOM = 3;
    static constexpr int8_t CRASH = -1;

    struct Year {
        int32_t age = 0;
        std::array<int32_t, GOODS> price {};
        std::array<int8_t, GOODS> state {};
        std::array<int32_t, STOCKS> stock {}; // 0 until the year's stock move has been kept
    };

    // The single instance of the running game.
    static MarketHistory& Instance();

    // A new life: no years.
    void Reset();
    // The market the yearly step drew for the year of that age (price 0 for a goods not offered).
    void AddMarket(int32_t age, const std::array<int32_t, GOODS>& prices, const std::array<int32_t, GOODS>& states);
    // The stock prices after the year's move, for the latest year kept (nothing before the first).
    void SetStocks(const std::array<int32_t, STOCKS>& prices);

    // Years kept, at most CAPACITY; k = 0 is the oldest of them.
    int32_t Count() const { return mCount; }
    const Year& At(int32_t k) const { return mYears[static_cast<size_t>((mFirst + k) % CAPACITY)]; }
    // Goes up with every change, so a chart knows when to draw itself again.
    uint32_t Version() const { return mVersion; }

private:
    std::array<Year, CAPACITY> mYears {};
    int32_t mFirst = 0;
    int32_t mCount = 0;
    uint32_t mVersion = 0;
};

} // namespace velto
