#include "trading/StockTrends.h"

#include "model/MarketHistory.h"
#include "model/StockManager.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/LineChart.h"
#include "platform/services/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto {

VELTO_COMPONENT(StockTrends);

namespace {

// A life's span at least on the x axis, so each line grows from the left as the years go by.
constexpr float LIFE_YEARS = 50;

// The height of a price on the chart: its logarithm. A price of 0 (a stock that fell to nothing) is
// drawn as 1.
float Level(int32_t price) { return std::log(static_cast<float>(std::max(price, 1))); }

} // namespace

void StockTrends::Update()
{
    const MarketHistory& years = MarketHistory::Instance();
    if (mShown == years.Version())
        return;
    mShown = years.Version();
    const auto& stocks = StockManager::Instance().StockItemList;
    std::vector<LineChart::Point> points;
    for (size_t s = 0; s < StockManager::BASE_PRICE.size(); ++s) {
        Element* cell = GetElement()->FindChild("Stock" + TextFormat::G(static_cast<int64_t>(s)));
        if (!cell)
            continue;
        if (Element* icon = cell->FindChild("Icon"))
            if (auto* picture = icon->GetComponent<Image>(); picture && s < stocks.size() && picture->Sprite() != stocks[s]->spriteName)
                picture->SetSprite(stocks[s]->spriteName);
        Element* chartElement = cell->FindChild("Chart");
        auto* chart = chartElement ? chartElement->GetComponent<LineChart>() : nullptr;
        if (!chart)
            continue;
        const float base = Level(StockManager::BASE_PRICE[s]);
        float low = base, high = base;
        points.clear();
        for (int32_t k = 0; k < years.Count(); ++k) {
            const MarketHistory::Year& year = years.At(k);
            // The latest year's move is kept when the yearly step ends; until then it has none.
            if (k == years.Count() - 1 && year.stock[s] == 0 && years.Count() > 1 && years.At(k - 1).stock[s] != 0)
                continue;
            const float y = Level(year.stock[s]);
            low = std::min(low, y);
            high = std::max(high, y);
            points.push_back({static_cast<float>(year.age), y, LineChart::Mark::None});
        }
        if (!points.empty())
            points.back().mark = LineChart::Mark::Dot;
        const float first = years.Count() > 0 ? static_cast<float>(years.At(0).age) : 20.0f;
        const float last = points.empty() ? first : points.back().x;
        const float margin = std::max((high - low) * 0.08f, 0.1f);
        chart->SetRange({first, std::max(last, first + LIFE_YEARS), low - margin, high + margin});
        chart->SetReference(base);
        chart->SetPoints(points);
    }
}

} // namespace velto
