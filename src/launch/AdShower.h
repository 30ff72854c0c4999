#pragma once

#include "platform/scene/Behaviour.h"

namespace velto {

// Turns a request to show an ad into a short series of attempts: one at once and up to 30 more,
// a second apart, while the request is still pending; between them the manager's loaded
// notification shows the ad the moment it arrives. Callers never wait: each ShowAds returns at
// once. One sits on the main screen controller's element and one on the dating menu's.
class AdShower : public Behaviour {
public:
    static void Bind(Binder<AdShower>& b);

    // Through AdManager, AdManager1 and AdManager2 respectively; ignored while the manager's
    // disableAds is set.
    void ShowAds();
    void ShowAds1();
    void ShowAds2();

    // The showing routines of the three managers.
    Routine Show();
    Routine Show1();
    Routine Show2();

    // Attempts after the first one; one second apart.
    static constexpr int ATTEMPTS = 30;

private:
    template <class M>
    void Request(Routine (AdShower::*routine)());
    template <class M>
    Routine ShowWith();
};

} // namespace velto
