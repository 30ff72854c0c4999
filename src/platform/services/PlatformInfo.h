#pragma once

#include <optional>

namespace velto {

enum class PlatformId { Linux, Windows, MacOS, Ios, Android, Web, Other };

// Which platform the game runs on, for the few rules that differ by platform (the start-up switch
// keeps quiet on iOS).
class PlatformInfo {
public:
    // The platform the game was built for, unless a test has overridden it.
    static PlatformId Identity();
    // Makes Identity report another platform (tests); nullopt restores the real one.
    static void OverrideIdentity(std::optional<PlatformId> identity);
};

} // namespace velto
