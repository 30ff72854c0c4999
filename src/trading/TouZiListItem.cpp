/*
 * Fills a market row once and turns a press on it into a refusal message or a buy dialog. Both
 * paths need mStoreItem: Update tries again each frame until it is set, and OnClick ignores a
 * press before then.
 */
#include "trading/TouZiListItem.h"

#include "model/Constant.h"
#include "platform/services/Log.h"
#include "platform/services/TextFormat.h"
#include "trading/BuyDialog.h"
#include "trading/DialogUtils.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(TouZiListItem);

void TouZiListItem::Bind(Binder<TouZiListItem>& b)
{
    b.Handler("OnClick", &TouZiListItem::OnClick);
    b.Field("mIcon", &TouZiListItem::mIcon);
    b.Field("mPrice", &TouZiListItem::mPrice);
    b.Field("mName", &TouZiListItem::mName);
}

void TouZiListItem::Update()
{
    if (isInited || !mStoreItem)
        return;
    if (Image* icon = mIcon.Get())
        icon->SetSprite(Constant::GetMarketItemIconPath(mStoreItem->type));
    if (Text* price = mPrice.Get())
        price->SetText(TextFormat::N0(static_cast<int64_t>(mStoreItem->price)));
    if (Text* name = mName.Get())
        name->SetText(Constant::GetMarketItemName(mStoreItem->type));
    // Set even when a label is unbound; a record assigned or repriced after this is not drawn.
    isInited = true;
}

void TouZiListItem::OnClick()
{
    if (!mStoreItem)
        return;
    // Checked at the press, because cash and warehouse room can change after the row was filled.
    BuyRefusal refusal = TradeRules::CheckBuy(*mStoreItem);
    if (refusal != BuyRefusal::None) {
        DialogUtils::showTipsDialog(TradeRules::RefusalText(refusal));
        Log::Write(TradeRules::RefusalLog(refusal));
        return;
    }
    if (auto* dialog = DialogUtils::Open<BuyDialog>("Prefabs/BuyDialog", DialogUtils::Canvas()))
        dialog->mStoreItem = mStoreItem;
}

} // namespace velto
