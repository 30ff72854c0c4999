#pragma once

#include "model/StoreItem.h"
#include "trading/QuantityDialog.h"

#include <cstdint>
#include <memory>

namespace velto {

// Sells units of one held goods kind at this year's market price (not at the average purchase
// price). Opened by a holdings row, which sets mStoreItem and marketPrice before the first frame.
class SellDialog : public QuantityDialog {
public:
    static void Bind(Binder<SellDialog>& b);
    SellDialog() : QuantityDialog(CountRule::SELL) {}

    // The holding itself (its number is the number held).
    std::shared_ptr<StoreItem> mStoreItem;
    // This year's market price of one unit of the kind.
    int32_t marketPrice = 0;

protected:
    bool Ready() const override { return mStoreItem != nullptr; }
    std::string IconPath() const override;
    int32_t ComputeMaxCount() const override;
    void Confirm() override;
    std::string NameText() const override;
    std::string PriceText() const override;
    int32_t UnitPrice() const override { return marketPrice; }
};

} // namespace velto
