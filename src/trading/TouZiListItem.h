#pragma once

#include "model/StoreItem.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"

#include <memory>

namespace velto {

// A row of the investment list: one goods kind offered on this year's market. The list builder
// sets mStoreItem right after creating the row; the row fills its icon and texts once, on its first
// frame with a record, and a press opens the buy dialog or tells the player why not.
class TouZiListItem : public Behaviour {
public:
    static void Bind(Binder<TouZiListItem>& b);

    // The market's own record of the offer (not a copy).
    std::shared_ptr<StoreItem> mStoreItem;
    Ref<Image> mIcon;
    Ref<Text> mPrice;
    // Set once the icon and texts are filled.
    bool isInited = false;
    // Optional: the goods name.
    Ref<Text> mName;

    // Fills the icon and texts once a record is set (every frame until then).
    void Update() override;
    // Runs the purchase checks in order; the first that fails is shown in the message box and
    // logged; if all pass, the buy dialog opens over the screen with this row's offer.
    void OnClick();
};

} // namespace velto
