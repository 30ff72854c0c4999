/*
 * Shows one live stock record and trades it through a number picker. Update reads the record each
 * frame, while a button press fixes a limit, opens the picker and leaves it a callback into
 * StockManager; the row itself changes no holdings.
 */
#include "trading/StockListItem.h"

#include "launch/LogUtils.h"
#include "model/Boss.h"
#include "model/StockManager.h"
#include "platform/services/TextFormat.h"
#include "trading/DialogUtils.h"
#include "trading/NumberPickDialog.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(StockListItem);

namespace {

// A stored price shown in whole units with one decimal: 2200 is 22.0. Single precision on purpose,
// so a price shows the same digits on every platform.
std::string PriceText(int32_t price) { return TextFormat::N1(static_cast<double>(static_cast<float>(price) / 100.0f)); }

} // namespace

void StockListItem::Bind(Binder<StockListItem>& b)
{
    b.Handler("DoBuy", &StockListItem::DoBuy);
    b.Handler("DoSell", &StockListItem::DoSell);
    b.Field("mIcon", &StockListItem::mIcon);
    b.Field("mCurPrice", &StockListItem::mCurPrice);
    b.Field("mBasePrice", &StockListItem::mBasePrice);
    b.Field("mStoreNumber", &StockListItem::mStoreNumber);
}

void StockListItem::Start()
{
    if (!mStockItem || mStockItem->spriteName.empty())
        return;
    if (Image* icon = mIcon.Get())
        icon->SetSprite(mStockItem->spriteName);
}

void StockListItem::Update()
{
    if (!mStockItem)
        return;
    const StockItem& stock = *mStockItem;
    const Color colour = stock.curPrice < stock.price ? LOSS : GAIN;
    auto show = [&](const Ref<Text>& ref, LabelValue<int32_t>& shown, int32_t value, auto format) {
        if (Text* label = ref.Get()) {
            // The colour is set every frame, outside the change check, because it can flip while a
            // label's own figure stays. With a purchase price of 2000, a fall from 2200 to 1900
            // turns the unchanged share count from gain to loss.
            shown.Show(label, value, format);
            label->SetColor(colour);
        }
    };
    show(mCurPrice, mCurShown, stock.curPrice, PriceText);
    show(mBasePrice, mBaseShown, stock.price, PriceText);
    show(mStoreNumber, mNumberShown, stock.number, [](int32_t n) { return TextFormat::N0(static_cast<int64_t>(n)); });
}

void StockListItem::DoBuy()
{
    if (!mStockItem)
        return;
    // The limit is taken at the press; the picker returns it unchanged from ComputeMaxCount.
    int32_t affordable = TradeRules::StockBuyLimit(*mStockItem, Boss::Instance().GetMoney());
    if (affordable == 0) {
        LogUtils::D("Stock not enough money");
        return;
    }
    OpenPicker(affordable, true);
}

void StockListItem::DoSell()
{
    // Without this check the picker could open with a limit of 0, where OK does nothing but close
    // it.
    if (!mStockItem || mStockItem->number == 0)
        return;
    OpenPicker(TradeRules::StockSellLimit(*mStockItem), false);
}

void StockListItem::OpenPicker(int32_t maxCount, bool buy)
{
    // The picker opens on the stock list itself, above the rows.
    auto* picker = DialogUtils::Open<NumberPickDialog>("Prefabs/NumberPickDialog", GetElement()->Parent());
    if (!picker)
        return;
    // The picker has not started yet, so these fields are in place when its Start reads them.
    picker->spriteName = mStockItem->spriteName;
    picker->SetMaxCount(maxCount);
    picker->nameText = buy ? "买入股票" : "卖出股票";
    picker->priceText = "现价 " + PriceText(mStockItem->curPrice) + (buy ? "，最多可买 " : "，持有 ") +
                        TextFormat::N0(static_cast<int64_t>(maxCount)) + " 手";
    // This is the stored price, not the hundredth shown in the price line: at 2200, a count of 3
    // gives a sum of 6600.
    picker->unitPrice = mStockItem->curPrice;
    // Only the type is captured, so the callback needs neither this row nor its record when OK is
    // pressed later.
    const int32_t type = mStockItem->type;
    if (buy)
        picker->ClickListener = [type](int32_t count) { StockManager::Instance().Buy(type, count); };
    else
        picker->ClickListener = [type](int32_t count) { StockManager::Instance().Sell(type, count); };
}

} // namespace velto
