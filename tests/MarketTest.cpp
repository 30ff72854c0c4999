// The yearly market: the rule itself drawn over many seeded years (every year's offer, prices and
// headlines, and the odds), and a few hundred years played on the real game screen, which shows
// what each year's draw made.
#include "support/Harness.h"

#include "game/MainMenu.h"
#include "game/YearCycle.h"
#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "model/StoreManager.h"
#include "platform/services/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::array<int32_t, 8> kBase = {20000, 50000, 5000, 500, 3000, 100, 1000, 10000};

const std::array<std::string, 8> kBoomHeadline = {
    "国际巨头facebok宣布布局比特币，比特币价格暴涨！",
    "我国就业持续激增，公共出行人数达到巅峰，公交行业供不应求！",
    "美国贸易战导致美元疲软，黄金价格一路飙升！金矿开采火爆！",
    "城市居民越来越注意饮食健康，市场上散养土鸡有价难求！",
    "智能机突破技术极限，1000倍变焦堪比哈勃望远镜，价格水涨船高",
    "今年寒潮来袭，袜子供不应求，买不到袜子出不了门，袜子卖脱销！",
    "雨季来临，平均降水30米，为了保持发型，雨伞已成奢侈品！",
    "随着我国居民收入高涨，珠宝成为大家消费新宠，攀比风气浓重！",
};
const std::array<std::string, 8> kCrashHeadline = {
    "比特币被定义为非法集资，遭到市场大量抛售！",
    "随着地铁100号线的兴建，公交车需求量骤降，厂家基本当废铁卖！",
    "我国西部发现大型金矿，市场供应极聚增加，市面金价持续走低！",
    "今年遭遇了全国范围的鸡瘟，广大百姓谈鸡色变，鸡场滞销！",
    "智能机技术普及，山寨厂层出不穷，功能千奇百怪，价格极聚下降！",
    "原江南皮革厂改造成袜子厂，老板Korvel又跑路了，袜子全国大甩卖！",
    "电视剧《雨中漫步》席卷全国，淋雨成为新时尚，雨伞厂大量倒闭！",
    "金融危机来袭，房贷大山压在头顶，行人脸色凝重，珠宝无人问津！",
};
const std::string kCalm = "今年物价平稳！";

enum Kind { CRASH, STEADY, BOOM };

struct Range {
    int32_t low, high; // low included, high excluded
};

Range Bounds(int32_t goods, Kind kind)
{
    static const double low[] = {0.4, 0.7, 1.5}, high[] = {0.6, 1.3, 2.5};
    return {static_cast<int32_t>(kBase[goods] * low[kind]), static_cast<int32_t>(high[kind] * kBase[goods])};
}

// Which kind of year a price belongs to; the three ranges of a goods never overlap.
Kind KindOfPrice(int32_t goods, int32_t price)
{
    for (Kind k : {CRASH, STEADY, BOOM}) {
        Range r = Bounds(goods, k);
        if (price >= r.low && price < r.high)
            return k;
    }
    ADD_FAILURE() << "goods " << goods << " priced " << price << " outside every range";
    return STEADY;
}

Kind KindOfState(int32_t state) { return state == -1 ? CRASH : state == 3 ? BOOM : STEADY; }

// One year as the rule drew it: the market list, the states, the log and the headline text.
struct Year {
    std::vector<std::pair<int32_t, int32_t>> offer; // (goods, price) in list order
    std::array<int32_t, 8> state {};
    std::vector<std::pair<int32_t, int32_t>> logged; // from the "huowu:" lines, in draw order
    std::string headlines;
};

std::pair<int32_t, int32_t> ParseHuowu(const std::string& line)
{
    std::istringstream in(line.substr(std::string("huowu:").size()));
    std::pair<int32_t, int32_t> out {-1, -1};
    in >> out.first >> out.second;
    return out;
}

// The year's market list and the huowu lines logged since the last ClearRecords.
void ReadMarket(const Harness& h, Year& y)
{
    for (auto& item : StoreManager::Instance().MarketItemList) {
        y.offer.emplace_back(item->type, item->price);
        if (item->number != 0)
            ADD_FAILURE() << "a market offer holds units";
    }
    for (auto& line : h.LogWith("huowu:"))
        y.logged.push_back(ParseHuowu(line));
}

// The headline panel's text for an offer, read from the prices alone: each boom and crash in goods
// order, a blank line between them, or the calm-year text.
std::string ExpectedHeadlines(const std::vector<std::pair<int32_t, int32_t>>& offer)
{
    std::map<int32_t, Kind> kinds;
    for (auto [goods, price] : offer)
        kinds[goods] = KindOfPrice(goods, price);
    std::string out;
    for (auto [goods, kind] : kinds) {
        if (kind == STEADY)
            continue;
        out += (out.empty() ? "" : "\n\n") + (kind == BOOM ? kBoomHeadline[goods] : kCrashHeadline[goods]);
    }
    return out.empty() ? kCalm : out;
}

// Every year offers five goods in goods order, each at a price inside its state's range; the rest
// are steady; the log names the same five offers, once each.
void ExpectSoundYear(const Year& y, size_t i)
{
    ASSERT_EQ(y.offer.size(), 5u) << "year " << i;
    std::set<int32_t> offered;
    for (size_t k = 0; k < y.offer.size(); ++k) {
        auto [goods, price] = y.offer[k];
        if (k > 0) {
            ASSERT_LT(y.offer[k - 1].first, goods) << "ordered by goods number, year " << i;
        }
        offered.insert(goods);
        Range r = Bounds(goods, KindOfState(y.state[goods]));
        ASSERT_GE(price, r.low) << "goods " << goods << " year " << i;
        ASSERT_LT(price, r.high) << "goods " << goods << " year " << i;
    }
    for (int32_t goods = 0; goods < 8; ++goods) {
        if (!offered.count(goods)) {
            ASSERT_EQ(y.state[goods], 0) << "a goods not offered is steady, year " << i;
        }
    }
    auto logged = y.logged;
    std::sort(logged.begin(), logged.end());
    ASSERT_EQ(logged, y.offer) << "year " << i;
}

// Many seeded years of the market rule itself, as the yearly step runs it (the market, the
// headlines, then the stock prices), with no screen; collected once for the statistical tests.
class ManyYears {
public:
    static constexpr int YEARS = 30000;
    static constexpr uint64_t SEED = 20260101;

    static const std::vector<Year>& Years()
    {
        static const std::vector<Year> years = Draw();
        return years;
    }

private:
    static std::vector<Year> Draw()
    {
        Harness h(Harness::Game(SEED)); // the seed, a private store and the log; no screen
        YearCycle life;
        YearCycle::ResetLife();
        life.ageMax = 20 + YEARS + 10;
        std::vector<Year> years;
        years.reserve(YEARS);
        for (int i = 0; i < YEARS; ++i) {
            h.ClearRecords();
            if (life.Advance() != YearCycle::Stage::Year) {
                ADD_FAILURE() << "not a normal year: " << i;
                break;
            }
            Year y;
            ReadMarket(h, y);
            y.state = life.Hangqing;
            y.headlines = life.info;
            YearCycle::EndYear();
            years.push_back(std::move(y));
        }
        return years;
    }
};

// A tolerance of six standard deviations of a binomial count: wide enough never to flake for a
// fair draw, narrow enough to catch a wrong probability (1/4 instead of 1/5 is ~50 deviations off).
void ExpectCount(int64_t count, int64_t trials, double p, const std::string& what)
{
    double mean = trials * p;
    double sigma = std::sqrt(trials * p * (1 - p));
    EXPECT_NEAR(static_cast<double>(count), mean, 6 * sigma) << what << ": " << count << " of " << trials;
}

} // namespace

TEST(Market, EveryYearOffersFiveGoodsInOrderAtPricesInsideTheirStatesRange)
{
    for (size_t i = 0; i < ManyYears::Years().size(); ++i)
        ExpectSoundYear(ManyYears::Years()[i], i);
}

TEST(Market, HeadlinesNameEveryBoomAndCrashInGoodsOrder)
{
    int calm = 0, boomOfBitcoinAndCrashOfSocks = 0;
    for (size_t i = 0; i < ManyYears::Years().size(); ++i) {
        const Year& y = ManyYears::Years()[i];
        // Read the year's kinds from the prices alone, then compose what the panel must say.
        ASSERT_EQ(y.headlines, ExpectedHeadlines(y.offer)) << "year " << i;
        std::map<int32_t, Kind> kinds;
        int news = 0;
        for (auto [goods, price] : y.offer) {
            kinds[goods] = KindOfPrice(goods, price);
            news += kinds[goods] != STEADY;
        }
        calm += news == 0;
        if (news == 2 && kinds.count(0) && kinds[0] == BOOM && kinds.count(5) && kinds[5] == CRASH) {
            ++boomOfBitcoinAndCrashOfSocks;
            EXPECT_EQ(y.headlines, kBoomHeadline[0] + "\n\n" + kCrashHeadline[5]);
        }
    }
    EXPECT_GT(calm, 0);
    EXPECT_GT(boomOfBitcoinAndCrashOfSocks, 0) << "the seed should give that year at least once";
}

TEST(Market, EachGoodsIsOfferedFiveTimesInEightAndItsStatesAreEquallyLikely)
{
    const auto& years = ManyYears::Years();
    ASSERT_EQ(years.size(), static_cast<size_t>(ManyYears::YEARS));
    std::array<int64_t, 8> offered {};
    std::map<int32_t, int64_t> states;
    int64_t offers = 0;
    for (const Year& y : years) {
        for (auto [goods, price] : y.offer) {
            ++offered[goods];
            ++states[y.state[goods]];
            ++offers;
        }
    }
    for (int32_t goods = 0; goods < 8; ++goods)
        ExpectCount(offered[goods], ManyYears::YEARS, 5.0 / 8.0, "goods " + std::to_string(goods) + " offered");
    ASSERT_EQ(states.size(), 5u) << "states -1 to 3 only";
    for (auto [state, count] : states)
        ExpectCount(count, offers, 1.0 / 5.0, "state " + std::to_string(state));
}

TEST(Market, PricesAreUniformOverTheirRange)
{
    // Every price of every goods and kind, then the spread of each.
    std::map<std::pair<int32_t, Kind>, std::vector<int32_t>> prices;
    for (const Year& y : ManyYears::Years())
        for (auto [goods, price] : y.offer)
            prices[{goods, KindOfState(y.state[goods])}].push_back(price);
    ASSERT_EQ(prices.size(), 24u);
    for (auto& [key, list] : prices) {
        Range r = Bounds(key.first, key.second);
        double m = r.high - r.low;
        double mean = 0;
        for (int32_t p : list)
            mean += p;
        mean /= static_cast<double>(list.size());
        // The mean of a uniform draw over m values, within six standard errors.
        double sigma = std::sqrt((m * m - 1) / 12.0 / static_cast<double>(list.size()));
        EXPECT_NEAR(mean, r.low + (m - 1) / 2.0, 6 * sigma) << "goods " << key.first << " kind " << key.second;
    }
    // Socks have few prices per kind: each one of them turns up, and nothing outside.
    struct { Kind kind; int32_t low, high; } socks[] = {{CRASH, 40, 59}, {STEADY, 70, 129}, {BOOM, 150, 249}};
    for (auto& s : socks) {
        std::set<int32_t> seen(prices[{5, s.kind}].begin(), prices[{5, s.kind}].end());
        EXPECT_EQ(*seen.begin(), s.low);
        EXPECT_EQ(*seen.rbegin(), s.high);
        EXPECT_EQ(seen.size(), static_cast<size_t>(s.high - s.low + 1));
    }
    // Buses: never below 0.4 × 50000, always below 2.5 × 50000.
    EXPECT_GE(*std::min_element(prices[{1, CRASH}].begin(), prices[{1, CRASH}].end()), 20000);
    EXPECT_LT(*std::max_element(prices[{1, BOOM}].begin(), prices[{1, BOOM}].end()), 125000);
}

TEST(Market, TheDrawReturnsThePricesOfTheOfferAndZeroForTheRest)
{
    Harness h(Harness::Game(77));
    YearCycle life;
    YearCycle::ResetLife();
    for (int round = 0; round < 50; ++round) {
        std::array<int32_t, 8> prices = life.ShichangUpdate();
        std::vector<std::pair<int32_t, int32_t>> offered;
        for (int32_t goods = 0; goods < 8; ++goods)
            if (prices[goods] != 0)
                offered.emplace_back(goods, prices[goods]);
        ASSERT_EQ(offered.size(), 5u);
        std::vector<std::pair<int32_t, int32_t>> market;
        for (auto& item : StoreManager::Instance().MarketItemList)
            market.emplace_back(item->type, item->price);
        ASSERT_EQ(market, offered);
    }
}

TEST(Market, AnOfferStillHeldKeepsItsYearWhileTheListMovesOn)
{
    // A row or an open dialog may keep an offer of last year; the next draw leaves it as it was
    // and lists new offers, while offers nothing holds any more are simply written over.
    Harness h(Harness::Game(78));
    YearCycle life;
    YearCycle::ResetLife();
    auto& market = StoreManager::Instance().MarketItemList;
    for (int round = 0; round < 20; ++round) {
        life.ShichangUpdate();
        const std::shared_ptr<StoreItem> kept = market[static_cast<size_t>(round % 5)];
        const StoreItem before = *kept;
        const std::array<int32_t, 8> prices = life.ShichangUpdate();
        EXPECT_EQ(kept->type, before.type);
        EXPECT_EQ(kept->price, before.price);
        ASSERT_EQ(market.size(), 5u);
        for (const auto& offer : market) {
            EXPECT_NE(offer, kept) << "round " << round;
            EXPECT_EQ(offer->price, prices[static_cast<size_t>(offer->type)]);
            EXPECT_EQ(offer->number, 0);
        }
    }
}

TEST(Market, TheGameScreenShowsWhatTheRuleDrewYearAfterYear)
{
    // A few hundred years stepped through 下一年 on the real screen: each year's rows, headline
    // panel, age and log are what that year's draw made them.
    constexpr int YEARS = 300;
    Harness h(Harness::Game(ManyYears::SEED));
    h.Set(SettingsKeys::TUIXIU_AGE, YEARS + 10);
    h.Open();
    const MainMenu& menu = h.ComponentAt<MainMenu>("Canvas");
    int headlines = 0;
    for (int i = 0; i <= YEARS; ++i) {
        if (i > 0) {
            h.ClearRecords();
            ASSERT_EQ(h.Step(), "") << "year " << i;
        }
        Year y;
        y.state = menu.Hangqing;
        y.headlines = h.Label("HangqingInfo/Content");
        ReadMarket(h, y);
        ExpectSoundYear(y, static_cast<size_t>(i));
        ASSERT_EQ(y.headlines, ExpectedHeadlines(y.offer)) << "year " << i;
        headlines += y.headlines != kCalm;
        EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), std::to_string(20 + i));
        for (size_t k = 0; k < y.offer.size(); ++k) {
            const std::string row = "TouZiListItem[" + std::to_string(k) + "]";
            ASSERT_EQ(h.Label(row + "/mName"), Constant::GetMarketItemName(y.offer[k].first)) << "year " << i;
            ASSERT_EQ(h.Label(row + "/Price/mPrice"), TextFormat::N0(int64_t {y.offer[k].second})) << "year " << i;
        }
        ASSERT_EQ(h.Find("mMarketRoot")->ChildCount(), y.offer.size()) << "one row per offer, year " << i;
    }
    EXPECT_GT(headlines, 0);
}
