#pragma once

#include <cstdint>

namespace velto {

// The rules of the end-of-life offers: five more years for watching an ad or for 5 diamonds, and
// two more years, for good, for rating the game (measured by the time spent away from it).
class LifeExtension {
public:
    // Years the last offer adds, for an ad or for diamonds.
    static constexpr int32_t OFFER_YEARS = 5;
    // Diamonds the last offer costs.
    static constexpr int32_t OFFER_DIAMONDS = 5;
    // Years the rate-us reward adds, to this life and to every later one.
    static constexpr int32_t RATE_US_YEARS = 2;
    // Whole seconds away from the game that earn the rate-us reward.
    static constexpr int64_t RATE_US_AWAY_SECONDS = 5;

    // Whether a balance of diamonds pays for the last offer.
    static bool CanPayOffer(int32_t diamonds) { return diamonds >= OFFER_DIAMONDS; }
    // Whether leaving at wall-clock time leftAt and coming back at backAt (seconds) earns the
    // rate-us reward: at least 5 whole seconds in between, across minute and hour boundaries alike.
    static bool RateUsEarned(double leftAt, double backAt);
    // The second of the minute (0 to 59) of a wall-clock time in seconds since the epoch.
    static int32_t SecondOfMinute(double wallTime);
};

} // namespace velto
