#include "trading/StoreListItem.h"

#include "model/Constant.h"
#include "platform/services/TextFormat.h"
#include "trading/DialogUtils.h"
#include "trading/SellDialog.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(StoreListItem);

void StoreListItem::Bind(Binder<StoreListItem>& b)
{
    b.Handler("OnClick", &StoreListItem::OnClick);
    b.Field("mIcon", &StoreListItem::mIcon);
    b.Field("mNumber", &StoreListItem::mNumber);
    b.Field("mPrice", &StoreListItem::mPrice);
    b.Field("mName", &StoreListItem::mName);
}

void StoreListItem::Start()
{
    if (!mStoreItem)
        return;
    if (Image* icon = mIcon.Get())
        icon->SetSprite(Constant::GetMarketItemIconPath(mStoreItem->type));
    if (Text* number = mNumber.Get())
        number->SetText(TextFormat::G(mStoreItem->number));
    if (Text* price = mPrice.Get())
        price->SetText(TextFormat::N0(static_cast<int64_t>(mStoreItem->price)));
    if (Text* name = mName.Get())
        name->SetText(Constant::GetMarketItemName(mStoreItem->type));
}

void StoreListItem::OnClick()
{
    auto offer = mStoreItem ? TradeRules::SaleOffer(*mStoreItem) : nullptr;
    if (!offer) {
        DialogUtils::showTipsDialog(TradeRules::NO_DEMAND_TEXT);
        return;
    }
    if (auto* dialog = DialogUtils::Open<SellDialog>("Prefabs/SellDialog", DialogUtils::Canvas())) {
        dialog->mStoreItem = mStoreItem;
        dialog->marketPrice = offer->price;
    }
}

} // namespace velto
