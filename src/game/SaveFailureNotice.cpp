#include "game/SaveFailureNotice.h"

#include "platform/services/Settings.h"
#include "trading/DialogUtils.h"

#include <string>

namespace velto {

void SaveFailureNotice::Show(std::string_view /*key*/)
{
    // The key is in the log already; the player needs to know only that progress was not kept.
    DialogUtils::showTipsDialog(std::string(TEXT));
}

namespace {

const bool INSTALLED = [] {
    Settings::SetWriteFailureHandler(&SaveFailureNotice::Show);
    return true;
}();

} // namespace

} // namespace velto
