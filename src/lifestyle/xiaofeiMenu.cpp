/*
 * Runs the consumption menu on the screen and leaves prices and purchases to LifestyleShop.
 * OnEnable finds the elements, reads the discounts and draws page 0; a tab click redraws for
 * another page, and an item click fills and opens the purchase dialog. pageID and itemID carry the
 * choice from those clicks to goumaiDialogOK, which buys it and refreshes the charm and owned
 * labels. The discounts read in OnEnable serve the rows, the dialog and the purchase alike, so all
 * three agree on the price.
 */
#include "xiaofeiMenu.h"

#include "model/Boss.h"
#include "platform/scene/Content.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/services/TextFormat.h"
#include "trading/DialogUtils.h"
#include "trading/Utils.h"

namespace velto {

VELTO_COMPONENT(xiaofeiMenu);

namespace {

// The tab column: the selected tab stands further right than the others.
constexpr float kTabSelectedX = -448.0f;
constexpr float kTabX = -455.0f;
// Indexed by page, top to bottom in steps of 180.
constexpr std::array<float, 4> kTabY = {343.0f, 163.0f, -17.0f, -197.0f};
// Faces of the tabs: the selected one in the accent.
const Color kTabSelected {85, 196, 207, 255};
const Color kTabNormal {255, 255, 255, 255};
const Color kTabTextSelected {255, 255, 255, 255};
const Color kTabTextNormal {0x1f, 0x2d, 0x3a, 255};

// Shows the picture on the icon element of a tab or row, where the art has it; hides the element
// otherwise, so a missing picture leaves a clean row rather than an empty box. Returns whether the
// picture is shown.
bool ShowIcon(Element* holder, const std::string& sprite)
{
    Element* icon = holder ? holder->FindChild("Icon") : nullptr;
    auto* picture = icon ? icon->GetComponent<Image>() : nullptr;
    // Without an Image to draw on, the icon element keeps its current state and the caller is told
    // that nothing is shown.
    if (!picture)
        return false;
    // An empty file name is taken to mean that the art lacks this picture.
    bool drawn = !Content::SpriteFile(sprite).empty();
    if (drawn)
        picture->SetSprite(sprite);
    icon->SetActive(drawn);
    return drawn;
}

// A tab's caption sits under its icon, or in the middle of a tab without one.
constexpr float kCaptionUnderIconY = -50.0f;

} // namespace

void xiaofeiMenu::Bind(Binder<xiaofeiMenu>& b)
{
    b.Handler("biaoqianClick", &xiaofeiMenu::biaoqianClick);
    b.Handler("itemClick", &xiaofeiMenu::itemClick);
    b.Handler("goumaiDialogOK", &xiaofeiMenu::goumaiDialogOK);
    b.Handler("goumaiDialogClose", &xiaofeiMenu::goumaiDialogClose);
}

void xiaofeiMenu::OnEnable()
{
    // The panel is looked up by its path first; the component's own element stands in when that
    // finds nothing. The names searched below are children of whichever was found.
    Element* panel = Scene::Current().FindPath("Canvas/MenuXiaofei");
    if (!panel)
        panel = GetElement();
    itemList.Reset(panel->FindChild("list"));
    lvyou.Reset(panel->FindChild("lvyou"));
    haoche.Reset(panel->FindChild("haoche"));
    zhuzhai.Reset(panel->FindChild("zhuzhai"));
    shechi.Reset(panel->FindChild("shechipin"));
    meili.Reset(panel->FindChild("meilizhi"));
    zongliang.Reset(panel->FindChild("zongliang"));
    goumaiDialog.Reset(panel->FindChild("DialogGoumai"));

    Boss& boss = Boss::Instance();
    SetLabel(meili, "魅力值：" + TextFormat::G(boss.GetMeili()));
    // Needs the references set above, and sets pageID, which ShowDetails reads. The discounts must
    // also be in place before ShowDetails, or the rows would show prices from old ones.
    ShowPage(0);
    itemID = 0;
    // Read once per enabling, so a talent raised while the menu stays open counts from the next
    // time it is enabled.
    yuehuiZhekou = LifestyleShop::ReadDiscounts();
    ShowDetails();
}

void xiaofeiMenu::biaoqianClick(int num)
{
    Utils::PlayClickAudio();
    if (num < 0 || num >= LifestyleShop::PAGE_COUNT)
        return;
    // This order matters: ShowPage stores the new pageID, and ShowDetails then prices the rows for
    // it. The other way round, the names would belong to the new page and the costs to the old
    // one.
    ShowPage(num);
    ShowDetails();
}

void xiaofeiMenu::ShowDetails()
{
    Element* list = itemList.Get();
    if (!list)
        return;
    // One discount covers the whole page. For page 3 the lookup gives the second talent in talent
    // order.
    const int32_t discount = LifestyleShop::DiscountOfPage(yuehuiZhekou, pageID);
    for (int32_t i = 0; i < LifestyleShop::ITEM_COUNT; ++i) {
        Element* item = list->FindChild("item" + TextFormat::G(i));
        if (Element* detail = item ? item->FindChild("Detail") : nullptr)
            if (auto* label = detail->GetComponent<Text>())
                label->SetText(LifestyleShop::RowText(pageID, i, discount));
    }
}

void xiaofeiMenu::ShowPage(int32_t page)
{
    // The order must follow the page numbers, since the position in this array is compared with
    // page and also indexes kTabY and TAB.
    const std::array<Ref<Element>*, 4> tabs = {&lvyou, &haoche, &zhuzhai, &shechi};
    for (size_t p = 0; p < tabs.size(); ++p) {
        Element* tab = tabs[p]->Get();
        if (!tab)
            continue;
        bool selected = static_cast<int32_t>(p) == page;
        tab->SetLocalPosition({selected ? kTabSelectedX : kTabX, kTabY[p]});
        // The result is kept because the caption's height depends on it: -50 under a shown icon, 0
        // without one.
        bool icon = ShowIcon(tab, "Sprites/Xiaofei/" + std::string(LifestyleShop::TAB[p]));
        if (auto* face = tab->GetComponent<Image>())
            face->SetColor(selected ? kTabSelected : kTabNormal);
        if (Element* caption = tab->FindChild("Text")) {
            caption->SetLocalPosition({0.0f, icon ? kCaptionUnderIconY : 0.0f});
            if (auto* label = caption->GetComponent<Text>())
                label->SetColor(selected ? kTabTextSelected : kTabTextNormal);
        }
    }
    // page indexes the tables unchecked from here on, so callers must pass 0 to 3. OnEnable passes
    // 0 and biaoqianClick tests the range first.
    if (Element* list = itemList.Get()) {
        for (int32_t i = 0; i < LifestyleShop::ITEM_COUNT; ++i) {
            Element* item = list->FindChild("item" + TextFormat::G(i));
            if (!item)
                continue;
            if (Element* name = item->FindChild("Text"))
                if (auto* label = name->GetComponent<Text>())
                    label->SetText(std::string(LifestyleShop::infoView[static_cast<size_t>(page)][static_cast<size_t>(i)]));
            ShowIcon(item, "Sprites/Xiaofei/" + std::string(LifestyleShop::TAB[static_cast<size_t>(page)]) + TextFormat::G(i));
        }
    }
    // Later clicks and the purchase work on this page, even when some tabs or rows were absent
    // above.
    pageID = page;
    SetLabel(zongliang, "拥有：" + TextFormat::G(Boss::Instance().GetYongyou(page)));
}

void xiaofeiMenu::itemClick(int num)
{
    if (num < 0 || num >= LifestyleShop::ITEM_COUNT)
        return;
    // Remembered for goumaiDialogOK, which takes no argument and buys whatever was chosen last.
    itemID = num;
    Utils::PlayClickAudio();
    Element* dialog = goumaiDialog.Get();
    if (!dialog)
        return;
    int32_t discount = LifestyleShop::DiscountOfPage(yuehuiZhekou, pageID);
    SetLabel(Ref<Element>(dialog->FindChild("title")), std::string(LifestyleShop::TITLE[static_cast<size_t>(pageID)]));
    SetLabel(Ref<Element>(dialog->FindChild("Text")), LifestyleShop::DialogText(pageID, itemID, discount));
    dialog->SetActive(true);
}

void xiaofeiMenu::goumaiDialogOK()
{
    // Closed before the purchase is tried, so the tips dialog of a refusal does not appear
    // together with this one.
    if (Element* dialog = goumaiDialog.Get())
        dialog->SetActive(false);
    Boss& boss = Boss::Instance();
    // Buy changes nothing when it fails, so the labels stay correct and the early return can leave
    // them alone.
    if (!LifestyleShop::Buy(boss, pageID, itemID, LifestyleShop::DiscountOfPage(yuehuiZhekou, pageID))) {
        DialogUtils::showTipsDialog("现金不足，无法购买");
        return;
    }
    // Charm and the page's owned count are the two labels here that a purchase changes. The rows
    // keep their text, because prices depend on the discount and not on what is owned.
    SetLabel(meili, "魅力值：" + TextFormat::G(boss.GetMeili()));
    SetLabel(zongliang, "拥有：" + TextFormat::G(boss.GetYongyou(pageID)));
}

void xiaofeiMenu::goumaiDialogClose()
{
    if (Element* dialog = goumaiDialog.Get())
        dialog->SetActive(false);
}

void xiaofeiMenu::SetLabel(const Ref<Element>& element, const std::string& text)
{
    // A missing element or one without a Text is passed over silently, so callers need not check
    // what FindChild returned.
    if (Element* e = element.Get())
        if (auto* label = e->GetComponent<Text>())
            label->SetText(text);
}

} // namespace velto
