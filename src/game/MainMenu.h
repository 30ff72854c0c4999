#pragma once

#include "game/YearCycle.h"
#include "platform/scene/Behaviour.h"
#include "platform/services/Context.h"
#include "platform/scene/Element.h"
#include "platform/scene/LabelValue.h"
#include "platform/scene/Text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velto {

// The controller of the game screen "Main": one life from age 20 to the last age, advanced a year
// per press of the next-year button. The life's rules (the market, the yearly step, the ten-year
// verdict, the end-of-life sequence and the best result) are its YearCycle; the screen shows what
// each step did: the year's headlines, the start text and the ten-year reports, the end-of-life
// panels and the summary, and keeps the money labels, lists, tabs and info panels of the screen.
class MainMenu : public Behaviour, public YearCycle {
public:
    static void Bind(Binder<MainMenu>& b);

    // The rate button has been pressed and the return from the background is awaited.
    bool isInHaoping = false;
    // Wall-clock time when the rate button was pressed, then when the game last went to the
    // background.
    double backgroudTime = 0;

    // Panels and labels of the screen, set in the screen content.
    Ref<Element> AgeInfo;      // "Image" with the labels "CurrentAge" and "TotalAge"
    Ref<Element> HangqingInfo; // this year's headlines, label "Content"
    Ref<Element> StartInfo;    // start text and ten-year reports, label "Content"
    Ref<Element> JieshuInfo;   // end-of-life summary, label "Content"
    Ref<Element> GuanggaoInfo; // the last offer
    Ref<Element> HaopingInfo;  // the rate-us prompt
    Ref<Element> PaihangInfo;  // the ranking
    Ref<Element> mMarketRoot;  // container of the investment rows; unset: the list is not built
    Ref<Element> mStoreRoot;   // container of the holdings rows; unset: the list is not built
    Ref<Text> mCashText;
    Ref<Text> mStoreText;
    std::vector<Ref<Element>> mTabPage;
    // Tab buttons, one per page in the same order.
    std::vector<Ref<Element>> mTabBtn;

    // The screen's message box ("DialogInfo" under "Canvas"), found when the screen is created.
    static ContextValue<Ref<Element>> dialogInfo;

    // Resets the ledger, the warehouse and the stock holdings, in that order, for a new life.
    void Awake() override;
    // Reads the settings copies, sets the last age, runs the first yearly step (age 20), installs
    // the holdings rebuild as the warehouse's listener and shows tab 0, in that order.
    void Start() override;
    void Update() override;
    // Detaches the warehouse listener if it is still this screen's.
    void OnDestroy() override;
    // Measures the time away for the rate-us reward (and logs every change).
    void OnApplicationPause(bool paused) override;

    // The yearly step: the age-70 talent, then one stage of the end-of-life sequence at the last
    // age or else a normal year. Also run by the end-of-life handlers to continue the sequence.
    void nextYear();
    // The ten-year report, shown in StartInfo.
    void tenYearinfo();

    // The last offer: five more years for an ad (granted whether or not one is shown), for 5
    // diamonds, or declined. Each ends by running the yearly step again.
    void guanggaoOK1();
    void guanggaoOK2();
    void guanggaoClose();
    // The rate button: the player is expected to leave the game, rate it and come back.
    void haopingInfoJump();
    // The rate-us reward: two more years, for this life and every later one.
    void haopingInfoOK();
    // Closes the rate-us prompt without the reward.
    void haopingInfoClose();

    // Closes the start text or ten-year report and shows the year's headlines behind it.
    void startInfoClose();
    // Leaves the summary for the start screen.
    void jieshuInfoClose();
    void hangqingOpen();
    void hangqingClose();
    void paihangOpen();
    void paihangClose();
    // Shows the message box with the note that no family assets have been bought.
    void dialogInfoOpen();
    void dialogInfoClose();
    // Show and hide the consumption menu "MenuXiaofei" and the dating menu "MenuYueHui".
    void xiaofeiOpen();
    void xiaofeiClose();
    void yuehuiOpen();
    void yuehuiClose();

    // Refreshes the cash and total-assets labels (every frame; a label is written again only when
    // its figure changed).
    void RefreshMoney();
    // Rebuilds the investment rows from this year's market list.
    void RefreshTouZi();
    // Rebuilds the holdings rows from the warehouse; does nothing once the screen has gone away.
    void RefreshStore();
    // Shows tab page index and hides the others; an index outside the pages changes nothing.
    void SwitchToTab(int index);
    // Opens the warehouse-capacity dialog over the screen.
    void BuyStoreCapacity();

private:
    // The warehouse listener: rebuilds this screen's holdings, and nothing once the screen is gone.
    struct StoreListener {
        Ref<MainMenu> menu;
        // The screen's token: every copy of this listener holds it once more, so the screen tells
        // its own listener by copying the one that is set (the page's build has no type
        // information to ask the function for its target).
        std::shared_ptr<const char> token;
        void operator()() const;
    };
    std::shared_ptr<const char> mStoreListenerToken = std::make_shared<const char>('\0');

    void ShowSummary();
    // This life's prices under the headlines.
    void ShowHistory();
    // A goods' price this year for the history: in the colour of a boom or a crash, or 无需求.
    std::string ThisYearsPrice(int32_t goods) const;
    static void SetPanelContent(const Ref<Element>& panel, const std::string& text);
    static void Show(const Ref<Element>& panel, bool shown);
    // Shows or hides the panel of that name under "Canvas".
    static void ShowCanvasPanel(const char* name, bool shown);
    void SetTotalAge();

    LabelValue<int32_t> mCashShown, mTotalShown;
};

} // namespace velto
