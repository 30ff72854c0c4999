/*
 * Declares the limits of the launch settings to AppConfig and resolves the path of the switch's CA
 * bundle.
 */
#include "launch/LaunchConfig.h"

#include "platform/services/AppConfig.h"

namespace velto {

namespace {

// The lambda runs for its side effects during static initialisation; the constant only gives it a
// place to run.
const bool DECLARED = [] {
    AppConfig::DeclareRange({LaunchConfig::SWITCH_TIMEOUT_SECONDS, 0, 600, true});
    AppConfig::DeclareRange({LaunchConfig::AD_LOAD_DELAY_SECONDS, 0, 3600});
    AppConfig::DeclareRange({LaunchConfig::AD_FILL_RATE, 0, 1});
    AppConfig::DeclareHttpsAddress(LaunchConfig::SWITCH_URL1);
    AppConfig::DeclareHttpsAddress(LaunchConfig::SWITCH_URL2);
    return true;
}();

} // namespace

std::filesystem::path LaunchConfig::SwitchCaBundle(const std::filesystem::path& dataDir)
{
    std::filesystem::path bundle = AppConfig::GetString(SWITCH_CA_BUNDLE);
    // An empty path must stay empty: joined to dataDir it would name the folder.
    if (bundle.empty() || bundle.is_absolute())
        return bundle;
    return dataDir / bundle;
}

} // namespace velto
