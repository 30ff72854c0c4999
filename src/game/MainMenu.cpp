#include "MainMenu.h"

#include "game/LifeExtension.h"
#include "launch/AdShower.h"
#include "launch/LogUtils.h"
#include "model/Boss.h"
#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/scene/Content.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Money.h"
#include "platform/services/Random.h"
#include "platform/scene/Scene.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"
#include "trading/DialogUtils.h"
#include "trading/StoreListItem.h"
#include "trading/TabBtn.h"
#include "trading/TouZiListItem.h"
#include "trading/Utils.h"

#include <algorithm>

namespace velto {

VELTO_COMPONENT(MainMenu);

namespace {

const std::string kCalmYear = "今年物价平稳！";

constexpr int32_t kBoom = 3;
constexpr int32_t kCrash = -1;
// Price multipliers of a crash, a steady year and a boom: low bound included, high bound excluded.
constexpr double kCrashLow = 0.4, kCrashHigh = 0.6;
constexpr double kSteadyLow = 0.7, kSteadyHigh = 1.3;
constexpr double kBoomLow = 1.5, kBoomHigh = 2.5;
// Rows of the investment and holdings lists are stacked this far apart.
constexpr float kRowPitch = 160.0f;

} // namespace

const std::array<std::string, 8> MainMenu::Zhang = {
    "国际巨头facebok宣布布局比特币，比特币价格暴涨！",
    "我国就业持续激增，公共出行人数达到巅峰，公交行业供不应求！",
    "美国贸易战导致美元疲软，黄金价格一路飙升！金矿开采火爆！",
    "城市居民越来越注意饮食健康，市场上散养土鸡有价难求！",
    "智能机突破技术极限，1000倍变焦堪比哈勃望远镜，价格水涨船高",
    "今年寒潮来袭，袜子供不应求，买不到袜子出不了门，袜子卖脱销！",
    "雨季来临，平均降水30米，为了保持发型，雨伞已成奢侈品！",
    "随着我国居民收入高涨，珠宝成为大家消费新宠，攀比风气浓重！",
};

const std::array<std::string, 8> MainMenu::Die = {
    "比特币被定义为非法集资，遭到市场大量抛售！",
    "随着地铁100号线的兴建，公交车需求量骤降，厂家基本当废铁卖！",
    "我国西部发现大型金矿，市场供应极聚增加，市面金价持续走低！",
    "今年遭遇了全国范围的鸡瘟，广大百姓谈鸡色变，鸡场滞销！",
    "智能机技术普及，山寨厂层出不穷，功能千奇百怪，价格极聚下降！",
    "原江南皮革厂改造成袜子厂，老板Korvel又跑路了，袜子全国大甩卖！",
    "电视剧《雨中漫步》席卷全国，淋雨成为新时尚，雨伞厂大量倒闭！",
    "金融危机来袭，房贷大山压在头顶，行人脸色凝重，珠宝无人问津！",
};

Ref<Element> MainMenu::dialogInfo;

void MainMenu::Bind(Binder<MainMenu>& b)
{
    b.Handler("nextYear", &MainMenu::nextYear);
    b.Handler("startInfoClose", &MainMenu::startInfoClose);
    b.Handler("jieshuInfoClose", &MainMenu::jieshuInfoClose);
    b.Handler("hangqingOpen", &MainMenu::hangqingOpen);
    b.Handler("hangqingClose", &MainMenu::hangqingClose);
    b.Handler("paihangOpen", &MainMenu::paihangOpen);
    b.Handler("paihangClose", &MainMenu::paihangClose);
    b.Handler("dialogInfoOpen", &MainMenu::dialogInfoOpen);
    b.Handler("dialogInfoClose", &MainMenu::dialogInfoClose);
    b.Handler("xiaofeiOpen", &MainMenu::xiaofeiOpen);
    b.Handler("xiaofeiClose", &MainMenu::xiaofeiClose);
    b.Handler("yuehuiOpen", &MainMenu::yuehuiOpen);
    b.Handler("yuehuiClose", &MainMenu::yuehuiClose);
    b.Handler("SwitchToTab", &MainMenu::SwitchToTab);
    b.Handler("guanggaoOK1", &MainMenu::guanggaoOK1);
    b.Handler("guanggaoOK2", &MainMenu::guanggaoOK2);
    b.Handler("guanggaoClose", &MainMenu::guanggaoClose);
    b.Handler("haopingInfoJump", &MainMenu::haopingInfoJump);
    b.Handler("haopingInfoOK", &MainMenu::haopingInfoOK);
    b.Handler("haopingInfoClose", &MainMenu::haopingInfoClose);
    b.Handler("BuyStoreCapacity", &MainMenu::BuyStoreCapacity);

    b.Field("AgeInfo", &MainMenu::AgeInfo);
    b.Field("HangqingInfo", &MainMenu::HangqingInfo);
    b.Field("StartInfo", &MainMenu::StartInfo);
    b.Field("JieshuInfo", &MainMenu::JieshuInfo);
    b.Field("GuanggaoInfo", &MainMenu::GuanggaoInfo);
    b.Field("HaopingInfo", &MainMenu::HaopingInfo);
    b.Field("PaihangInfo", &MainMenu::PaihangInfo);
    b.Field("mMarketRoot", &MainMenu::mMarketRoot);
    b.Field("mStoreRoot", &MainMenu::mStoreRoot);
    b.Field("mCashText", &MainMenu::mCashText);
    b.Field("mStoreText", &MainMenu::mStoreText);
    b.Field("mTabPage", &MainMenu::mTabPage);
    b.Field("mTabBtn", &MainMenu::mTabBtn);
}

void MainMenu::Awake()
{
    Boss::Instance().Reset();
    StoreManager::Instance().Reset();
    StockManager::Instance().Reset();
    dialogInfo.Reset(DialogUtils::FindDialogInfo());
    backgroudTime = Clock::WallNow();
}

void MainMenu::Start()
{
    zhuanshiNum = Settings::GetInt(SettingsKeys::ZHUANSHI_NUM);
    tuixiuAge = Settings::GetInt(SettingsKeys::TUIXIU_AGE);
    chushiCoin = Settings::GetInt(SettingsKeys::CHUSHI_COIN);
    haopingFlag = Settings::GetInt(SettingsKeys::HAOPING_FLAG);

    jinbiStart = Money::Add(jinbiStart, chushiCoin);
    ageMax = Money::Add(ageMax, tuixiuAge);
    if (haopingFlag == 1)
        ageMax = Money::Add(ageMax, 2);
    SetTotalAge();

    nextYear();

    StoreManager::Instance().OnStoreValueChangedListener = StoreListener {Ref<MainMenu>(this), this};
    SwitchToTab(0);
}

void MainMenu::Update() { RefreshMoney(); }

void MainMenu::OnDestroy()
{
    auto& listener = StoreManager::Instance().OnStoreValueChangedListener;
    if (auto* ours = listener.target<StoreListener>(); ours && ours->owner == this)
        listener = nullptr;
}

void MainMenu::StoreListener::operator()() const
{
    if (MainMenu* m = menu.Get())
        m->RefreshStore();
}

// ---- The year cycle

void MainMenu::nextYear()
{
    Boss& boss = Boss::Instance();
    // The talent pays at the age of 70 itself, not at the last age, and on every run of the step
    // at that age (the end-of-life panels run it again).
    if (ageNum == 70) {
        int32_t tianfu5 = Settings::GetInt(SettingsKeys::Tianfu(5));
        if (tianfu5 >= 1)
            boss.mMoney = Money::AddPercent(boss.mMoney, tianfu5);
    }

    if (ageNum == ageMax) {
        if (gameState == 0) {
            Utils::PlayClickAudio();
            Show(GuanggaoInfo, true);
            gameState = 1;
        } else if (gameState == 1 && haopingFlag == 0) {
            Utils::PlayClickAudio();
            Show(HaopingInfo, true);
            gameState = 2;
        } else {
            ShowSummary();
        }
        return;
    }

    ShichangUpdate();

    ageNum = ageNum + 1;
    if (Element* age = AgeInfo ? AgeInfo->Find("Image/CurrentAge") : nullptr)
        if (auto* label = age->GetComponent<Text>())
            label->SetText(TextFormat::D(ageNum, 2));

    info = kCalmYear;
    bool first = true;
    for (size_t i = 0; i < Hangqing.size(); ++i) {
        const std::string* headline = Hangqing[i] == kBoom ? &Zhang[i] : Hangqing[i] == kCrash ? &Die[i] : nullptr;
        if (!headline)
            continue;
        info = first ? *headline : info + "\n\n" + *headline;
        first = false;
    }
    SetPanelContent(HangqingInfo, info);

    if (ageNum == 20) {
        SetPanelContent(StartInfo, "20岁时，家里人给了你" + TextFormat::G(jinbiStart) + "创业资金，你开启了你的创业生涯！");
        Show(StartInfo, true);
        Utils::PlayClickAudio();
    } else if (ageNum % 10 != 0) {
        Show(HangqingInfo, true);
    } else {
        tenYearinfo();
    }

    RefreshTouZi();
    StockManager::Instance().NextYear();
}

void MainMenu::tenYearinfo()
{
    int32_t total = Boss::Instance().GetTotalMoney();
    // Single precision on purpose: the report's thresholds are judged on the float ratio.
    float ratio = static_cast<float>(total) / static_cast<float>(jinbiStart);
    std::string ending;
    if (ratio > 10) {
        ending = "，已有大幅增长，在业内已经名声显赫！";
    } else if (ratio > 1) {
        ending = "，已有小幅增长，在业内小有名气！";
    } else if (ratio < 0.1f) {
        ending = "，已亏损严重，距离破产仅一步之遥！";
        Log::Write("zichan:" + TextFormat::G(Money::Div(total, jinbiStart)));
    } else {
        ending = "，已有所亏损，依旧是默默无闻的小虾米！";
    }
    SetPanelContent(StartInfo, "十年过去了，你当前的资产：" + TextFormat::G(total) + ending);
    Show(StartInfo, true);
}

void MainMenu::ShowSummary()
{
    int32_t best = Settings::GetInt(SettingsKeys::SCORE);
    int32_t total = Boss::Instance().GetTotalMoney();
    std::string text = "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>";
    text += TextFormat::G(jinbiStart);
    text += "</color>元踏上了创业的道路\n";
    text += TextFormat::G(ageMax);
    text += "岁退休时资产为：<color=red>";
    text += TextFormat::G(total);
    if (best != 0)
        text += "</color>\n厉界人生最高资产达：<color=red>" + TextFormat::G(best) + "</color>\n\n";
    else
        text += "</color>\n\n";
    if (total > best)
        text += "恭喜你又创造了新的人生辉煌，成就了商业传奇！";
    else
        text += "在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！";
    SetPanelContent(JieshuInfo, text);
    Show(JieshuInfo, true);
    // Written after the text, so the best shown is the one from before this life.
    Settings::SetInt(SettingsKeys::SCORE, std::max(best, total));
}

// ---- The end-of-life offers

void MainMenu::guanggaoOK1()
{
    if (auto* shower = GetElement()->GetComponent<AdShower>())
        shower->ShowAds();
    Show(GuanggaoInfo, false);
    ageMax = Money::Add(ageMax, LifeExtension::OFFER_YEARS);
    SetTotalAge();
    nextYear();
}

void MainMenu::guanggaoOK2()
{
    Show(GuanggaoInfo, false);
    if (!LifeExtension::CanPayOffer(zhuanshiNum)) {
        Utils::PlayClickAudio();
        SetPanelContent(dialogInfo, "钻石不足，请充值后尝试！");
        Show(dialogInfo, true);
        nextYear();
        return;
    }
    zhuanshiNum = Money::Sub(zhuanshiNum, LifeExtension::OFFER_DIAMONDS);
    Settings::SetInt(SettingsKeys::ZHUANSHI_NUM, zhuanshiNum);
    ageMax = Money::Add(ageMax, LifeExtension::OFFER_YEARS);
    SetTotalAge();
    nextYear();
}

void MainMenu::guanggaoClose()
{
    Show(GuanggaoInfo, false);
    nextYear();
}

void MainMenu::haopingInfoJump()
{
    isInHaoping = true;
    backgroudTime = Clock::WallNow();
}

void MainMenu::OnApplicationPause(bool paused)
{
    const double now = Clock::WallNow();
    LogUtils::D(std::string("OnApplicationPause paused ") + (paused ? "True" : "False"));
    LogUtils::D("OnApplicationPause second " + TextFormat::G(LifeExtension::SecondOfMinute(now)));
    if (!isInHaoping)
        return;
    if (paused) {
        backgroudTime = now;
        return;
    }
    if (LifeExtension::RateUsEarned(backgroudTime, now))
        haopingInfoOK();
    else
        haopingInfoClose();
}

void MainMenu::haopingInfoOK()
{
    Show(HaopingInfo, false);
    ageMax = Money::Add(ageMax, LifeExtension::RATE_US_YEARS);
    SetTotalAge();
    haopingFlag = 1;
    Settings::SetInt(SettingsKeys::HAOPING_FLAG, 1);
    SetPanelContent(dialogInfo, "感谢您的好评，您已永久增加2年的创业时间");
    Show(dialogInfo, true);
    nextYear();
    isInHaoping = false;
}

void MainMenu::haopingInfoClose()
{
    Show(HaopingInfo, false);
    nextYear();
    isInHaoping = false;
}

// ---- The market

std::array<int32_t, 8> MainMenu::ShichangUpdate()
{
    std::array<int32_t, 8> prices {};
    Hangqing.fill(0);
    for (int offered = 0; offered < Constant::MAX_STORE_TYPE;) {
        int32_t goods = Random::Range(0, 8);
        if (prices[goods] != 0)
            continue;
        int32_t state = Random::Range(-1, 4);
        Hangqing[goods] = state;
        double low = kSteadyLow, high = kSteadyHigh;
        if (state == kCrash) {
            low = kCrashLow;
            high = kCrashHigh;
        } else if (state == kBoom) {
            low = kBoomLow;
            high = kBoomHigh;
        }
        int32_t lowBound = Money::FromFloat(Price[goods] * low);
        int32_t highBound = Money::FromFloat(high * Price[goods]);
        prices[goods] = Random::Range(lowBound, highBound);
        Log::Write("huowu:" + TextFormat::G(goods) + " " + TextFormat::G(prices[goods]));
        ++offered;
    }

    std::vector<std::shared_ptr<StoreItem>> offer;
    for (int32_t goods = 0; goods < static_cast<int32_t>(prices.size()); ++goods) {
        if (prices[goods] <= 0)
            continue;
        auto item = std::make_shared<StoreItem>();
        item->type = goods;
        item->price = prices[goods];
        item->number = 0;
        offer.push_back(std::move(item));
        if (static_cast<int32_t>(offer.size()) >= Constant::MAX_STORE_TYPE)
            break;
    }
    auto& market = StoreManager::Instance().MarketItemList;
    market.clear();
    market.insert(market.end(), offer.begin(), offer.end());
    return prices;
}

// ---- Panels

void MainMenu::startInfoClose()
{
    Show(StartInfo, false);
    Show(HangqingInfo, true);
}

void MainMenu::jieshuInfoClose() { Scene::Current().LoadScreen("Launcher"); }

void MainMenu::hangqingOpen() { Show(HangqingInfo, true); }

void MainMenu::hangqingClose() { Show(HangqingInfo, false); }

void MainMenu::paihangOpen() { Show(PaihangInfo, true); }

void MainMenu::paihangClose() { Show(PaihangInfo, false); }

void MainMenu::dialogInfoOpen()
{
    SetPanelContent(dialogInfo, "你尚未购买家族资产！");
    Show(dialogInfo, true);
}

void MainMenu::dialogInfoClose() { Show(dialogInfo, false); }

void MainMenu::xiaofeiOpen() { ShowCanvasPanel("MenuXiaofei", true); }

void MainMenu::xiaofeiClose() { ShowCanvasPanel("MenuXiaofei", false); }

void MainMenu::yuehuiOpen() { ShowCanvasPanel("MenuYueHui", true); }

void MainMenu::yuehuiClose() { ShowCanvasPanel("MenuYueHui", false); }

// ---- Labels, lists and tabs

void MainMenu::RefreshMoney()
{
    if (Text* cash = mCashText.Get())
        cash->SetText(TextFormat::N0(static_cast<int64_t>(Boss::Instance().mMoney)));
    if (Text* total = mStoreText.Get())
        total->SetText(TextFormat::N0(static_cast<int64_t>(Boss::Instance().GetTotalMoney())));
}

void MainMenu::RefreshTouZi()
{
    Element* root = mMarketRoot.Get();
    if (!root)
        return;
    while (root->ChildCount() > 0)
        Element::Destroy(root->GetChild(root->ChildCount() - 1));
    const auto& market = StoreManager::Instance().MarketItemList;
    for (size_t k = 0; k < market.size(); ++k) {
        Element* row = Content::Instantiate("Prefabs/TouZiListItem", root);
        // The row draws itself from the entry it is given; filled now, it is never drawn blank even
        // when this runs after the frame's starts (from the screen's own start).
        if (auto* item = row->GetComponent<TouZiListItem>()) {
            item->mStoreItem = market[k];
            item->Fill();
        }
        row->SetLocalPosition({0.0f, -kRowPitch * static_cast<float>(k)});
    }
}

void MainMenu::RefreshStore()
{
    auto& held = StoreManager::Instance().GetStoreList();
    size_t count = std::min(held.size(), static_cast<size_t>(Constant::MAX_STORE_TYPE));
    Element* root = mStoreRoot.Get();
    if (!root || !IsAlive())
        return;
    while (root->ChildCount() > 0)
        Element::Destroy(root->GetChild(root->ChildCount() - 1));
    for (size_t k = 0; k < count; ++k) {
        Element* row = Content::Instantiate("Prefabs/StoreListItem", root);
        // The row shows the live warehouse entry itself, not a copy, filled at once as above.
        if (auto* item = row->GetComponent<StoreListItem>()) {
            item->mStoreItem = held[k];
            item->Fill();
        }
        row->SetLocalPosition({0.0f, -kRowPitch * static_cast<float>(k)});
    }
}

void MainMenu::SwitchToTab(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mTabPage.size())
        return;
    for (size_t i = 0; i < mTabPage.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        Show(mTabPage[i], selected);
        Element* button = i < mTabBtn.size() ? mTabBtn[i].Get() : nullptr;
        if (auto* tab = button ? button->GetComponent<TabBtn>() : nullptr)
            tab->SetSelected(selected);
    }
}

void MainMenu::BuyStoreCapacity()
{
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (!canvas)
        return;
    try {
        Content::Instantiate("Prefabs/BuyStoreDialog", canvas);
    } catch (const ContentError& e) {
        // A missing or broken dialog is a content fault: report it and keep the game running.
        Log::Error(std::string("BuyStoreCapacity: ") + e.what());
    }
}

// ---- Helpers

void MainMenu::SetPanelContent(const Ref<Element>& panel, const std::string& text)
{
    Element* content = panel ? panel->FindChild("Content") : nullptr;
    if (auto* label = content ? content->GetComponent<Text>() : nullptr)
        label->SetText(text);
}

void MainMenu::Show(const Ref<Element>& panel, bool shown)
{
    if (Element* e = panel.Get())
        e->SetActive(shown);
}

void MainMenu::ShowCanvasPanel(const char* name, bool shown)
{
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (Element* panel = canvas ? canvas->FindChild(name) : nullptr)
        panel->SetActive(shown);
}

void MainMenu::SetTotalAge()
{
    if (Element* total = AgeInfo ? AgeInfo->Find("Image/TotalAge") : nullptr)
        if (auto* label = total->GetComponent<Text>())
            label->SetText("/" + TextFormat::G(ageMax));
}

} // namespace velto
