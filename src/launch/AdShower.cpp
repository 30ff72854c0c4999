#include "AdShower.h"

#include "platform/services/Log.h"

namespace velto {

VELTO_COMPONENT(AdShower);

void AdShower::Bind(Binder<AdShower>& b)
{
    b.Handler("ShowAds", &AdShower::ShowAds);
    b.Handler("ShowAds1", &AdShower::ShowAds1);
    b.Handler("ShowAds2", &AdShower::ShowAds2);
}

void AdShower::ShowAds() { Log::Write("AdShower stand-in: ShowAds"); }

void AdShower::ShowAds1() { Log::Write("AdShower stand-in: ShowAds1"); }

void AdShower::ShowAds2() { Log::Write("AdShower stand-in: ShowAds2"); }

} // namespace velto
