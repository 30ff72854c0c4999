/*
 * Ties a manager created on first use to AD_UNIT[2], with an instance slot and lock of its own.
 */
#include "launch/AdManager2.h"

#include "launch/LaunchConfig.h"

namespace velto {

ContextValue<InterstitialManager::InstanceSlot<AdManager2>> AdManager2::instance;
std::mutex AdManager2::obj;

AdManager2::AdManager2() : InterstitialManager(LaunchConfig::AD_UNIT[2], false) {}

AdManager2& AdManager2::Instance()
{
    return InstanceOf(instance, obj, [] { return new AdManager2(); });
}

} // namespace velto
