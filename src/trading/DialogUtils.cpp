#include "DialogUtils.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

namespace velto {

Ref<Element> DialogUtils::dialogInfo;

void DialogUtils::showTipsDialog(const std::string& text)
{
    if (!dialogInfo) {
        Scene* scene = Scene::CurrentOrNull();
        Element* canvas = scene ? scene->FindRoot("Canvas") : nullptr;
        if (canvas) {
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
