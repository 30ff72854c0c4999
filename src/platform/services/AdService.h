#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto {

class InterstitialAd;

// What the service hands its start-up callback: a status with a text form.
struct AdInitStatus {
    std::string text;
    const std::string& ToString() const { return text; }
};

// Arguments of the loaded notification and of the load-failure notification.
struct AdEventArgs {};
struct AdFailedEventArgs {
    std::string message;
};

// An ad request: the test devices it is made for.
struct AdRequest {
    std::vector<std::string> testDevices;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string id)
    {
        mRequest.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest Build() const { return mRequest; }

private:
    AdRequest mRequest;
};

// One shown ad, as the presenter receives it.
struct AdImpression {
    std::string unitId;
    uint64_t serial = 0; // counts the ads shown in this run, from 0
};

// The interstitial-advertising service: our own house ads. A load request ends after the configured
// delay of game time in a loaded or a failed notification (a share of the requests given by the fill
// rate is filled); notifications and the start-up callback are delivered on the main thread, in the
// frame loop's service phase (Poll). Showing a loaded ad hands it to the presenter, which puts a
// full-screen overlay over the game; the service itself knows nothing of screens. Each running game
// has its own service (its context's), which starts not started, with nothing pending.
class AdService {
public:
    struct Options {
        double loadDelaySeconds = 1.5;
        double fillRate = 1.0;
        uint64_t seed = 0; // the fill draws are reproducible for a seed, apart from the game's own
    };
    using ReadyCallback = std::function<void(const AdInitStatus&)>;
    using Presenter = std::function<void(const AdImpression&)>;

    // Starts the service; onReady runs once, in the next service phase.
    static void Initialize(const Options& options, ReadyCallback onReady);
    // Changes the load delay and fill rate (and restarts the fill draws) for requests made from now on.
    static void Configure(const Options& options);
    // A new ad object for one ad unit.
    static std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
    // The code that shows an ad over the current screen.
    static void SetPresenter(Presenter presenter);

    // Delivers the notifications that are due at this game time (the frame loop calls it); true
    // when it delivered any.
    static bool Poll(double gameTime);
    // The game time of the next notification to deliver (the start-up callback's is now), or none:
    // the frame loop sleeps no longer than that.
    static std::optional<double> NextDue();

private:
    friend class InterstitialAd;
    static void Schedule(const std::shared_ptr<InterstitialAd>& ad, uint64_t generation);
    static void Present(const InterstitialAd& ad);
};

// An ad object of one unit: loads and shows one ad. A released object never notifies.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    using LoadedHandler = std::function<void(InterstitialAd& sender, const AdEventArgs& args)>;
    using FailedHandler = std::function<void(InterstitialAd& sender, const AdFailedEventArgs& args)>;

    explicit InterstitialAd(std::string unitId) : mUnitId(std::move(unitId)) {}

    const std::string& UnitId() const { return mUnitId; }
    // Handlers are kept in order and all called.
    void SubscribeLoaded(LoadedHandler handler) { mLoaded.push_back(std::move(handler)); }
    void SubscribeFailed(FailedHandler handler) { mFailed.push_back(std::move(handler)); }
    // Returns at once; ends later in one of the two notifications. A new request replaces one still
    // in flight.
    void LoadAd(const AdRequest& request);
    // True while a loaded ad is ready to show.
    bool IsLoaded() const { return mState == State::Loaded; }
    // Shows the loaded ad full screen; does nothing without one. An object shows one ad.
    void Show();

private:
    friend class AdService;
    enum class State { Idle, Loading, Loaded, Shown };
    void Complete(bool filled);

    std::string mUnitId;
    std::vector<LoadedHandler> mLoaded;
    std::vector<FailedHandler> mFailed;
    State mState = State::Idle;
    uint64_t mGeneration = 0;
};

} // namespace velto
