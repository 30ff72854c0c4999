/*
 * Runs the start screen from the settings store. ShowStore copies four counters out of Settings
 * and into the labels, at start, after each purchase attempt and on each change notification.
 * Purchases go the other way, through one Settings::Update that applies the rules of Upgrades, so
 * the copies held here serve the display and never decide a purchase.
 */
#include "launch/StartView.h"

#include "launch/Upgrades.h"
#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"
#include "trading/Utils.h"

namespace velto {

VELTO_COMPONENT(StartView);

namespace {

// A missing holder, child or Text component is passed over silently.
void SetLabel(Element* holder, std::string_view child, const std::string& text)
{
    Element* e = holder ? holder->FindChild(child) : nullptr;
    if (auto* label = e ? e->GetComponent<Text>() : nullptr)
        label->SetText(text);
}

void Show(const Ref<Element>& panel, bool shown)
{
    if (Element* e = panel.Get())
        e->SetActive(shown);
}

} // namespace

void StartView::Bind(Binder<StartView>& b)
{
    b.Handler("OnStart", &StartView::OnStart);
    b.Handler("goumai", &StartView::goumai);
    b.Handler("goumaiClose", &StartView::goumaiClose);
    b.Handler("chongzhi", &StartView::chongzhi);
    b.Handler("chongzhiClose", &StartView::chongzhiClose);
    b.Handler("tishiInfoClose", &StartView::tishiInfoClose);
    b.Handler("goumaiNum", &StartView::goumaiNum);
    b.Handler("chongzhiNum", &StartView::chongzhiNum);

    b.Field("goumaiUI", &StartView::goumaiUI);
    b.Field("chongzhiUI", &StartView::chongzhiUI);
    b.Field("zhuanshiInfo", &StartView::zhuanshiInfo);
    b.Field("zhifuzhong", &StartView::zhifuzhong);
    b.Field("tishiInfo", &StartView::tishiInfo);
}

void StartView::Start()
{
    ShowStore();
    // The listener holds a Ref instead of a raw this and looks the view up on each call, so a
    // notification that finds no view does nothing.
    mStoreListener = Settings::AddChangeListener([view = Ref<StartView>(this)] {
        if (StartView* v = view.Get())
            v->ShowStore();
    });
}

void StartView::OnDestroy()
{
    // Ends the subscription made in Start, by the handle kept there.
    Settings::RemoveChangeListener(mStoreListener);
}

void StartView::ShowStore()
{
    zhuanshiNum = Settings::GetInt(SettingsKeys::ZHUANSHI_NUM);
    tuixiuAge = Settings::GetInt(SettingsKeys::TUIXIU_AGE);
    chushiCoin = Settings::GetInt(SettingsKeys::CHUSHI_COIN);
    cangkuNum = Settings::GetInt(SettingsKeys::CANGKU_NUM);

    SetLabel(zhuanshiInfo.Get(), "Text", TextFormat::G(zhuanshiNum));
    for (int32_t num = 1; num <= 3; ++num) {
        // Find and Counter both know 1 to 3, which is why their results are used unchecked. The
        // loop bound, the upgrade rows and the cases in Counter must change together.
        const Upgrades::Row* row = Upgrades::Find(num);
        Element* landi = goumaiUI ? goumaiUI->FindChild(row->row) : nullptr;
        SetLabel(landi, "info", Upgrades::Label(*row, *Counter(num)));
    }
}

// Gives the local copy of an upgrade's counter. The pairing must agree with the settings keys in
// the upgrade rows, or a label would show another upgrade's count.
int32_t* StartView::Counter(int32_t num)
{
    switch (num) {
    case 1: return &tuixiuAge;
    case 2: return &chushiCoin;
    case 3: return &cangkuNum;
    default: return nullptr;
    }
}

void StartView::OnStart()
{
    if (Settings::GetInt(SettingsKeys::VERSION) != 0) {
        Scene::Current().LoadScreen("Main");
        return;
    }
    Utils::PlayClickAudio();
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (Element* story = canvas ? canvas->FindChild("Story0") : nullptr)
        story->SetActive(true);
    else
        Log::Error("StartView: the introduction Canvas/Story0 is missing");
    // Set when the introduction opens, not when it ends, so a player who quits halfway goes
    // straight to "Main" next time.
    Settings::SetInt(SettingsKeys::VERSION, 1);
    // Comes last, because this view belongs to the element being destroyed.
    Element::Destroy(GetElement());
}

void StartView::goumai() { Show(goumaiUI, true); }

void StartView::goumaiClose() { Show(goumaiUI, false); }

void StartView::chongzhi() { Show(chongzhiUI, true); }

void StartView::chongzhiClose() { Show(chongzhiUI, false); }

void StartView::tishiInfoClose() { Show(tishiInfo, false); }

void StartView::goumaiNum(int num)
{
    const Upgrades::Row* row = Upgrades::Find(num);
    if (!row)
        return;
    // The diamonds and the upgrade together, against the balance the store holds now.
    const Settings::Outcome outcome = Settings::Update([row](Settings::Change& change) {
        const Upgrades::Purchase purchase =
            Upgrades::Buy(*row, change.GetInt(SettingsKeys::ZHUANSHI_NUM), change.GetInt(row->key));
        // Nothing has been set at this point, so returning false leaves the store untouched and
        // leads to the Refused outcome below. With 60 diamonds, upgrade 1 at a price of 50 leaves
        // 10; with 40 it ends here.
        if (!purchase.bought)
            return false;
        change.SetInt(SettingsKeys::ZHUANSHI_NUM, purchase.diamonds);
        change.SetInt(row->key, purchase.counter);
        return true;
    });
    // Runs on every outcome, since the balance may have been changed elsewhere even when this
    // purchase failed, and before the message, so the labels behind it are already current.
    ShowStore();
    if (outcome == Settings::Outcome::Refused)
        ShowTips(std::string(Upgrades::NOT_ENOUGH_DIAMONDS));
    // A change the store refused has put its notice in the message box: the confirmation would hide it.
    else if (outcome == Settings::Outcome::Saved)
        ShowTips(std::string(row->confirm));
}

void StartView::chongzhiNum(int num)
{
    // Offer numbers run from 0 to the number of offers inclusive, so the panel's buttons may count
    // from 0 or from 1.
    if (num >= 0 && num <= static_cast<int>(Constant::PRODUCT_LIST_ITEM.size())) {
        Show(zhifuzhong, true);
        return;
    }
    Log::Write("Invalid ProductItem Index" + TextFormat::G(num));
}

void StartView::ShowTips(const std::string& text)
{
    // The text is set before the panel appears, so the box does not open with its previous
    // message.
    SetLabel(tishiInfo.Get(), "Text", text);
    Show(tishiInfo, true);
    Utils::PlayClickAudio();
}

} // namespace velto
