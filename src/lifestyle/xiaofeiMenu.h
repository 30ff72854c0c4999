#pragma once

#include "lifestyle/LifestyleShop.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"

#include <array>
#include <cstdint>

namespace velto {

// The consumption menu, the panel "MenuXiaofei" of the game screen: four category tabs, five goods
// a page, the charm and owned-count labels and the purchase dialog "DialogGoumai". Money, charm
// and the counts belong to the ledger; the prices come from LifestyleShop with the talents read
// afresh each time the panel opens.
class xiaofeiMenu : public Behaviour {
public:
    static void Bind(Binder<xiaofeiMenu>& b);

    // The price talents in talent order (travel, luxury, cars, housing), read at each opening.
    std::array<int32_t, 4> yuehuiZhekou {};
    // Entry j is the page of talent-order category j.
    std::array<int32_t, 4> siteChange = LifestyleShop::siteChange;
    // The page shown (0 travel, 1 cars, 2 housing, 3 luxury) and the item last opened.
    int32_t pageID = 0;
    int32_t itemID = 0;

    // Children of "MenuXiaofei", looked up at every opening.
    Ref<Element> itemList, lvyou, haoche, zhuzhai, shechi, meili, zongliang, goumaiDialog;

    // Each opening: labels, tab places and item names of the travel page, discounts read now.
    void OnEnable() override;

    // Switches to page num (0-3).
    void biaoqianClick(int num);
    // Opens the purchase dialog for item num (0-4) of the page.
    void itemClick(int num);
    // Buys the dialog's item, or says the cash does not cover it.
    void goumaiDialogOK();
    void goumaiDialogClose();

private:
    void ShowPage(int32_t page);
    // Each item's cost (with this opening's discount) and charm under its name.
    void ShowDetails();
    void SetLabel(const Ref<Element>& element, const std::string& text);
};

} // namespace velto
