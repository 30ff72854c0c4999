#pragma once

#include "model/StockItem.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Image.h"
#include "platform/scene/LabelValue.h"
#include "platform/scene/Text.h"

#include <memory>

namespace velto {

// A row of the stock list: one stock line with its current price, the average purchase price and
// the shares held, all coloured by gain or loss and refreshed every frame (a label written again
// only when its figure changed), and a buy and a sell
// button that open the number picker.
class StockListItem : public Behaviour {
public:
    static void Bind(Binder<StockListItem>& b);

    Ref<Image> mIcon;
    Ref<Text> mCurPrice;
    Ref<Text> mBasePrice;
    Ref<Text> mStoreNumber;
    // The stock list's own record of the line (not a copy), set by MenuStock.
    std::shared_ptr<StockItem> mStockItem;

    // Sets the icon from the record.
    void Start() override;
    // Writes the three labels and their colour from the live record.
    void Update() override;

    // Opens the picker for as many shares as the cash covers at the current price; with too little
    // cash for one share, only a debug line is written.
    void DoBuy();
    // Opens the picker for up to the shares held; with none held, nothing happens.
    void DoSell();

    // A stock below its purchase price shows in the loss colour, any other in the gain colour.
    static constexpr Color GAIN {0xe5, 0x48, 0x4d, 255};
    static constexpr Color LOSS {0x2f, 0x9e, 0x44, 255};

private:
    void OpenPicker(int32_t maxCount, bool buy);

    LabelValue<int32_t> mCurShown, mBaseShown, mNumberShown;
};

} // namespace velto
