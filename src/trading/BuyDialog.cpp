#include "trading/BuyDialog.h"

#include "model/Boss.h"
#include "model/Constant.h"
#include "platform/services/TextFormat.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(BuyDialog);

void BuyDialog::Bind(Binder<BuyDialog>& b) { BindDialog(b); }

std::string BuyDialog::IconPath() const { return Constant::GetMarketItemIconPath(mStoreItem->type); }

// The cash as it stands when the dialog starts; a later change does not move the limit.
int32_t BuyDialog::ComputeMaxCount() const { return TradeRules::BuyLimit(*mStoreItem, Boss::Instance().mMoney); }

void BuyDialog::Confirm()
{
    if (mStoreItem)
        TradeRules::Buy(*mStoreItem, curCount);
}

std::string BuyDialog::NameText() const { return Constant::GetMarketItemName(mStoreItem->type); }

std::string BuyDialog::PriceText() const {
    return "单价 " + TextFormat::N0(static_cast<int64_t>(mStoreItem->price)) + "，最多可买 " + TextFormat::N0(static_cast<int64_t>(maxCount));
}

int32_t BuyDialog::UnitPrice() const { return mStoreItem ? mStoreItem->price : 0; }

} // namespace velto
