/*
 * Switches a tab button between its selected and normal looks. The face sprite and the caption
 * colour are set independently, so a button that lacks one of these parts still changes the other.
 */
#include "trading/TabBtn.h"

#include "model/Constant.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"

namespace velto {

VELTO_COMPONENT(TabBtn);

void TabBtn::Bind(Binder<TabBtn>&) {}

void TabBtn::SetSelected(bool isSelected)
{
    Element* element = GetElement();
    if (Image* face = element->GetComponent<Image>())
        face->SetSprite(Constant::GetIconPath(isSelected ? "tab_btn_selected" : "tab_btn_normal"));
    if (Element* caption = element->FindChild("Text"))
        if (Text* label = caption->GetComponent<Text>())
            label->SetColor(isSelected ? SELECTED_CAPTION : NORMAL_CAPTION);
}

} // namespace velto
