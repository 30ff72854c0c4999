/*
 * Fills in the sale of one holding for the shared quantity dialog. The limit, icon and texts
 * dereference mStoreItem unchecked, which relies on Start calling them only after Ready.
 */
#include "trading/SellDialog.h"

#include "model/Constant.h"
#include "platform/services/TextFormat.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(SellDialog);

void SellDialog::Bind(Binder<SellDialog>& b) { BindDialog(b); }

std::string SellDialog::IconPath() const { return Constant::GetMarketItemIconPath(mStoreItem->type); }

int32_t SellDialog::ComputeMaxCount() const { return TradeRules::SellLimit(*mStoreItem); }

void SellDialog::Confirm()
{
    // OK can arrive without Start having passed Ready, so the record is checked here too.
    if (mStoreItem)
        TradeRules::Sell(*mStoreItem, marketPrice, curCount);
}

std::string SellDialog::NameText() const { return Constant::GetMarketItemName(mStoreItem->type); }

std::string SellDialog::PriceText() const {
    return "今年市价 " + TextFormat::N0(static_cast<int64_t>(marketPrice)) + "，持有 " + TextFormat::N0(static_cast<int64_t>(maxCount));
}

} // namespace velto
