/*
 * Prepares the managers in a fixed order: AdManager comes first because its constructor starts the
 * ad service.
 */
#include "launch/AdInit.h"

#include "launch/AdManager.h"
#include "launch/AdManager1.h"
#include "launch/AdManager2.h"

namespace velto {

VELTO_COMPONENT(AdInit);

void AdInit::Start()
{
    AdManager::Instance().Prepare();
    AdManager1::Instance().Prepare();
    AdManager2::Instance().Prepare();
}

} // namespace velto
