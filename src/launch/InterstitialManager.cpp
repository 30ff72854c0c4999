/*
 * Keeps one interstitial ad in a cycle of loading, showing and loading again. Prepare makes the ad
 * object and requests it; once loaded, the ad is shown at once if isNeedShow is set and otherwise
 * waits for ShowAds. A show and a failed load both lead back to Prepare.
 */
#include "launch/InterstitialManager.h"

#include "launch/LaunchConfig.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Log.h"

namespace velto {

InterstitialManager::InterstitialManager(std::string_view unitKey, bool logShows) : mUnitKey(unitKey), mLogShows(logShows) {}

void InterstitialManager::Prepare()
{
    // The replaced object is released here; the service never notifies for a released object.
    interstitial = AdService::CreateInterstitial(AppConfig::GetString(mUnitKey));
    // Both handlers are subscribed before LoadAd, so no notification of this request can be
    // missed.
    interstitial->SubscribeLoaded([this](InterstitialAd& sender, const AdEventArgs& args) { HandleOnAdLoaded(sender, args); });
    interstitial->SubscribeFailed([this](InterstitialAd& sender, const AdFailedEventArgs& args) { HandleOnAdFailed(sender, args); });
    AdRequest request = AdRequestBuilder().AddTestDevice(AppConfig::GetString(LaunchConfig::AD_TEST_DEVICE)).Build();
    interstitial->LoadAd(request);
}

void InterstitialManager::ShowAds()
{
    if (!interstitial || !interstitial->IsLoaded())
        return;
    if (mLogShows)
        Log::Write("Ads Have Showed");
    interstitial->Show();
    // Cleared before Prepare, so that the next ad waits for a new request instead of showing
    // itself on loading.
    isNeedShow = false;
    Prepare();
}

void InterstitialManager::HandleOnAdLoaded(InterstitialAd&, const AdEventArgs&)
{
    Log::Write("HandleAdLoaded event received");
    if (isNeedShow)
        ShowAds();
}

void InterstitialManager::HandleOnAdFailed(InterstitialAd&, const AdFailedEventArgs&) { Prepare(); }

} // namespace velto
