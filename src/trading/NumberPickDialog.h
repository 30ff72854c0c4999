#pragma once

#include "trading/QuantityDialog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velto {

// A general count picker: the opener gives it an icon, a limit (SetMaxCount) and a confirm
// callback, all before its first frame; OK hands a count other than 0 to the callback, which runs
// before the close sound and before the picker goes away. The stock rows trade through it.
class NumberPickDialog : public QuantityDialog {
public:
    // Takes the chosen count.
    using OnOkClick = std::function<void(int32_t count)>;

    static void Bind(Binder<NumberPickDialog>& b);
    NumberPickDialog() : QuantityDialog(CountRule::PICKER) {}

    // The full image path of the icon (used as it stands).
    std::string spriteName;
    // The confirm callback; may be empty.
    OnOkClick ClickListener;
    // Optional texts of the opener for the labels mName and mPrice (what is picked and at what
    // price).
    std::string nameText;
    std::string priceText;
    // Optional: the cash one unit costs or pays, for the sum in the label mTotal.
    int32_t unitPrice = 0;

    // Sets the limit the picker starts from; call it before the picker's first frame.
    void SetMaxCount(int32_t count) { maxCount = count; }

    void OnValueChange(float value) override;

protected:
    std::string IconPath() const override { return spriteName; }
    int32_t ComputeMaxCount() const override { return maxCount; }
    std::string NameText() const override { return nameText; }
    std::string PriceText() const override { return priceText; }
    int32_t UnitPrice() const override { return unitPrice; }
    void Started() override;
    void Confirm() override;
};

} // namespace velto
