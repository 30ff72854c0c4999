// The ad managers and the showing routine over the house-ad service, on virtual time: an ad shown
// at once, one that loads while the routine waits, none for 31 attempts and one served a minute
// later, two requests at once, one manager never showing another's ad, the service's ready
// callback, and the overlay a shown ad puts over the screen.
#include "support/Harness.h"
#include "platform/scene/Content.h"

#include "launch/AdInit.h"
#include "launch/AdManager.h"
#include "launch/AdManager1.h"
#include "launch/AdManager2.h"
#include "launch/AdShower.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/services/AdService.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace velto;
using namespace velto::test;

namespace {

class Ads : public ::testing::Test {
protected:
    void TearDown() override { AppConfig::Load(AppConfig::DefaultFile(Content::Dir()), ""); }

    // Opens the game screen with the house ads taking delay seconds to load and filling the given
    // share of requests; with prepare, an AdInit prepares the managers in the next frame.
    void Open(Harness& h, double delay, double fill, bool prepare = true)
    {
        nlohmann::json over = {{"adLoadDelaySeconds", delay}, {"adFillRate", fill}};
        std::ofstream(mDir / "ads.json") << over.dump();
        AppConfig::Load(AppConfig::DefaultFile(Content::Dir()), mDir / "ads.json");
        h.Open("Main");
        if (prepare) {
            h.runtime->GetScene().FindRoot("Canvas")->CreateChild("Init")->AddComponent<AdInit>();
            h.Frames(1);
        }
    }
    static AdShower& Shower(Harness& h) { return *h.runtime->GetScene().FindRoot("Canvas")->GetComponent<AdShower>(); }
    static int Overlays(Harness& h)
    {
        int n = 0;
        for (size_t i = 0; i < h.runtime->GetScene().RootCount(); ++i)
            n += h.runtime->GetScene().GetRoot(i)->Name() == "HouseAd";
        return n;
    }
    static size_t Count(const Harness& h, const std::string& line)
    {
        return static_cast<size_t>(std::count(h.log.begin(), h.log.end(), line));
    }
    // Runs frames until cond holds (at most seconds of game time); returns the game time then.
    template <class F>
    static double RunUntil(Harness& h, double seconds, F cond)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !cond(); ++i)
            h.Frames(1);
        return Clock::GameTime();
    }

    TempDir mDir {"velto-ads"};
};

} // namespace

TEST_F(Ads, ALoadedAdIsShownAtOnceAndTheNextOneRequested)
{
    Harness h(Harness::Game());
    Open(h, 1.5, 1.0);
    h.Frames(120);
    auto before = AdManager::Instance().Interstitial();
    ASSERT_TRUE(before && before->IsLoaded());
    h.ClearRecords();
    Shower(h).ShowAds();
    EXPECT_EQ(Overlays(h), 1) << "shown in the same frame as the request";
    EXPECT_FALSE(AdManager::Instance().isNeedShow);
    EXPECT_NE(AdManager::Instance().Interstitial(), before) << "a new ad object for the next show";
    EXPECT_FALSE(AdManager::Instance().Interstitial()->IsLoaded());
    EXPECT_EQ(Shower(h).RoutineCount(), 0u) << "the routine ended at once";
    EXPECT_EQ(Count(h, "Ads Have Showed"), 1u);
    EXPECT_EQ(Count(h, "Ad Show"), 0u);

    // The overlay shows a creative with its caption, and its close control takes it away.
    EXPECT_EQ(h.Label("HouseAd/Band/mCaption"), "每年行情都在变：\n低买高卖，做商海里最精明的那个人！");
    EXPECT_EQ(h.ComponentAt<Image>("HouseAd/mCreative").Sprite(), "Sprites/Ads/HouseAd0");
    ASSERT_EQ(h.Press("CloseAd"), "");
    EXPECT_EQ(Overlays(h), 0);

    // The next ad shows the next creative; Escape (a phone's Back) closes it as its control does.
    h.Frames(120);
    Shower(h).ShowAds();
    EXPECT_EQ(h.ComponentAt<Image>("HouseAd/mCreative").Sprite(), "Sprites/Ads/HouseAd1");
    ASSERT_EQ(h.Run("key Back"), "");
    EXPECT_EQ(Overlays(h), 0);
}

TEST_F(Ads, AnAdThatLoadsWhileTheRoutineWaitsIsShownTheMomentItArrives)
{
    Harness h(Harness::Game());
    Open(h, 5.5, 1.0);
    const double requested = Clock::GameTime();
    Shower(h).ShowAds();
    EXPECT_EQ(Overlays(h), 0);
    const double shown = RunUntil(h, 10, [&] { return Overlays(h) > 0; });
    // The loads were asked for in the frame of the request; they arrive half-way through the
    // routine's sixth one-second wait.
    EXPECT_NEAR(shown - requested, 5.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Count(h, "HandleAdLoaded event received"), 3u) << "one per manager's loaded ad";
    EXPECT_EQ(Count(h, "Ad Show"), 6u) << "one before each wait, from 0 to 5 seconds";
    EXPECT_EQ(Shower(h).RoutineCount(), 1u) << "still in its sixth wait";
    h.Frames(31);
    EXPECT_EQ(Shower(h).RoutineCount(), 0u) << "one more attempt after the wait, then the end";
    EXPECT_EQ(Overlays(h), 1) << "the replacement ad had not loaded, so nothing more was shown";
}

// The window runs a frame only when one is due: the routine's one-second waits and the load's
// delay end on their deadlines, and the ad is shown as in a frame-by-frame run, at 5.5 seconds.
TEST_F(Ads, TheWindowWakesForTheWaitsAndTheLoadAndShowsTheAdAlike)
{
    Harness h(Harness::Game());
    Open(h, 5.5, 1.0);
    const double requested = Clock::GameTime();
    Shower(h).ShowAds();
    const int frames = h.RunAsWindow(10, [&] { return Overlays(h) > 0; });
    EXPECT_NEAR(Clock::GameTime() - requested, 5.5, 1.0 / 60 + 1e-6);
    EXPECT_LT(frames, 40) << "a frame only when one is due (330 until then otherwise)";
    EXPECT_EQ(Count(h, "HandleAdLoaded event received"), 3u);
    EXPECT_EQ(Count(h, "Ad Show"), 6u);
    h.RunAsWindow(1);
    EXPECT_EQ(Shower(h).RoutineCount(), 0u) << "one more attempt after the wait, then the end";
    EXPECT_EQ(Overlays(h), 1);
}

TEST_F(Ads, WithoutAnAdForThirtyOneAttemptsTheRequestWaitsForTheNextLoad)
{
    Harness h(Harness::Game());
    Open(h, 1.0, 0.0);
    Shower(h).ShowAds();
    h.Frames(32 * 60);
    EXPECT_EQ(Overlays(h), 0);
    EXPECT_EQ(Count(h, "Ad Show"), static_cast<size_t>(AdShower::ATTEMPTS));
    EXPECT_EQ(Shower(h).RoutineCount(), 0u);
    EXPECT_TRUE(AdManager::Instance().isNeedShow) << "the request stays pending";
    EXPECT_EQ(Count(h, "HandleAdLoaded event received"), 0u);

    // A minute later ads fill again: the first load that completes shows the pending ad.
    h.Frames(28 * 60);
    AdService::Configure({1.0, 1.0, 0});
    const double configured = Clock::GameTime();
    const double shown = RunUntil(h, 3, [&] { return Overlays(h) > 0; });
    EXPECT_EQ(Overlays(h), 1);
    EXPECT_LE(shown - configured, 1.0 + 1.0 / 60) << "failed loads are asked again at once, so within one load's time";
    EXPECT_FALSE(AdManager::Instance().isNeedShow);
}

TEST_F(Ads, TwoRequestsShareTheFlagAndEachMakesAtMostOneMoreAttempt)
{
    Harness h(Harness::Game());
    Open(h, 3.0, 1.0);
    Shower(h).ShowAds();
    h.Frames(1);
    Shower(h).ShowAds();
    EXPECT_EQ(Shower(h).RoutineCount(), 2u);
    const double shown = RunUntil(h, 5, [&] { return Overlays(h) > 0; });
    RunUntil(h, 1.1, [] { return false; });
    EXPECT_EQ(Shower(h).RoutineCount(), 0u) << "both ended within a second of the show";
    EXPECT_EQ(Overlays(h), 1);
    EXPECT_EQ(Count(h, "Ads Have Showed"), 1u);
    EXPECT_GT(shown, 3.0);
}

TEST_F(Ads, EachShowRequestUsesItsOwnManager)
{
    struct Case {
        void (AdShower::*request)();
        std::string unit;
    };
    const Case cases[] = {
        {&AdShower::ShowAds, "velto-house-interstitial-0"},
        {&AdShower::ShowAds1, "velto-house-interstitial-1"},
        {&AdShower::ShowAds2, "velto-house-interstitial-2"},
    };
    for (const Case& c : cases) {
        Harness h(Harness::Game());
        Open(h, 0.5, 1.0);
        h.Frames(60);
        (Shower(h).*c.request)();
        EXPECT_EQ(h.LogWith("house ad shown: "), std::vector<std::string> {"house ad shown: " + c.unit + " #0"});
        int loaded = AdManager::Instance().Interstitial()->IsLoaded() + AdManager1::Instance().Interstitial()->IsLoaded() +
            AdManager2::Instance().Interstitial()->IsLoaded();
        EXPECT_EQ(loaded, 2) << "the other two managers keep their ads";
        EXPECT_EQ(Count(h, "Ads Have Showed"), c.unit.back() == '0' ? 1u : 0u) << "only the first manager logs a show";
    }
}

TEST_F(Ads, TheReadyCallbackPreparesTheFirstTwoManagersAgain)
{
    Harness h(Harness::Game());
    Open(h, 1.0, 1.0, false);
    // What AdInit does before its first frame; the service reports ready in the frame after.
    AdManager::Instance().Prepare();
    AdManager1::Instance().Prepare();
    AdManager2::Instance().Prepare();
    std::weak_ptr<InterstitialAd> first = AdManager::Instance().Interstitial(), second = AdManager1::Instance().Interstitial(),
                                  third = AdManager2::Instance().Interstitial();
    h.Frames(1);
    EXPECT_EQ(h.LogWith("Ad service ready: ").size(), 1u);
    EXPECT_TRUE(first.expired()) << "replaced and released";
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(AdManager2::Instance().Interstitial(), third.lock()) << "the third keeps its start-up request";
    h.Frames(70);
    EXPECT_EQ(Count(h, "HandleAdLoaded event received"), 3u) << "three loads, one each: a replaced object never notifies";
}

TEST_F(Ads, ARequestBeforePreparationOrWhileDisabled)
{
    Harness h(Harness::Game());
    Open(h, 1.0, 1.0, false);
    Shower(h).ShowAds();
    EXPECT_TRUE(AdManager::Instance().isNeedShow) << "no ad object yet: only the flag is set";
    h.Frames(60);
    EXPECT_EQ(Overlays(h), 0);
    h.runtime->GetScene().FindRoot("Canvas")->CreateChild("Init")->AddComponent<AdInit>();
    RunUntil(h, 3, [&] { return Overlays(h) > 0; });
    EXPECT_EQ(Overlays(h), 1) << "the first load after the preparation shows it";

    AdManager2::Instance().disableAds = true;
    h.Frames(120);
    Shower(h).ShowAds2();
    EXPECT_FALSE(AdManager2::Instance().isNeedShow);
    EXPECT_EQ(Shower(h).RoutineCount(), 0u);
    EXPECT_EQ(Overlays(h), 1);
}
