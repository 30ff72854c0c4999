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
// fills its texts once, before its first frame. A press opens the sell dialog when this year's
// market wants the kind.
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

    // Fills the icon and texts from the record.
    void Start() override;
    // Opens the sell dialog priced at this year's market price of the kind, or tells the player
    // that the market does not want it.
    void OnClick();
};

} // namespace velto
