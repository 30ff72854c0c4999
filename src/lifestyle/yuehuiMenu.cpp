/*
 * Puts the dating rules on screen: the selection, date and bonus handlers ask an inherited rule
 * (Select, Date, UseBonus) for an outcome and turn it into a dialog, a label, a story or an ad
 * request. OnEnable looks up the panel's children that the handlers write to, so it has to run
 * before them. pageID carries the chosen secretary from ShowSelected to hdSelect. The unlock offer
 * goes through a wait instead of the payment panel: goumaiValue starts it, OnApplicationPause
 * reports leaving and returning, and haopingInfoOK grants the unlock once OnResume agrees.
 */
#include "yuehuiMenu.h"

#include "launch/AdShower.h"
#include "launch/LogUtils.h"
#include "lifestyle/Talk.h"
#include "model/Boss.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"
#include "trading/DialogUtils.h"
#include "trading/Utils.h"

#include <cmath>
#include <memory>

namespace velto {

VELTO_COMPONENT(yuehuiMenu);

namespace {

void SetText(Element* element, const std::string& text)
{
    // A null element, or one without a Text component, is passed over, so callers can hand in a
    // lookup result unchecked.
    if (auto* label = element ? element->GetComponent<Text>() : nullptr)
        label->SetText(text);
}

void Show(const Ref<Element>& element, bool shown)
{
    if (Element* e = element.Get())
        e->SetActive(shown);
}

} // namespace

void yuehuiMenu::Bind(Binder<yuehuiMenu>& b)
{
    b.Handler("nvSelect", &yuehuiMenu::nvSelect);
    b.Handler("hdSelect", &yuehuiMenu::hdSelect);
    b.Handler("goumaiValue", &yuehuiMenu::goumaiValue);
    b.Handler("dialogOBClose", &yuehuiMenu::dialogOBClose);
    b.Handler("haopingInfoClose", &yuehuiMenu::haopingInfoClose);
    b.Handler("videoClick", &yuehuiMenu::videoClick);
}

void yuehuiMenu::Awake() { ReadHaopingFlag(); }

void yuehuiMenu::Start() { ReadTalents(); }

void yuehuiMenu::OnEnable()
{
    Element* panel = GetElement();
    // Indices count from 0 and the children's names from 1: i = 0 finds "nv1", i = 5 finds "nv6".
    for (int32_t i = 0; i < NV_COUNT; ++i)
        nvList[static_cast<size_t>(i)].Reset(panel->FindChild("nv" + TextFormat::G(i + 1)));
    nvNow.Reset(panel->FindChild("jiaose"));
    hangandu.Reset(panel->FindChild("haogandu"));
    // Comes after the lookups above because it writes through nvList, nvNow and hangandu. It also
    // puts pageID back to 0, so a choice made before the panel was closed is not kept.
    ShowSelected(0);
    dialogOB.Reset(panel->FindChild("DialogGoumai"));
    videoOB.Reset(panel->FindChild("video"));
    zhifuzhong.Reset(panel->FindChild("zhifuzhong"));
    Show(videoOB, videoFlag);
}

void yuehuiMenu::ShowSelected(int32_t num)
{
    // Sets every highlight, not just the new one, so the previous selection goes dark: num = 2
    // lights "nv3" and turns the other five off.
    for (int32_t i = 0; i < NV_COUNT; ++i)
        if (Element* nv = nvList[static_cast<size_t>(i)].Get())
            if (Element* highlight = nv->FindChild("Image"))
                highlight->SetActive(i == num);
    // num indexes hanganValue and NAME without a check here; callers must keep it within 0 to
    // NV_COUNT - 1, as nvSelect does.
    SetText(hangandu.Get(), "好感度：" + TextFormat::G(hanganValue[static_cast<size_t>(num)]));
    SetText(nvNow ? nvNow->FindChild("Text") : nullptr, "当前秘书\n" + std::string(NAME[static_cast<size_t>(num)]));
    pageID = num;
}

void yuehuiMenu::ShowDialog(const std::string& text)
{
    if (Element* dialog = dialogOB.Get()) {
        SetText(dialog->FindChild("Text"), text);
        dialog->SetActive(true);
    }
}

void yuehuiMenu::nvSelect(int num)
{
    Utils::PlayClickAudio();
    if (num < 0 || num >= NV_COUNT)
        return;
    // Both refusals return before ShowSelected, so the earlier secretary stays current and the
    // next date is still with her.
    Choice choice = Select(num, Boss::Instance());
    switch (choice.kind) {
    case Choice::CharmTooLow:
        ShowDialog(choice.text);
        return;
    case Choice::CountTooLow:
        DialogUtils::showTipsDialog(choice.text);
        return;
    case Choice::Chosen:
        ShowSelected(num);
        return;
    }
}

void yuehuiMenu::hdSelect(int num)
{
    Utils::PlayClickAudio();
    if (num < 0 || num >= ACTIVITY_COUNT)
        return;
    DateResult date = Date(pageID, num, Boss::Instance());
    switch (date.kind) {
    case DateResult::FavourTooLow:
        DialogUtils::showTipsDialog(date.text);
        return;
    case DateResult::NoFee:
        ShowDialog(date.text);
        return;
    // Only a date that took place gets past the switch; the refusals have returned, leaving the
    // label alone and starting no story.
    case DateResult::Done:
        break;
    }
    // The talent message lies under the story and is read once the story has closed.
    if (!date.talentText.empty())
        DialogUtils::showTipsDialog(date.talentText);
    // Read after Date has run, so the label shows the favour as the date left it.
    SetText(hangandu.Get(), "好感度：" + TextFormat::G(hanganValue[static_cast<size_t>(pageID)]));
    juqingJump(pageID, num, date.success);
}

void yuehuiMenu::juqingJump(int nvzhu, int changjing, bool flag)
{
    // Looked up before the prefab is instantiated, so no story is created without a parent to show
    // it on.
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (!canvas) {
        Log::Write("yuehuiMenu: no Canvas to show the date story on");
        return;
    }
    Element* story = Content::Instantiate("Prefabs/Story0", canvas);
    Talk* talk = story->GetComponentInChildren<Talk>();
    if (!talk)
        return;
    // The story removes itself at its end; the menu under it stays as it was.
    talk->mEndCallback = [] {};
    // The list is held by a shared pointer, so it outlives this call while the story plays.
    talk->mStoryItemList = std::make_shared<std::vector<StoryItem>>(DateStory(nvzhu, changjing, flag));
}

void yuehuiMenu::goumaiValue()
{
    Show(dialogOB, false);
    // Flag 1 is the unlock offer, which is earned by the wait; any other value falls through to
    // the payment panel. The dialog is closed in both cases.
    if (goumaiFlag == 1) {
        haopingInfoJump();
        return;
    }
    // The real-money offers take no payment: only the payment panel shows, and stays.
    Show(zhifuzhong, true);
}

void yuehuiMenu::dialogOBClose() { Show(dialogOB, false); }

void yuehuiMenu::haopingInfoJump() { StartRateUsWait(Clock::WallNow()); }

void yuehuiMenu::OnApplicationPause(bool paused)
{
    // One reading serves the log line and the wait, so both refer to the same moment.
    double now = Clock::WallNow();
    LogUtils::D("OnApplicationPause:{0}", {std::string(paused ? "True" : "False")});
    // Logs the second within the minute: a reading of 125.7 is floored to 125 and logged as 5.
    LogUtils::D("second:{0}", {static_cast<int64_t>(std::floor(now)) % 60});
    if (paused) {
        OnPause(now);
        return;
    }
    if (OnResume(now))
        haopingInfoOK();
}

void yuehuiMenu::haopingInfoOK()
{
    // A refused save has put its notice in the tips dialog; the thanks would hide it.
    if (GrantUnlock())
        DialogUtils::showTipsDialog("感谢您的好评，本局秘书已全部解锁！");
}

void yuehuiMenu::haopingInfoClose() { isInHaoping = false; }

void yuehuiMenu::videoClick(int num)
{
    Utils::PlayClickAudio();
    // None ends the click with no message and leaves the buttons as they are.
    Bonus bonus = UseBonus(num, Boss::Instance());
    if (bonus == Bonus::None)
        return;
    if (bonus == Bonus::Money) {
        // Only announces the amount; this handler does not touch the cash itself.
        DialogUtils::showTipsDialog("恭喜获得金币：" + TextFormat::G(BONUS_MONEY));
    } else if (AdShower* ads = GetElement()->GetComponent<AdShower>()) {
        // The request returns at once; whether an ad shows is the ad service's matter.
        if (bonus == Bonus::Ad)
            ads->ShowAds();
        else if (bonus == Bonus::Ad1)
            ads->ShowAds1();
        else
            ads->ShowAds2();
    }
    // The used bonus's button gives way to the word that says so.
    if (Element* video = videoOB.Get())
        if (Element* btn = video->FindChild("btn" + TextFormat::G(num))) {
            if (Element* button = btn->FindChild("Button"))
                button->SetActive(false);
            if (Element* done = btn->FindChild("Done"))
                done->SetActive(true);
        }
    // Checked after UseBonus, so a panel with nothing left to offer disappears with this click
    // instead of at the next opening.
    if (!videoFlag)
        Show(videoOB, false);
}

} // namespace velto
