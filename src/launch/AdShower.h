#pragma once

#include "platform/scene/Behaviour.h"

namespace velto {

// Shows interstitial ads on request, one request per ad manager; every request returns at once.
// A stand-in until the ad service exists: it only records each request in the debug log.
class AdShower : public Behaviour {
public:
    static void Bind(Binder<AdShower>& b);

    // An ad of the first, second and third ad manager.
    void ShowAds();
    void ShowAds1();
    void ShowAds2();
};

} // namespace velto
