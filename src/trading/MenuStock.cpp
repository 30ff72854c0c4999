#include "trading/MenuStock.h"

#include "model/StockManager.h"
#include "trading/DialogUtils.h"
#include "trading/StockListItem.h"

namespace velto {

VELTO_COMPONENT(MenuStock);

void MenuStock::Bind(Binder<MenuStock>&) {}

void MenuStock::Start()
{
    const auto& lines = StockManager::Instance().StockItemList;
    for (size_t index = 0; index < lines.size(); ++index) {
        auto* row = DialogUtils::Open<StockListItem>("Prefabs/StockListItem", GetElement());
        if (!row)
            return;
        row->mStockItem = lines[index];
        // The row starts and fills itself in this same frame, before it is first drawn.
        row->GetElement()->SetLocalPosition({0.0f, ROW_TOP - ROW_PITCH * static_cast<float>(index)});
    }
}

} // namespace velto
