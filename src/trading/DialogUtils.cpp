#include "DialogUtils.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

namespace velto {

Ref<Element> DialogUtils::dialogInfo;

Element* DialogUtils::Canvas()
{
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindRoot("Canvas") : nullptr;
}

void DialogUtils::showTipsDialog(const std::string& text)
{
    if (!dialogInfo) {
        if (Element* canvas = Canvas()) {
            // Every child of that name is taken in turn, so the last one wins; the count is read
            // again at each step.
            for (size_t i = 0; i < canvas->ChildCount(); ++i) {
                Element* child = canvas->GetChild(i);
                if (child->Name() == "DialogInfo")
                    dialogInfo.Reset(child);
            }
        }
    }
    Element* box = dialogInfo.Get();
    if (!box)
        return;
    if (Element* content = box->FindChild("Content"))
        if (auto* label = content->GetComponent<Text>())
            label->SetText(text);
    box->SetActive(true);
}

} // namespace velto
