/*
 * Ties a manager created on first use to AD_UNIT[1]; unlike AdManager's, its constructor leaves
 * the ad service alone.
 */
#include "launch/AdManager1.h"

#include "launch/LaunchConfig.h"

namespace velto {

ContextValue<InterstitialManager::InstanceSlot<AdManager1>> AdManager1::instance;
std::mutex AdManager1::obj;

AdManager1::AdManager1() : InterstitialManager(LaunchConfig::AD_UNIT[1], false) {}

AdManager1& AdManager1::Instance()
{
    return InstanceOf(instance, obj, [] { return new AdManager1(); });
}

} // namespace velto
