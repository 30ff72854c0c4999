/*
 * Finds the message box by going from the current scene to its Canvas root and through that root's
 * children, then keeps it in a cached reference for later messages.
 */
#include "DialogUtils.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

namespace velto {

ContextValue<Ref<Element>> DialogUtils::dialogInfo;

Element* DialogUtils::Canvas()
{
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindRoot("Canvas") : nullptr;
}

Element* DialogUtils::FindDialogInfo()
{
    Element* canvas = Canvas();
    Element* found = nullptr;
    // The count is read again at each step.
    for (size_t i = 0; canvas && i < canvas->ChildCount(); ++i)
        if (Element* child = canvas->GetChild(i); child->Name() == "DialogInfo")
            found = child;
    return found;
}

void DialogUtils::showTipsDialog(const std::string& text)
{
    // A failed lookup leaves the reference empty, so the next message searches again.
    if (!*dialogInfo)
        dialogInfo->Reset(FindDialogInfo());
    Element* box = dialogInfo->Get();
    if (!box)
        return;
    if (Element* content = box->FindChild("Content"))
        if (auto* label = content->GetComponent<Text>())
            label->SetText(text);
    // The box is shown even if its label is missing.
    box->SetActive(true);
}

} // namespace velto
