#pragma once

#include "model/StoreItem.h"
#include "trading/QuantityDialog.h"

#include <memory>

namespace velto {

// Buys units of one goods kind at this year's market price, up to what the cash pays for and the
// warehouse holds. Opened by an investment row, which sets mStoreItem before the first frame.
class BuyDialog : public QuantityDialog {
public:
    static void Bind(Binder<BuyDialog>& b);
    BuyDialog() : QuantityDialog(CountRule::BUY) {}

    // This year's market offer (goods type, unit price).
    std::shared_ptr<StoreItem> mStoreItem;

protected:
    bool Ready() const override { return mStoreItem != nullptr; }
    std::string IconPath() const override;
    int32_t ComputeMaxCount() const override;
    void Confirm() override;
    std::string NameText() const override;
    std::string PriceText() const override;
    int32_t UnitPrice() const override;
};

} // namespace velto
