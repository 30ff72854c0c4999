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
    b.Field("mMarketPrice", &StoreListItem::mMarketPrice);
    b.Field("mChange", &StoreListItem::mChange);
}

const std::string StoreListItem::NO_DEMAND = "无需求";

namespace {

// The change of a price against the price paid, in the colours of gain and loss.
constexpr const char* GAIN_COLOUR = "red";
constexpr const char* LOSS_COLOUR = "#2f9e44";
// The figure in the text colour, and 无需求 in the captions' quieter grey.
const Color FIGURE {0x1f, 0x2d, 0x3a, 255};
const Color NO_DEMAND_GREY {0x5b, 0x6b, 0x78, 255};

} // namespace

std::string StoreListItem::MarketText(int32_t market) { return market > 0 ? TextFormat::N0(static_cast<int64_t>(market)) : NO_DEMAND; }

std::string StoreListItem::ChangeText(int32_t paid, int32_t market)
{
    if (market <= 0 || paid <= 0)
        return "市价";
    // In double: the difference of two 32-bit prices does not fit 32 bits.
    const double change = (static_cast<double>(market) - paid) * 100.0 / paid;
    const std::string figure = TextFormat::N1(change);
    if (figure == "0.0" || figure == "-0.0")
        return "市价 0.0%";
    if (change > 0)
        return std::string("市价 <color=") + GAIN_COLOUR + ">+" + figure + "%</color>";
    return std::string("市价 <color=") + LOSS_COLOUR + ">" + figure + "%</color>";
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
    ShowMarket();
}

void StoreListItem::Update() { ShowMarket(); }

void StoreListItem::ShowMarket()
{
    if (!mStoreItem)
        return;
    // The market moves every year while the row stays: it is read again every frame, and the
    // labels are written only when what they show changes.
    auto offer = TradeRules::SaleOffer(*mStoreItem);
    const int32_t market = offer ? offer->price : 0;
    if (market == mShownMarket && mStoreItem->price == mShownPaid)
        return;
    mShownMarket = market;
    mShownPaid = mStoreItem->price;
    if (Text* price = mMarketPrice.Get()) {
        price->SetText(MarketText(market));
        price->SetColor(market > 0 ? FIGURE : NO_DEMAND_GREY);
    }
    if (Text* change = mChange.Get())
        change->SetText(ChangeText(mStoreItem->price, market));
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
