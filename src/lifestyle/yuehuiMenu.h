#pragma once

#include "lifestyle/Dating.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"

#include <array>
#include <cstdint>

namespace velto {

// The dating menu, the panel "MenuYueHui" of the game screen: the six secretaries, the five date
// activities, the favour label, the purchase dialog "DialogGoumai" with its three offers, the
// payment-in-progress panel "zhifuzhong" and the bonus panel "video". Everything it keeps lasts one
// life (the component lives as long as the screen); the rules are Dating's, which it derives from so
// the life's state carries the names the rules use.
class yuehuiMenu : public Behaviour, public Dating {
public:
    static void Bind(Binder<yuehuiMenu>& b);

    // The secretary buttons "nv1" to "nv6", each with its selection highlight "Image".
    std::array<Ref<Element>, NV_COUNT> nvList;
    // "jiaose" (its "Text" names the current secretary) and the favour label "haogandu".
    Ref<Element> nvNow, hangandu;
    Ref<Element> dialogOB, videoOB, zhifuzhong;
    // The current secretary; "小可" at every opening.
    int32_t pageID = 0;

    // Creation: reads "haopingFlag".
    void Awake() override;
    // Before the first frame: reads the six talents.
    void Start() override;
    // Each opening: selects "小可", finds the dialogs, shows the bonus panel while buttons are left.
    void OnEnable() override;
    // Leaving and coming back: the rate-us wait, and two debug lines either way.
    void OnApplicationPause(bool paused) override;

    // Chooses secretary num (0-5) if she can be chosen; otherwise says why.
    void nvSelect(int num);
    // Takes the current secretary on activity num (0-4).
    void hdSelect(int num);
    // Plays the two-scene story of a date over the screen; the menu stays as it was under it.
    void juqingJump(int nvzhu, int changjing, bool flag);
    // OK of the purchase dialog: the rate-us wait for the unlock offer, else the payment panel.
    void goumaiValue();
    void dialogOBClose();
    void haopingInfoJump();
    // Grants the unlock of this life (the rating has been given).
    void haopingInfoOK();
    // Cancels a pending rate-us wait.
    void haopingInfoClose();
    // Bonus button num (1-6), once per life each.
    void videoClick(int num);

private:
    void ShowSelected(int32_t num);
    void ShowDialog(const std::string& text);
};

} // namespace velto
