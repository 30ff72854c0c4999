#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/LabelValue.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "trading/CountRule.h"

#include <cstdint>
#include <string>
#include <utility>

namespace velto {

// The mechanics every quantity dialog shares: a count between 0 and a limit, shown in a label and
// on a slider, moved by the slider and by plus and minus buttons, and OK and Cancel, each of which
// ends with the close sound and the dialog's whole element destroyed. The limit is computed once,
// before the dialog's first frame; what differs per dialog is its rule, its icon, its limit and
// what OK does.
class QuantityDialog : public Behaviour {
public:
    // The buy, sell, capacity and number dialogs are found as quantity dialogs too.
    using ComponentBase = QuantityDialog;
    // The count chosen now.
    int32_t curCount = 0;
    // The largest count that may be chosen; replaced when the dialog starts.
    int32_t maxCount = 100;
    Ref<Image> mIcon;
    Ref<Text> mText;
    Ref<Slider> mSlider;
    // Optional labels: what is traded, its unit price, and the sum the chosen count comes to.
    Ref<Text> mName;
    Ref<Text> mPrice;
    Ref<Text> mTotal;

    // Computes the limit and the starting count once (and only once the opener has filled what the
    // dialog needs), then shows them.
    void Start() override;
    // Shows the count and moves the slider to it, every frame once started (the labels are written
    // again only when the count or the price changed).
    void Update() override;

    // The slider moved to value (0 to 1).
    virtual void OnValueChange(float value);
    void OnAdd();
    void OnDel();
    // Carries out the trade (where the dialog's rule allows it for the count), then plays the
    // close sound and destroys the dialog.
    void OnOk();
    // Plays the close sound and destroys the dialog; nothing is traded.
    void OnCancel();

    bool IsInited() const { return isInited; }

protected:
    explicit QuantityDialog(const CountRule& rule) : mRule(rule) {}

    // Whether the opener has given the dialog what it shows (the goods dialogs need their record).
    virtual bool Ready() const { return true; }
    virtual std::string IconPath() const = 0;
    virtual int32_t ComputeMaxCount() const = 0;
    // OK's trade with curCount; runs before the close sound and before the dialog goes away.
    virtual void Confirm() = 0;
    // Hooks for the optional labels, read once the limit is known: the name, the price line and the
    // price of one unit.
    virtual std::string NameText() const { return {}; }
    virtual std::string PriceText() const { return {}; }
    virtual int32_t UnitPrice() const { return 0; }
    // The sum line for the count chosen now: by default the unit price times the count. Made again
    // only when the count or the unit price changed.
    virtual std::string TotalText() const;
    // Runs once the limit and the starting count are set, before they are first shown.
    virtual void Started() {}

    // Registers the shared handlers and fields under the names the templates bind.
    template <class T>
    static void BindDialog(Binder<T>& b)
    {
        b.Handler("OnValueChange", &QuantityDialog::OnValueChange);
        b.Handler("OnAdd", &QuantityDialog::OnAdd);
        b.Handler("OnDel", &QuantityDialog::OnDel);
        b.Handler("OnOk", &QuantityDialog::OnOk);
        b.Handler("OnCancel", &QuantityDialog::OnCancel);
        b.template Field<Ref<Image>>("mIcon", &QuantityDialog::mIcon);
        b.template Field<Ref<Text>>("mText", &QuantityDialog::mText);
        b.template Field<Ref<Slider>>("mSlider", &QuantityDialog::mSlider);
        b.template Field<Ref<Text>>("mName", &QuantityDialog::mName);
        b.template Field<Ref<Text>>("mPrice", &QuantityDialog::mPrice);
        b.template Field<Ref<Text>>("mTotal", &QuantityDialog::mTotal);
    }

    bool isInited = false;

private:
    void Refresh();
    void Close();
    const CountRule& mRule;
    LabelValue<int32_t> mCountShown;
    LabelValue<std::pair<int32_t, int32_t>> mTotalShown; // the count and the unit price
};

} // namespace velto
