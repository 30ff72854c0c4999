#include "trading/NumberPickDialog.h"

#include "launch/LogUtils.h"

namespace velto {

VELTO_COMPONENT(NumberPickDialog);

void NumberPickDialog::Bind(Binder<NumberPickDialog>& b) { BindDialog(b); }

void NumberPickDialog::Started()
{
    LogUtils::D("Stock CurCount {0} MaxCount {1}", {int64_t {curCount}, int64_t {maxCount}});
}

void NumberPickDialog::OnValueChange(float value)
{
    QuantityDialog::OnValueChange(value);
    LogUtils::D("OnValueChange {0} count {1}", {static_cast<double>(value), int64_t {curCount}});
}

void NumberPickDialog::Confirm()
{
    if (curCount != 0 && ClickListener) {
        // Called through a copy, so a callback that replaces the listener stays alive until it returns.
        const OnOkClick listener = ClickListener;
        listener(curCount);
    }
}

} // namespace velto
