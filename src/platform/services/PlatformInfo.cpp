/*
 * Picks the platform at compile time from predefined macros, and lets a process-wide override take
 * precedence at run time.
 */
#include "platform/services/PlatformInfo.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace velto {

namespace {

std::optional<PlatformId> gOverride;

// The order matters: Android compilers also define __linux__, and an iOS build would match the
// plain __APPLE__ branch and report MacOS.
constexpr PlatformId BuiltFor()
{
#if defined(__EMSCRIPTEN__)
    return PlatformId::Web;
#elif defined(__ANDROID__)
    return PlatformId::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return PlatformId::Ios;
#elif defined(__APPLE__)
    return PlatformId::MacOS;
#elif defined(_WIN32)
    return PlatformId::Windows;
#elif defined(__linux__)
    return PlatformId::Linux;
#else
    return PlatformId::Other;
#endif
}

} // namespace

PlatformId PlatformInfo::Identity() { return gOverride.value_or(BuiltFor()); }

void PlatformInfo::OverrideIdentity(std::optional<PlatformId> identity) { gOverride = identity; }

} // namespace velto
