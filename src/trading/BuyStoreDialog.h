#pragma once

#include "model/Constant.h"
#include "trading/QuantityDialog.h"

#include <cstdint>

namespace velto {

// Buys warehouse capacity for the rest of this life, up to the ceiling of the life, at a fixed
// price a unit. Opened by the main screen's capacity button; it may start with nothing to offer
// (count 0), and then OK closes it without effect.
class BuyStoreDialog : public QuantityDialog {
public:
    static void Bind(Binder<BuyStoreDialog>& b);
    BuyStoreDialog() : QuantityDialog(CountRule::CAPACITY) {}

    // The price of one unit of capacity.
    int32_t price = Constant::PRICE_STORE_CAPACITY;

protected:
    std::string IconPath() const override;
    int32_t ComputeMaxCount() const override;
    void Confirm() override;
    std::string NameText() const override;
    std::string PriceText() const override;
    int32_t UnitPrice() const override { return price; }
};

} // namespace velto
