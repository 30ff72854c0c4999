#pragma once

#include "model/StoreItem.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"

#include <memory>

namespace velto {

// A row of the holdings list: one goods kind in the warehouse. The list builder sets mStoreItem
// right after creating the row, and builds the list again on every warehouse change, so the row
// fills its texts once, before its first frame. Beside the price paid it shows this year's market
// price of the kind and the gain or loss on it, kept up to date as the years go by. A press opens
// the sell dialog when this year's market wants the kind.
class StoreListItem : public Behaviour {
public:
    static void Bind(Binder<StoreListItem>& b);

    // The warehouse's own record of the holding (not a copy).
    std::shared_ptr<StoreItem> mStoreItem;
    Ref<Image> mIcon;
    Ref<Text> mNumber;
    Ref<Text> mPrice;
    // Optional: the goods name.
    Ref<Text> mName;
    // Optional: this year's market price of the kind, or 无需求 when the market does not want it,
    // and above it the gain or loss against the price paid, in per cent.
    Ref<Text> mMarketPrice;
    Ref<Text> mChange;

    // Fills the icon and texts from the record.
    void Start() override;
    // Shows this year's market price and the change when either differs from what is shown.
    void Update() override;
    // Opens the sell dialog priced at this year's market price of the kind, or tells the player
    // that the market does not want it.
    void OnClick();

    // What the market column reads for a holding bought at paid when the market pays market (0
    // when it does not want the kind): the figure, and the caption with the change in per cent
    // ("市价 <color=red>+20.0%</color>"; a loss in the loss colour, no change without one).
    static std::string MarketText(int32_t market);
    static std::string ChangeText(int32_t paid, int32_t market);
    // What the market column reads when the market does not want the kind.
    static const std::string NO_DEMAND;

private:
    void ShowMarket();
    int32_t mShownMarket = -1; // the market price the column shows; -1 before it shows one
    int32_t mShownPaid = -1;
};

} // namespace velto
