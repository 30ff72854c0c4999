#pragma once

#include "platform/scene/Behaviour.h"

#include <cstdint>
#include <optional>

namespace velto {

// The stock tab's charts under the stock rows: for each stock, its icon and the line of its prices
// this life (MarketHistory), years left to right, on a scale of ratios (a year multiplies a price by
// 0.2 to 2, so a fall to a fifth looks as far as a rise to five times), with its base price as the
// reference line. The children "Stock0" … "Stock4" each hold an "Icon" and a "Chart"; they are drawn
// again whenever a year has been added.
class StockTrends : public Behaviour {
public:
    static void Bind(Binder<StockTrends>&) {}

    void Update() override;

private:
    std::optional<uint32_t> mShown; // the history's version the charts show
};

} // namespace velto
