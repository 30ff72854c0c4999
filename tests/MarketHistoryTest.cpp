// This life's markets kept year by year by the yearly step, and the charts drawn from them: the
// headlines' panel with a chart per goods under the year's headlines, and the stock tab's charts.
#include "support/Harness.h"

#include "game/MainMenu.h"
#include "game/YearCycle.h"
#include "model/Constant.h"
#include "model/MarketHistory.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/scene/Image.h"
#include "platform/scene/LineChart.h"
#include "platform/scene/Stack.h"
#include "platform/scene/Text.h"
#include "platform/services/Random.h"
#include "platform/services/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

// One year as the screen and the rules left it: the market list, the states, the stock prices.
MarketHistory::Year Seen(int32_t age, const std::array<int32_t, 8>& states)
{
    MarketHistory::Year year;
    year.age = age;
    // The list holds the offered goods alone, so the other entries of price keep the value a fresh
    // Year starts with. ExpectSame compares whole arrays, so that value has to match what the
    // history keeps for goods not offered.
    for (const auto& offer : StoreManager::Instance().MarketItemList)
        year.price[static_cast<size_t>(offer->type)] = offer->price;
    for (size_t g = 0; g < states.size(); ++g)
        year.state[g] = static_cast<int8_t>(states[g]);
    const auto& stocks = StockManager::Instance().StockItemList;
    // The loop runs over the slots of the kept year, so StockItemList has to hold at least that
    // many stocks, in the same order.
    for (size_t s = 0; s < year.stock.size(); ++s)
        year.stock[s] = stocks[s]->curPrice;
    return year;
}

void ExpectSame(const MarketHistory::Year& kept, const MarketHistory::Year& seen)
{
    EXPECT_EQ(kept.age, seen.age);
    EXPECT_EQ(kept.price, seen.price) << "age " << seen.age;
    EXPECT_EQ(kept.state, seen.state) << "age " << seen.age;
    EXPECT_EQ(kept.stock, seen.stock) << "age " << seen.age;
}

TEST(MarketHistory, TheYearlyStepKeepsEachYearsMarketAndStocksAndANewLifeStartsEmpty)
{
    Random::Seed(11);
    YearCycle life;
    YearCycle::ResetLife();
    EXPECT_EQ(MarketHistory::Instance().Count(), 0);
    std::vector<MarketHistory::Year> seen;
    // Each snapshot is taken after EndYear and before the next Advance, so it holds the market and
    // the stock prices of one finished year. Taken after the next Advance it would mix in the
    // following year's draw.
    while (life.Advance() == YearCycle::Stage::Year) {
        YearCycle::EndYear();
        seen.push_back(Seen(life.ageNum, life.Hangqing));
    }
    const MarketHistory& kept = MarketHistory::Instance();
    // Both ends count: 70 - 20 + 1 = 51 years. The loop below pairs kept and seen years by
    // position, so a wrong count ends the test here.
    ASSERT_EQ(kept.Count(), 51) << "ages 20 to 70";
    for (int32_t k = 0; k < kept.Count(); ++k)
        ExpectSame(kept.At(k), seen[static_cast<size_t>(k)]);
    // The end-of-life stages draw no market.
    EXPECT_EQ(life.Advance(), YearCycle::Stage::RateUs);
    EXPECT_EQ(kept.Count(), 51);

    // kept refers to the singleton itself, so the version is copied before ResetLife; read through
    // kept afterwards it would already be the new one.
    const uint32_t version = kept.Version();
    YearCycle::ResetLife();
    EXPECT_EQ(MarketHistory::Instance().Count(), 0);
    EXPECT_NE(MarketHistory::Instance().Version(), version) << "charts know to draw again";
}

TEST(MarketHistory, ALifeLongerThanItsRoomKeepsItsLatestYears)
{
    // A history of its own, so the years added here never reach the singleton that the game and
    // its charts read.
    MarketHistory history;
    std::array<int32_t, 8> prices {}, states {};
    // This adds 75 years more than fit, so ages 20 to 94 have to drop out and the oldest year kept
    // is age 95.
    for (int32_t age = 20; age < 20 + MarketHistory::CAPACITY + 75; ++age) {
        prices[0] = age * 10;
        // The state alternates with the age, so a state that slipped by one year against its age
        // would show.
        states[0] = age % 2 ? MarketHistory::BOOM : MarketHistory::CRASH;
        history.AddMarket(age, prices, states);
        // SetStocks takes no age: it fills the year AddMarket has just added, so the two calls
        // have to come in this order.
        history.SetStocks({age, age + 1, age + 2, age + 3, age + 4});
    }
    ASSERT_EQ(history.Count(), MarketHistory::CAPACITY);
    for (int32_t k = 0; k < history.Count(); ++k) {
        // For k = 0 the age is 95, which gives price 950, BOOM because 95 is odd, and 99 as the
        // last stock.
        const int32_t age = 20 + 75 + k;
        EXPECT_EQ(history.At(k).age, age);
        EXPECT_EQ(history.At(k).price[0], age * 10);
        EXPECT_EQ(history.At(k).state[0], age % 2 ? MarketHistory::BOOM : MarketHistory::CRASH);
        EXPECT_EQ(history.At(k).stock[4], age + 4);
    }
    // Stocks before any market year have no year to go to.
    MarketHistory empty;
    empty.SetStocks({1, 2, 3, 4, 5});
    EXPECT_EQ(empty.Count(), 0);
}

// The chart of a goods on the headlines' panel: every year it was offered, at its price, booms and
// crashes marked and this year's point dotted; years from 20 to the last age, prices from 0 to the
// highest a boom reaches, the base price as the reference line.
std::vector<LineChart::Point> WantedPoints(int32_t goods)
{
    std::vector<LineChart::Point> want;
    const MarketHistory& years = MarketHistory::Instance();
    for (int32_t k = 0; k < years.Count(); ++k) {
        const auto& year = years.At(k);
        const int32_t price = year.price[static_cast<size_t>(goods)];
        // A year without an offer gives no point at all, so a goods can have fewer points than
        // there are years.
        if (price <= 0)
            continue;
        const int8_t state = year.state[static_cast<size_t>(goods)];
        // A boom or crash mark wins over the dot, so this year's point is dotted only in a steady
        // year. If the goods is not offered this year, no point gets the dot, since the last one
        // drawn is from an earlier year.
        want.push_back({static_cast<float>(year.age), static_cast<float>(price),
            state == MarketHistory::BOOM ? LineChart::Mark::High : state == MarketHistory::CRASH ? LineChart::Mark::Low
                : k == years.Count() - 1 ? LineChart::Mark::Dot : LineChart::Mark::None});
    }
    return want;
}

TEST(MarketHistoryPanel, EachGoodsChartShowsThisLifesPricesUnderTheHeadlines)
{
    Harness h {Harness::Game(7)};
    h.Open();
    ASSERT_EQ(h.PlayTo(36), "");
    ASSERT_EQ(h.Press("hangqingClose"), "");
    ASSERT_EQ(h.Press("hangqingOpen"), "");
    // These are written out rather than read from the game, so a changed base price has to be
    // changed here too.
    const std::array<int32_t, 8> base = {20000, 50000, 5000, 500, 3000, 100, 1000, 10000};
    for (int32_t g = 0; g < 8; ++g) {
        const std::string cell = "HangqingInfo/History/Goods" + std::to_string(g);
        auto& chart = h.ComponentAt<LineChart>(cell + "/Chart");
        EXPECT_EQ(chart.Points(), WantedPoints(g)) << g;
        // The top is 2.5 times the base price: 50000 for goods 0 and 250 for goods 5.
        EXPECT_EQ(chart.GetRange(), (LineChart::Range {20, 70, 0, base[static_cast<size_t>(g)] * 2.5f})) << g;
        EXPECT_EQ(chart.Reference(), std::optional<float>(static_cast<float>(base[static_cast<size_t>(g)])));
        EXPECT_EQ(h.Label(cell + "/Name"), Constant::GetMarketItemName(g));
        auto offer = StoreManager::Instance().FindStoreItemInMarket(g);
        const std::string price = h.Label(cell + "/Price");
        if (offer) {
            // The label carries markup, so the number is looked for between the brackets around
            // it. That makes the whole number match: 500 is not found in ">2500<".
            EXPECT_NE(price.find(">" + TextFormat::N0(static_cast<int64_t>(offer->price)) + "<"), std::string::npos) << price;
        } else {
            EXPECT_EQ(price, "无需求");
        }
    }
    EXPECT_TRUE(h.Visible("HangqingInfo/History"));
}

// However many headlines a year has, the charts stand below them and the card stays on the screen.
TEST(MarketHistoryPanel, TheCardIsAsTallAsTheYearsHeadlinesAndTheChartsNeed)
{
    Harness h {Harness::Game(7)};
    h.Open();
    // Indexed by the number of headlines. A year offers five goods and each gives at most one
    // headline, so 0 to 5 covers every case.
    std::array<bool, 6> seen {};
    auto all = [&] { return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }); };
    // The loop ends as soon as each count has come up; the limit of 3000 steps only keeps it from
    // running on if one never does.
    for (int year = 0; year < 3000 && !all(); ++year) {
        ASSERT_EQ(h.Step(), "");
        if (h.Visible("GuanggaoInfo")) {
            h.Reload();
            continue;
        }
        if (!h.Visible("HangqingInfo"))
            continue; // a ten-year report's year: the panel is laid out when it shows
        // Looked up anew in each pass, so no reference is held across a Reload.
        auto& menu = h.ComponentAt<MainMenu>("Canvas");
        int headlines = 0;
        // States 3 and -1 are the ones that make a headline; each comparison adds 0 or 1.
        for (int32_t state : menu.Hangqing)
            headlines += state == 3 || state == -1;
        seen[static_cast<size_t>(headlines)] = true;
        // A WorldRect has its centre in x and y, and y grows upwards, so y + h / 2 is the top edge
        // and y - h / 2 the bottom.
        auto rect = [&](const char* path) { return h.Find(std::string("HangqingInfo/") + path)->WorldRect(); };
        const Rect card = rect("Card"), content = rect("Content"), history = rect("History"), title = rect("Title");
        const Text& text = h.ComponentAt<Text>("HangqingInfo/Content");
        EXPECT_EQ(content.h, Stack::LabelHeight(text, content.w)) << headlines << " headlines: the text as tall as its lines";
        EXPECT_LE(history.y + history.h / 2, content.y - content.h / 2) << "the charts below the text";
        EXPECT_LE(content.y + content.h / 2, title.y - title.h / 2) << "the text below the title";
        // The canvas is centred on 0 and reaches 960 up and down, so with the margin of 40 the
        // card has to stay between -920 and 920.
        EXPECT_LE(card.y + card.h / 2, 960 - 40.0f) << "inside the canvas's safe margin";
        EXPECT_GE(card.y - card.h / 2, -960 + 40.0f);
        EXPECT_GE(history.y - history.h / 2, card.y - card.h / 2) << "the charts inside the card";
    }
    EXPECT_TRUE(all()) << "years of 0 to 5 headlines came";
}

TEST(MarketHistoryPanel, TheStockTabChartsEachStocksPricesWithItsBasePrice)
{
    Harness h {Harness::Game(7)};
    h.Open();
    ASSERT_EQ(h.PlayTo(30), "");
    ASSERT_EQ(h.Run("press startInfoClose\npress hangqingClose\npress SwitchToTab 2"), "");
    const MarketHistory& years = MarketHistory::Instance();
    // Ages 20 to 30, both included, make 11 years.
    ASSERT_EQ(years.Count(), 11);
    for (int32_t s = 0; s < 5; ++s) {
        const std::string cell = "StockTrends/Stock" + std::to_string(s);
        auto& chart = h.ComponentAt<LineChart>(cell + "/Chart");
        // Stocks have a price every year, so unlike goods they leave no gaps. The size is asserted
        // because the loop below indexes the points directly.
        ASSERT_EQ(chart.Points().size(), 11u) << s;
        for (int32_t k = 0; k < 11; ++k) {
            EXPECT_EQ(chart.Points()[static_cast<size_t>(k)].x, static_cast<float>(20 + k));
            // Stock charts are drawn on a logarithmic scale. The price is raised to at least 1
            // first, so a price of 0 gives log(1) = 0 and not minus infinity.
            EXPECT_FLOAT_EQ(chart.Points()[static_cast<size_t>(k)].y, std::log(static_cast<float>(std::max(years.At(k).stock[static_cast<size_t>(s)], 1))));
        }
        EXPECT_EQ(chart.Points().back().mark, LineChart::Mark::Dot) << "this year's price";
        // The base price goes through the same logarithm, or the line would not lie on the scale
        // of the points.
        EXPECT_FLOAT_EQ(*chart.Reference(), std::log(static_cast<float>(StockManager::BASE_PRICE[static_cast<size_t>(s)])));
        EXPECT_EQ(h.ComponentAt<Image>(cell + "/Icon").Sprite(), "Sprites/Stock/Stock" + std::to_string(s));
        // Compares the last point with the live stock rather than the kept year, which ties the
        // chart to the current price.
        EXPECT_EQ(chart.Points().back().y, std::log(static_cast<float>(std::max(StockManager::Instance().StockItemList[static_cast<size_t>(s)]->curPrice, 1))))
            << "the price the row shows";
    }
    // A year later the charts have it too.
    ASSERT_EQ(h.Run("press nextYear\npress hangqingClose"), "");
    EXPECT_EQ(h.ComponentAt<LineChart>("StockTrends/Stock0/Chart").Points().size(), 12u);
}

} // namespace
