#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"

#include <cstdint>

namespace velto {

// The start screen "Launcher": the diamond balance, the three permanent upgrades bought with
// diamonds, the recharge panel (it only ever shows that a payment is in progress: no payment is
// made and no diamonds are credited), and the start button, which sends a first-time player into
// the introduction and everyone else straight to the game screen "Main".
class StartView : public Behaviour {
public:
    static void Bind(Binder<StartView>& b);

    Ref<Element> goumaiUI;     // the upgrade panel: rows "landi1" to "landi3", each with a label "info"
    Ref<Element> chongzhiUI;   // the recharge panel
    Ref<Element> zhuanshiInfo; // the diamond balance, label "Text"
    Ref<Element> zhifuzhong;   // the payment-in-progress panel
    Ref<Element> tishiInfo;    // the message panel, label "Text"

    // Copies of the settings of the same names, as the store held them when last read: at start,
    // after every purchase, and whenever another process or tab has changed the store.
    int32_t zhuanshiNum = 0;
    int32_t tuixiuAge = 0;
    int32_t chushiCoin = 0;
    int32_t cangkuNum = 0;

    // Reads the four counters and shows the balance and the three upgrade labels, and shows them
    // afresh whenever another process or tab changes the store.
    void Start() override;
    void OnDestroy() override;

    // The start button: "Main" for a returning player; on the first run the introduction "Story0"
    // under "Canvas" is shown, "version" is set to 1 and this screen's own element is destroyed.
    void OnStart();
    void goumai();
    void goumaiClose();
    void chongzhi();
    void chongzhiClose();
    void tishiInfoClose();
    // Buys one upgrade (1 a year, 2 starting money, 3 a warehouse place) in one change of the store
    // against the balance it holds now: refused when it no longer holds the price (another window
    // may have spent it). The screen then shows what the store holds, bought or not. Other numbers
    // do nothing.
    void goumaiNum(int num);
    // Shows the payment-in-progress panel for an offer number from 0 to 6; others are logged.
    void chongzhiNum(int num);

    // The start screen's message box: shows text with a click (this screen has no "DialogInfo").
    void ShowTips(const std::string& text);

private:
    int32_t* Counter(int32_t num);
    // Reads the four counters from the store and shows them.
    void ShowStore();

    int mStoreListener = 0;
};

} // namespace velto
