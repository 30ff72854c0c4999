#include "game/YearCycle.h"

#include "game/LifeExtension.h"

#include "model/Boss.h"
#include "model/Constant.h"
#include "model/MarketHistory.h"
#include "model/SettingsKeys.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/services/Log.h"
#include "platform/services/Money.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace velto {

namespace {

constexpr std::string_view kCalmYear = "今年物价平稳！";

constexpr int32_t kBoom = 3;
constexpr int32_t kCrash = -1;
// Price multipliers of a crash, a steady year and a boom: low bound included, high bound excluded.
constexpr double kCrashLow = 0.4, kCrashHigh = 0.6;
constexpr double kSteadyLow = 0.7, kSteadyHigh = 1.3;
constexpr double kBoomLow = 1.5, kBoomHigh = 2.5;
// The same by market state, from a crash (-1) to a boom (3): looked up, not branched on, since the
// state is as random as anything in the game.
constexpr std::array<double, 5> kLowOf = {kCrashLow, kSteadyLow, kSteadyLow, kSteadyLow, kBoomLow};
constexpr std::array<double, 5> kHighOf = {kCrashHigh, kSteadyHigh, kSteadyHigh, kSteadyHigh, kBoomHigh};

// The goods numbers of the bits set in a mask of the eight goods, in ascending order, one per call.
int32_t TakeLowest(uint32_t& mask)
{
    const int32_t goods = std::countr_zero(mask);
    mask &= mask - 1;
    return goods;
}

constexpr std::array<std::string_view, YearCycle::VERDICT_COUNT> kEndings = {
    "，已有大幅增长，在业内已经名声显赫！",
    "，已有小幅增长，在业内小有名气！",
    "，已亏损严重，距离破产仅一步之遥！",
    "，已有所亏损，依旧是默默无闻的小虾米！",
};

} // namespace

const std::array<std::string_view, 8> YearCycle::Zhang = {
    "国际巨头facebok宣布布局比特币，比特币价格暴涨！",
    "我国就业持续激增，公共出行人数达到巅峰，公交行业供不应求！",
    "美国贸易战导致美元疲软，黄金价格一路飙升！金矿开采火爆！",
    "城市居民越来越注意饮食健康，市场上散养土鸡有价难求！",
    "智能机突破技术极限，1000倍变焦堪比哈勃望远镜，价格水涨船高",
    "今年寒潮来袭，袜子供不应求，买不到袜子出不了门，袜子卖脱销！",
    "雨季来临，平均降水30米，为了保持发型，雨伞已成奢侈品！",
    "随着我国居民收入高涨，珠宝成为大家消费新宠，攀比风气浓重！",
};

const std::array<std::string_view, 8> YearCycle::Die = {
    "比特币被定义为非法集资，遭到市场大量抛售！",
    "随着地铁100号线的兴建，公交车需求量骤降，厂家基本当废铁卖！",
    "我国西部发现大型金矿，市场供应极聚增加，市面金价持续走低！",
    "今年遭遇了全国范围的鸡瘟，广大百姓谈鸡色变，鸡场滞销！",
    "智能机技术普及，山寨厂层出不穷，功能千奇百怪，价格极聚下降！",
    "原江南皮革厂改造成袜子厂，老板Korvel又跑路了，袜子全国大甩卖！",
    "电视剧《雨中漫步》席卷全国，淋雨成为新时尚，雨伞厂大量倒闭！",
    "金融危机来袭，房贷大山压在头顶，行人脸色凝重，珠宝无人问津！",
};

void YearCycle::ResetLife()
{
    Boss::Instance().Reset();
    StoreManager::Instance().Reset();
    StockManager::Instance().Reset();
    MarketHistory::Instance().Reset();
}

void YearCycle::ReadProfile()
{
    zhuanshiNum = Settings::GetInt(SettingsKeys::ZHUANSHI_NUM);
    tuixiuAge = Settings::GetInt(SettingsKeys::TUIXIU_AGE);
    chushiCoin = Settings::GetInt(SettingsKeys::CHUSHI_COIN);
    haopingFlag = Settings::GetInt(SettingsKeys::HAOPING_FLAG);

    jinbiStart = Money::Add(jinbiStart, chushiCoin);
    ageMax = Money::Add(ageMax, tuixiuAge);
    if (haopingFlag == 1)
        ageMax = Money::Add(ageMax, 2);
}

YearCycle::Stage YearCycle::Advance()
{
    // On every run of the step at that age: the end-of-life panels run it again.
    ApplyAge70Talent();

    if (ageNum == ageMax) {
        if (gameState == 0) {
            gameState = 1;
            return Stage::Offer;
        }
        if (gameState == 1 && haopingFlag == 0) {
            gameState = 2;
            return Stage::RateUs;
        }
        return Stage::Summary;
    }

    const std::array<int32_t, 8> prices = ShichangUpdate();
    ageNum = ageNum + 1;
    MarketHistory::Instance().AddMarket(ageNum, prices, Hangqing);
    ComposeInfo();
    return Stage::Year;
}

void YearCycle::EndYear()
{
    StockManager& stocks = StockManager::Instance();
    stocks.NextYear();
    std::array<int32_t, MarketHistory::STOCKS> prices {};
    for (size_t i = 0; i < prices.size() && i < stocks.StockItemList.size(); ++i)
        prices[i] = stocks.StockItemList[i]->curPrice;
    MarketHistory::Instance().SetStocks(prices);
}

void YearCycle::ApplyAge70Talent() const
{
    if (ageNum != 70)
        return;
    int32_t tianfu5 = Settings::GetInt(SettingsKeys::Tianfu(5));
    if (tianfu5 >= 1) {
        Boss& boss = Boss::Instance();
        boss.mMoney = Money::AddPercent(boss.mMoney, tianfu5);
    }
}

void YearCycle::ComposeInfo()
{
    // The goods with a headline, found without a branch for each.
    uint32_t told = 0;
    for (size_t i = 0; i < Hangqing.size(); ++i)
        told |= static_cast<uint32_t>(Hangqing[i] == kBoom || Hangqing[i] == kCrash) << i;
    if (told == 0) {
        info = kCalmYear;
        return;
    }
    bool first = true;
    while (told != 0) {
        const size_t i = static_cast<size_t>(TakeLowest(told));
        const std::string_view headline = Hangqing[i] == kBoom ? Zhang[i] : Die[i];
        if (first)
            info = headline;
        else
            info.append("\n\n").append(headline);
        first = false;
    }
}

YearCycle::Verdict YearCycle::Judge(int32_t total, int32_t start)
{
    // Single precision on purpose: the report's thresholds are judged on the float ratio.
    float ratio = static_cast<float>(total) / static_cast<float>(start);
    if (ratio > 10)
        return Verdict::BigGrowth;
    if (ratio > 1)
        return Verdict::SmallGrowth;
    if (ratio < 0.1f)
        return Verdict::Ruin;
    return Verdict::MildLoss;
}

std::string_view YearCycle::VerdictEnding(Verdict verdict) { return kEndings[static_cast<size_t>(verdict)]; }

YearCycle::Verdict YearCycle::TenYearVerdict(int32_t& total) const
{
    total = Boss::Instance().GetTotalMoney();
    return Judge(total, jinbiStart);
}

void YearCycle::AddOfferYears() { ageMax = Money::Add(ageMax, LifeExtension::OFFER_YEARS); }

YearCycle::Payment YearCycle::PayOffer()
{
    int32_t balance = zhuanshiNum;
    const Settings::Outcome outcome = Settings::Update([&balance](Settings::Change& change) {
        balance = change.GetInt(SettingsKeys::ZHUANSHI_NUM);
        if (!LifeExtension::CanPayOffer(balance))
            return false;
        balance = Money::Sub(balance, LifeExtension::OFFER_DIAMONDS);
        change.SetInt(SettingsKeys::ZHUANSHI_NUM, balance);
        return true;
    });
    if (outcome == Settings::Outcome::Failed)
        return Payment::Failed;
    zhuanshiNum = balance;
    if (outcome == Settings::Outcome::Refused)
        return Payment::TooFew;
    AddOfferYears();
    return Payment::Paid;
}

bool YearCycle::GrantRateUs()
{
    ageMax = Money::Add(ageMax, LifeExtension::RATE_US_YEARS);
    haopingFlag = 1;
    return Settings::Update([](Settings::Change& change) {
        change.SetInt(SettingsKeys::HAOPING_FLAG, 1);
        return true;
    }) == Settings::Outcome::Saved;
}

YearCycle::Summary YearCycle::Summarise()
{
    Summary summary;
    summary.total = Boss::Instance().GetTotalMoney();
    bool read = false;
    Settings::Update([&](Settings::Change& change) {
        summary.best = change.GetInt(SettingsKeys::SCORE);
        read = true;
        if (summary.total <= summary.best)
            return false;
        change.SetInt(SettingsKeys::SCORE, summary.total);
        return true;
    });
    if (!read)
        summary.best = Settings::GetInt(SettingsKeys::SCORE);
    return summary;
}

std::array<int32_t, 8> YearCycle::ShichangUpdate()
{
    std::array<int32_t, 8> prices {};
    Hangqing.fill(0);
    const bool logged = Log::Wanted();
    {
        // The draws of the market, in a row: nothing else draws until the run ends.
        Random::Run random;
        for (int offered = 0; offered < Constant::MAX_STORE_TYPE;) {
            int32_t goods = random.Range(0, 8);
            if (prices[goods] != 0)
                continue;
            int32_t state = random.Range(-1, 4);
            Hangqing[goods] = state;
            const double low = kLowOf[static_cast<size_t>(state + 1)], high = kHighOf[static_cast<size_t>(state + 1)];
            int32_t lowBound = Money::FromFloat(Price[goods] * low);
            int32_t highBound = Money::FromFloat(high * Price[goods]);
            prices[goods] = random.Range(lowBound, highBound);
            if (logged)
                Log::Write("huowu:" + TextFormat::G(goods) + " " + TextFormat::G(prices[goods]));
            ++offered;
        }
    }

    // The list is refilled in place. An offer of last year that nothing else holds any more (no
    // list row, no open dialog) is written over with this year's; one still held stays as it was
    // for its holder, and a new one takes its place in the list. The goods offered are taken from
    // a mask in their order, not found by a branch on each of the eight.
    uint32_t offeredGoods = 0;
    for (size_t goods = 0; goods < prices.size(); ++goods)
        offeredGoods |= static_cast<uint32_t>(prices[goods] > 0) << goods;
    StoreManager& store = StoreManager::Instance();
    auto& market = store.MarketItemList;
    size_t filled = 0;
    while (offeredGoods != 0) {
        const int32_t goods = TakeLowest(offeredGoods);
        if (filled == market.size())
            market.emplace_back();
        std::shared_ptr<StoreItem>& item = market[filled++];
        if (!item || item.use_count() > 1)
            item = store.NewRecord();
        item->type = goods;
        item->price = prices[goods];
        item->number = 0;
        if (static_cast<int32_t>(filled) >= Constant::MAX_STORE_TYPE)
            break;
    }
    market.resize(filled); // never shorter in the game: it offers five kinds every year
    return prices;
}

} // namespace velto
