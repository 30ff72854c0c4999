/*
 * Judges the time spent away between two clock readings, and finds a time's second within its
 * minute.
 */
#include "game/LifeExtension.h"

#include <cmath>

namespace velto {

bool LifeExtension::RateUsEarned(double leftAt, double backAt)
{
    const double away = std::floor(backAt - leftAt);
    return std::isfinite(away) && away >= static_cast<double>(RATE_US_AWAY_SECONDS);
}

int32_t LifeExtension::SecondOfMinute(double wallTime)
{
    if (!std::isfinite(wallTime))
        return 0;
    const double s = std::fmod(std::floor(wallTime), 60.0);
    // fmod keeps the sign: -1 gives -1, moved up to 59.
    return static_cast<int32_t>(s < 0 ? s + 60 : s);
}

} // namespace velto
