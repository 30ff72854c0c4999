/*
 * Sets a manager's isNeedShow flag and starts a routine that keeps asking that manager to show
 * while the flag stays set. The templates hold the logic once; the numbered methods only choose
 * the manager.
 */
#include "launch/AdShower.h"

#include "launch/AdManager.h"
#include "launch/AdManager1.h"
#include "launch/AdManager2.h"
#include "platform/services/Log.h"

namespace velto {

VELTO_COMPONENT(AdShower);

void AdShower::Bind(Binder<AdShower>& b)
{
    b.Handler("ShowAds", &AdShower::ShowAds);
    b.Handler("ShowAds1", &AdShower::ShowAds1);
    b.Handler("ShowAds2", &AdShower::ShowAds2);
}

template <class M>
void AdShower::Request(Routine (AdShower::*routine)())
{
    M& manager = M::Instance();
    if (manager.disableAds)
        return;
    // Must be set before the routine starts, since ShowWith ends at once when it finds the flag
    // clear.
    manager.isNeedShow = true;
    StartRoutine((this->*routine)());
}

template <class M>
Routine AdShower::ShowWith()
{
    // The manager is looked up afresh after every wait, never held across one.
    if (!M::Instance().isNeedShow)
        co_return;
    M::Instance().ShowAds();
    for (int i = 0; i < ATTEMPTS; ++i) {
        // Skips the wait as well, so the remaining passes finish at once: with the flag cleared
        // during pass 4, passes 5 to 29 do nothing.
        if (!M::Instance().isNeedShow)
            continue;
        Log::Write("Ad Show");
        co_await WaitForSeconds {1};
        M::Instance().ShowAds();
    }
}

void AdShower::ShowAds() { Request<AdManager>(&AdShower::Show); }
void AdShower::ShowAds1() { Request<AdManager1>(&AdShower::Show1); }
void AdShower::ShowAds2() { Request<AdManager2>(&AdShower::Show2); }

Routine AdShower::Show() { return ShowWith<AdManager>(); }
Routine AdShower::Show1() { return ShowWith<AdManager1>(); }
Routine AdShower::Show2() { return ShowWith<AdManager2>(); }

} // namespace velto
