/*
 * Runs the shared life of a quantity dialog: Start asks the subclass for limit and texts, the
 * input handlers change only curCount, and Refresh carries that count to the labels and the slider
 * on the next Update. OK and Cancel both end in Close.
 */
#include "trading/QuantityDialog.h"

#include "platform/scene/Element.h"
#include "platform/services/Money.h"
#include "platform/services/TextFormat.h"
#include "trading/Utils.h"

namespace velto {

void QuantityDialog::Start()
{
    if (isInited || !Ready())
        return;
    if (Image* icon = mIcon.Get())
        icon->SetSprite(IconPath());
    maxCount = ComputeMaxCount();
    curCount = mRule.Start(maxCount);
    // The texts come after the limit because some dialogs quote maxCount in their price line.
    if (Text* name = mName.Get())
        name->SetText(NameText());
    if (Text* price = mPrice.Get())
        price->SetText(PriceText());
    Started();
    Refresh();
    isInited = true;
}

void QuantityDialog::Update()
{
    if (isInited)
        Refresh();
}

void QuantityDialog::Refresh()
{
    mCountShown.Show(mText.Get(), curCount, [](int32_t count) { return TextFormat::G(count); });
    if (Slider* slider = mSlider.Get())
        if (auto value = mRule.SliderFor(curCount, maxCount))
            // Written without calling the slider's handler: the count is the truth, the slider
            // only snaps to where it stands.
            slider->SetValueWithoutNotify(*value);
    mTotalShown.Show(mTotal.Get(), {curCount, UnitPrice()}, [this](const std::pair<int32_t, int32_t>&) { return TotalText(); });
}

std::string QuantityDialog::TotalText() const
{
    return "合计 " + TextFormat::N0(static_cast<int64_t>(Money::Mul(UnitPrice(), curCount)));
}

// With a limit of 5, a slider at 0.5 gives 3 under a rounding rule and 2 under a truncating one;
// the next Refresh then snaps the slider to 0.6 or 0.4.
void QuantityDialog::OnValueChange(float value) { curCount = mRule.FromSlider(maxCount, value); }

void QuantityDialog::OnAdd() { curCount = CountRule::Plus(curCount, maxCount); }

void QuantityDialog::OnDel() { curCount = CountRule::Minus(curCount); }

void QuantityDialog::OnOk()
{
    Confirm();
    Close();
}

void QuantityDialog::OnCancel() { Close(); }

void QuantityDialog::Close()
{
    Utils::PlayCloseAudio();
    Element::Destroy(GetElement());
}

} // namespace velto
