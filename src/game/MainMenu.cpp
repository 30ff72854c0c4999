/*
 * Runs the main game screen, moving a life on year by year and turning the outcome into panels,
 * labels and lists. nextYear is the hub: it asks Advance what comes next, then either puts up an
 * offer or the closing summary and stops, or shows the new year's news, prices and market rows.
 * Answering an offer hides it, applies its reward if one is due and calls nextYear again, so the
 * same decision is taken afresh. Cash and total assets are polled in Update, while the holdings
 * list is rebuilt when StoreManager calls the listener set in Start.
 */
#include "MainMenu.h"

#include "game/LifeExtension.h"
#include "launch/AdShower.h"
#include "launch/LogUtils.h"
#include "model/Boss.h"
#include "model/Constant.h"
#include "model/MarketHistory.h"
#include "model/StoreManager.h"
#include "platform/scene/Content.h"
#include "platform/scene/LineChart.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Money.h"
#include "platform/scene/Scene.h"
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

// Rows of the investment and holdings lists are stacked this far apart.
constexpr float kRowPitch = 160.0f;

// The highest price a goods reaches (a boom draws up to 2.5 times its base price).
constexpr float kBoomTop = 2.5f;

} // namespace

// Static, so it belongs to no single menu: each Awake points it at whatever
// DialogUtils::FindDialogInfo returns, and the handlers here write their notices into it.
ContextValue<Ref<Element>> MainMenu::dialogInfo;

// Ties names to handlers and fields. The names are plain strings that the compiler does not
// compare with the members, so renaming a method leaves its string as it was.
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
    ResetLife();
    dialogInfo->Reset(DialogUtils::FindDialogInfo());
    backgroudTime = Clock::WallNow();
}

void MainMenu::Start()
{
    // The profile is read before the total age is written, and both come before nextYear, which
    // starts the first year and already needs the life's figures.
    ReadProfile();
    SetTotalAge();

    nextYear();

    // Set after the first nextYear, so store changes made during that call do not reach
    // RefreshStore through this listener. The token travels inside the listener, which lets
    // OnDestroy recognise it later.
    StoreManager::Instance().OnStoreValueChangedListener = StoreListener {Ref<MainMenu>(this), mStoreListenerToken};
    SwitchToTab(0);
}

// Polling here means that code which changes cash or assets need not tell the menu about it.
void MainMenu::Update() { RefreshMoney(); }

void MainMenu::OnDestroy()
{
    // The listener set is this screen's when a copy of it holds the screen's token once more.
    auto& listener = StoreManager::Instance().OnStoreValueChangedListener;
    // The count is taken before the copy. With one token in this menu and one in the listener it
    // is 2, and copying the listener makes it 3; a listener with another token leaves it at 2 or
    // less. Without this test, closing an old screen could remove the listener a newer one has
    // set.
    const long held = mStoreListenerToken.use_count();
    const bool ours = [&] {
        const StoreManager::OnStoreValueChanged copy = listener;
        return mStoreListenerToken.use_count() > held;
    }();
    if (ours)
        listener = nullptr;
}

// Goes through the reference on every call instead of keeping a bare pointer, so an empty
// reference makes the call do nothing.
void MainMenu::StoreListener::operator()() const
{
    if (MainMenu* m = menu.Get())
        m->RefreshStore();
}

// ---- The year cycle

void MainMenu::nextYear()
{
    // The three early returns leave the year's labels, news and market rows untouched and skip
    // EndYear. The game then waits for the player, whose answer to either offer calls nextYear
    // again.
    switch (Advance()) {
    case Stage::Offer:
        Utils::PlayClickAudio();
        Show(GuanggaoInfo, true);
        return;
    case Stage::RateUs:
        Utils::PlayClickAudio();
        Show(HaopingInfo, true);
        return;
    case Stage::Summary:
        ShowSummary();
        return;
    case Stage::Year:
        break;
    }

    if (Element* age = AgeInfo ? AgeInfo->Find("Image/CurrentAge") : nullptr)
        if (auto* label = age->GetComponent<Text>())
            label->SetText(TextFormat::D(ageNum, 2));
    SetPanelContent(HangqingInfo, info);
    ShowHistory();

    // The first year is tested before the report years, so age 20 shows the starting money
    // whatever IsReportYear would say. In both of those cases the market news is filled in already
    // but stays unopened until startInfoClose shows it.
    if (ageNum == 20) {
        SetPanelContent(StartInfo, "20岁时，家里人给了你" + TextFormat::G(jinbiStart) + "创业资金，你开启了你的创业生涯！");
        Show(StartInfo, true);
        Utils::PlayClickAudio();
    } else if (!IsReportYear()) {
        Show(HangqingInfo, true);
    } else {
        tenYearinfo();
    }

    RefreshTouZi();
    // After the report, so that it judges the stocks at last year's prices.
    EndYear();
}

// Borrows the StartInfo panel for the ten-year report, so closing the report also leads on to the
// market news. TenYearVerdict fills in total, which is therefore only meaningful after that call.
void MainMenu::tenYearinfo()
{
    int32_t total = 0;
    const Verdict verdict = TenYearVerdict(total);
    if (verdict == Verdict::Ruin)
        Log::Write("zichan:" + TextFormat::G(Money::Div(total, jinbiStart)));
    SetPanelContent(StartInfo, ("十年过去了，你当前的资产：" + TextFormat::G(total)).append(VerdictEnding(verdict)));
    Show(StartInfo, true);
}

void MainMenu::ShowSummary()
{
    // The best shown is the one from before this life; the new best is kept at once.
    const Summary summary = Summarise();
    std::string text = "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>";
    text += TextFormat::G(jinbiStart);
    text += "</color>元踏上了创业的道路\n";
    text += TextFormat::G(ageMax);
    text += "岁退休时资产为：<color=red>";
    text += TextFormat::G(summary.total);
    // A best of 0 means there is no earlier result to quote, so that sentence is left out and only
    // the colour tag is closed.
    if (summary.best != 0)
        text += "</color>\n厉界人生最高资产达：<color=red>" + TextFormat::G(summary.best) + "</color>\n\n";
    else
        text += "</color>\n\n";
    if (summary.IsRecord())
        text += "恭喜你又创造了新的人生辉煌，成就了商业传奇！";
    else
        text += "在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！";
    SetPanelContent(JieshuInfo, text);
    Show(JieshuInfo, true);
}

// Redraws one cell for each goods from the recorded years: its chart, name and current price. A
// missing cell, or a missing part of one, is skipped without stopping the others.
void MainMenu::ShowHistory()
{
    Element* panel = HangqingInfo.Get();
    Element* history = panel ? panel->FindChild("History") : nullptr;
    if (!history)
        return;
    const MarketHistory& years = MarketHistory::Instance();
    std::vector<LineChart::Point> points;
    for (int32_t g = 0; g < MarketHistory::GOODS; ++g) {
        Element* cell = history->FindChild("Goods" + TextFormat::G(g));
        if (!cell)
            continue;
        // One vector serves all the goods in turn; left unemptied, it would carry the previous
        // goods' points into this chart.
        points.clear();
        for (int32_t k = 0; k < years.Count(); ++k) {
            const MarketHistory::Year& year = years.At(k);
            const int32_t price = year.price[static_cast<size_t>(g)];
            // A year without a positive price gives no point, rather than one at the bottom of the
            // chart. ThisYearsPrice shows such a year as no demand.
            if (price <= 0)
                continue;
            const int8_t state = year.state[static_cast<size_t>(g)];
            // Boom and crash are tested before this flag, so a boom in the latest year is marked
            // High, not Dot.
            const bool latest = k == years.Count() - 1;
            points.push_back({static_cast<float>(year.age), static_cast<float>(price),
                state == MarketHistory::BOOM ? LineChart::Mark::High : state == MarketHistory::CRASH ? LineChart::Mark::Low
                    : latest ? LineChart::Mark::Dot : LineChart::Mark::None});
        }
        const float base = static_cast<float>(Price[static_cast<size_t>(g)]);
        if (Element* chart = cell->FindChild("Chart"))
            if (auto* lines = chart->GetComponent<LineChart>()) {
                // The age axis starts at the first recorded year, or 20 with no records, and runs
                // to the end of the life, so the chart leaves room for years to come. The price
                // axis follows the goods' base: a base of 1,000 gives 0 to 2,500, with the
                // reference line at 1,000.
                const float first = years.Count() > 0 ? static_cast<float>(years.At(0).age) : 20.0f;
                lines->SetRange({first, static_cast<float>(std::max(ageMax, ageNum)), 0.0f, base * kBoomTop});
                lines->SetReference(base);
                lines->SetPoints(points);
            }
        if (Element* name = cell->FindChild("Name"))
            if (auto* label = name->GetComponent<Text>())
                label->SetText(Constant::GetMarketItemName(g));
        if (Element* now = cell->FindChild("Price"))
            if (auto* label = now->GetComponent<Text>())
                label->SetText(ThisYearsPrice(g));
    }
}

std::string MainMenu::ThisYearsPrice(int32_t goods) const
{
    const MarketHistory& years = MarketHistory::Instance();
    // The count is tested first, because with no recorded years the index would be -1.
    if (years.Count() == 0 || years.At(years.Count() - 1).price[static_cast<size_t>(goods)] <= 0)
        return StoreListItem::NO_DEMAND;
    const MarketHistory::Year& year = years.At(years.Count() - 1);
    const std::string figure = TextFormat::N0(static_cast<int64_t>(year.price[static_cast<size_t>(goods)]));
    const int8_t state = year.state[static_cast<size_t>(goods)];
    // Red marks a boom and green a crash, as Chinese markets colour rises and falls.
    if (state == MarketHistory::BOOM)
        return "<color=red>" + figure + "</color>";
    if (state == MarketHistory::CRASH)
        return "<color=#2f9e44>" + figure + "</color>";
    return "<color=#1f2d3a>" + figure + "</color>";
}

// ---- The end-of-life offers

void MainMenu::guanggaoOK1()
{
    if (auto* shower = GetElement()->GetComponent<AdShower>())
        shower->ShowAds();
    Show(GuanggaoInfo, false);
    // The years go on before the label is rewritten and before nextYear, so that Advance decides
    // with the longer life.
    AddOfferYears();
    SetTotalAge();
    nextYear();
}

// Tries to pay for the extra years with diamonds. The offer is hidden first and nextYear runs
// after all three results, so too few diamonds also moves the life on, with the notice left
// showing.
void MainMenu::guanggaoOK2()
{
    Show(GuanggaoInfo, false);
    switch (PayOffer()) {
    case Payment::TooFew:
        Utils::PlayClickAudio();
        SetPanelContent(*dialogInfo, "钻石不足，请充值后尝试！");
        Show(*dialogInfo, true);
        break;
    case Payment::Failed:
        // Nothing was paid, so no years were added: the save-failure notice is up, and the life
        // goes on to its end as after a refusal.
        break;
    case Payment::Paid:
        SetTotalAge();
        break;
    }
    nextYear();
}

void MainMenu::guanggaoClose()
{
    Show(GuanggaoInfo, false);
    nextYear();
}

void MainMenu::haopingInfoJump()
{
    // Marks that the player is leaving to rate the game; until this is set, OnApplicationPause
    // only logs. The time is taken here too, so a return has a starting point even if no pause was
    // reported.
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
    // The absence is measured on full clock times; the second of the minute above is only for the
    // log. Leaving at 100.2 and returning at 105.1 is 4.9 seconds, which counts as 4 and earns
    // nothing.
    if (LifeExtension::RateUsEarned(backgroudTime, now))
        haopingInfoOK();
    else
        haopingInfoClose();
}

void MainMenu::haopingInfoOK()
{
    Show(HaopingInfo, false);
    // The total age is rewritten and the life goes on whether or not the reward was kept; only the
    // thank-you notice depends on it.
    const bool kept = GrantRateUs();
    SetTotalAge();
    // "永久" would not be true of a reward the store refused: the save-failure notice stays up.
    if (kept) {
        SetPanelContent(*dialogInfo, "感谢您的好评，您已永久增加2年的创业时间");
        Show(*dialogInfo, true);
    }
    nextYear();
    isInHaoping = false;
}

void MainMenu::haopingInfoClose()
{
    Show(HaopingInfo, false);
    nextYear();
    // Ends the wait for a return, so later pauses of the game are not judged as rating visits.
    isInHaoping = false;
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
    SetPanelContent(*dialogInfo, "你尚未购买家族资产！");
    Show(*dialogInfo, true);
}

void MainMenu::dialogInfoClose() { Show(*dialogInfo, false); }

void MainMenu::xiaofeiOpen() { ShowCanvasPanel("MenuXiaofei", true); }

void MainMenu::xiaofeiClose() { ShowCanvasPanel("MenuXiaofei", false); }

void MainMenu::yuehuiOpen() { ShowCanvasPanel("MenuYueHui", true); }

void MainMenu::yuehuiClose() { ShowCanvasPanel("MenuYueHui", false); }

// ---- Labels, lists and tabs

void MainMenu::RefreshMoney()
{
    auto grouped = [](int32_t money) { return TextFormat::N0(static_cast<int64_t>(money)); };
    mCashShown.Show(mCashText.Get(), Boss::Instance().mMoney, grouped);
    if (Text* total = mStoreText.Get())
        mTotalShown.Show(total, Boss::Instance().GetTotalMoney(), grouped);
}

void MainMenu::RefreshTouZi()
{
    Element* root = mMarketRoot.Get();
    if (!root)
        return;
    // Ends only because Destroy takes the child off its parent at once; a removal put off until
    // later would loop forever here. Taking the last child first leaves the others' indexes alone.
    while (root->ChildCount() > 0)
        Element::Destroy(root->GetChild(root->ChildCount() - 1));
    const auto& market = StoreManager::Instance().MarketItemList;
    for (size_t k = 0; k < market.size(); ++k) {
        Element* row = Content::Instantiate("Prefabs/TouZiListItem", root);
        // The row draws itself from the entry it is given, before it is first drawn.
        if (auto* item = row->GetComponent<TouZiListItem>())
            item->mStoreItem = market[k];
        row->SetLocalPosition({0.0f, -kRowPitch * static_cast<float>(k)});
    }
}

void MainMenu::RefreshStore()
{
    auto& held = StoreManager::Instance().GetStoreList();
    size_t count = std::min(held.size(), static_cast<size_t>(Constant::MAX_STORE_TYPE));
    // The listener can call this as well as the menu itself, so both the list's root and the menu
    // must still exist before any row is touched.
    Element* root = mStoreRoot.Get();
    if (!root || !IsAlive())
        return;
    while (root->ChildCount() > 0)
        Element::Destroy(root->GetChild(root->ChildCount() - 1));
    for (size_t k = 0; k < count; ++k) {
        Element* row = Content::Instantiate("Prefabs/StoreListItem", root);
        // The row shows the live warehouse entry itself, not a copy.
        if (auto* item = row->GetComponent<StoreListItem>())
            item->mStoreItem = held[k];
        row->SetLocalPosition({0.0f, -kRowPitch * static_cast<float>(k)});
    }
}

void MainMenu::SwitchToTab(int index)
{
    // An index outside the pages leaves the current tab as it is. Otherwise every page is visited,
    // so exactly the chosen one ends up shown, and a page without a matching button still
    // switches.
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

// Looks the panel up by name under the Canvas root on each call, since these menus are not bound
// as fields here. An unknown name does nothing.
void MainMenu::ShowCanvasPanel(const char* name, bool shown)
{
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (Element* panel = canvas ? canvas->FindChild(name) : nullptr)
        panel->SetActive(shown);
}

// Has to be called after each change to ageMax, because nextYear rewrites only the current age.
void MainMenu::SetTotalAge()
{
    if (Element* total = AgeInfo ? AgeInfo->Find("Image/TotalAge") : nullptr)
        if (auto* label = total->GetComponent<Text>())
            label->SetText("/" + TextFormat::G(ageMax));
}

} // namespace velto
