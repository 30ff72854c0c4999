#include "game/SaveFailureNotice.h"

#include "launch/StartView.h"
#include "platform/scene/Scene.h"
#include "platform/services/Settings.h"
#include "trading/DialogUtils.h"

#include <string>

namespace velto {

void SaveFailureNotice::Show(std::string_view /*key*/)
{
    // The key is in the log already; the player needs to know only that progress was not kept.
    // The start screen has a message box of its own; the other screens have "DialogInfo".
    if (Scene* scene = Scene::CurrentOrNull())
        for (auto& ref : scene->Behaviours())
            if (auto* start = ComponentCast<StartView>(ref.Get()); start && start->GetElement()->ActiveInHierarchy()) {
                start->ShowTips(std::string(TEXT));
                return;
            }
    DialogUtils::showTipsDialog(std::string(TEXT));
}

namespace {

const bool INSTALLED = [] {
    Settings::SetWriteFailureHandler(&SaveFailureNotice::Show);
    return true;
}();

} // namespace

} // namespace velto
