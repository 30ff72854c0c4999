#pragma once

#include <filesystem>
#include <string_view>

namespace velto {

// The configuration keys of the launch services (content/config/velto.json, overridable with
// --config): the two endpoints of the start-up switch and how they are trusted, the bundle
// identifier, and the house-ad units and timing. Their ranges are declared to AppConfig, so a
// value out of range (or a switch address that is not https) is refused at start-up, naming the key.
class LaunchConfig {
public:
    static constexpr std::string_view BUNDLE_ID = "bundleId";
    static constexpr std::string_view SWITCH_URL1 = "switchUrl1";
    static constexpr std::string_view SWITCH_URL2 = "switchUrl2";
    // The CA bundle the switch's certificate must chain to: a path relative to the data folder
    // (where ./play keeps its local certificate) or absolute; empty for the system's trust store.
    static constexpr std::string_view SWITCH_CA_BUNDLE = "switchCaBundle";
    // More than 0: a silent switch counts as a failed attempt after this many seconds.
    static constexpr std::string_view SWITCH_TIMEOUT_SECONDS = "switchTimeoutSeconds";
    static constexpr std::string_view AD_UNIT[3] = {"adUnit0", "adUnit1", "adUnit2"};
    static constexpr std::string_view AD_TEST_DEVICE = "adTestDevice";
    // Seconds from a load request to its loaded or failed notification.
    static constexpr std::string_view AD_LOAD_DELAY_SECONDS = "adLoadDelaySeconds";
    // The share of load requests that are filled with an ad, 0 to 1.
    static constexpr std::string_view AD_FILL_RATE = "adFillRate";

    // The configured CA bundle resolved against the data folder; empty for the system's store.
    static std::filesystem::path SwitchCaBundle(const std::filesystem::path& dataDir);
};

} // namespace velto
