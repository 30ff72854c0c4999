/*
 * Creates the first interstitial manager and starts the ad service along with it. The constructor
 * fills the options from the app configuration, sets the presenter and initializes the service;
 * once the service reports ready, the callback prepares this manager and AdManager1.
 */
#include "launch/AdManager.h"

#include "launch/AdManager1.h"
#include "launch/HouseAdOverlay.h"
#include "launch/LaunchConfig.h"
#include "platform/scene/Runtime.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Log.h"

namespace velto {

ContextValue<InterstitialManager::InstanceSlot<AdManager>> AdManager::instance;
std::mutex AdManager::obj;

namespace {

// The service's start-up callback: made once, reused by every start of the service.
const AdService::ReadyCallback& InitCallback()
{
    static const AdService::ReadyCallback callback = [](const AdInitStatus& status) {
        Log::Write("Ad service ready: " + status.ToString());
        AdManager::Instance().Prepare();
        AdManager1::Instance().Prepare();
    };
    return callback;
}

} // namespace

AdManager::AdManager() : InterstitialManager(LaunchConfig::AD_UNIT[0], true)
{
    AdService::Options options;
    options.loadDelaySeconds = AppConfig::GetDouble(LaunchConfig::AD_LOAD_DELAY_SECONDS, options.loadDelaySeconds);
    options.fillRate = AppConfig::GetDouble(LaunchConfig::AD_FILL_RATE, options.fillRate);
    if (auto* runtime = Runtime::CurrentOrNull())
        options.seed = runtime->Seed();
    AdService::SetPresenter(&HouseAdOverlay::Present);
    // Instance() is still creating this manager under obj here, and the callback calls Instance()
    // again, so it must not run on this thread before the constructor returns.
    AdService::Initialize(options, InitCallback());
}

AdManager& AdManager::Instance()
{
    return InstanceOf(instance, obj, [] { return new AdManager(); });
}

} // namespace velto
