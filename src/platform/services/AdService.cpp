/*
 * Runs ad requests on game time: LoadAd queues a notification, Poll later draws whether the
 * request is filled and calls the ad's handlers, and Show passes a loaded ad to the presenter. The
 * service's data sits in one State per context, so Poll must run in the context the requests were
 * made in. Requests hold their ad weakly and carry its generation, by which Poll drops the
 * outdated ones.
 */
#include "platform/services/AdService.h"

#include "platform/compat/FloatChars.h"
#include "platform/services/Clock.h"
#include "platform/services/Context.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace velto {

namespace {

struct Pending {
    double due = 0;
    uint64_t order = 0;
    std::weak_ptr<InterstitialAd> ad; // a released ad is not kept alive for its notification
    uint64_t generation = 0;
};

struct State {
    AdService::Options options;
    bool started = false;
    AdService::ReadyCallback onReady;
    bool readyDue = false;
    std::vector<Pending> pending;
    uint64_t order = 0;
    uint64_t shown = 0;
    uint64_t random = 0;
    AdService::Presenter presenter;
};

// The running game's service (its context's).
State& S() { return Context::Current().Get<State>(); }

// splitmix64: the service's own draws, so ads never shift the game's random sequence.
double NextUnit()
{
    uint64_t z = (S().random += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly, so the result is at least 0 and below 1: a fill rate
    // of 1 fills each request and 0 fills none.
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

} // namespace

void AdService::Initialize(const Options& options, ReadyCallback onReady)
{
    State& s = S();
    Configure(options);
    s.started = true;
    s.onReady = std::move(onReady);
    s.readyDue = true;
}

void AdService::Configure(const Options& options)
{
    S().options = options;
    S().random = options.seed;
}

std::shared_ptr<InterstitialAd> AdService::CreateInterstitial(const std::string& unitId)
{
    return std::make_shared<InterstitialAd>(unitId);
}

void AdService::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }

void AdService::Schedule(const std::shared_ptr<InterstitialAd>& ad, uint64_t generation)
{
    State& s = S();
    // The due time is fixed here, so a later Configure does not move it.
    s.pending.push_back({Clock::GameTime() + s.options.loadDelaySeconds, s.order++, ad, generation});
}

bool AdService::Poll(double gameTime)
{
    State& s = S();
    bool delivered = false;
    if (s.readyDue) {
        // Cleared before the call, and the callback is copied, so the callback may itself call
        // Initialize and be served by the next Poll.
        s.readyDue = false;
        delivered = true;
        if (auto ready = s.onReady) {
            char rate[32];
            const std::string written(rate, FloatChars::General(rate, rate + sizeof rate, s.options.fillRate).ptr);
            ready(AdInitStatus {"house ads ready, fill rate " + written});
        }
    }
    // Due notifications in the order they were asked for; a handler may ask for new ones, which
    // wait for their own time.
    std::vector<Pending> due;
    // Requests still waiting move to the front, the due ones behind them. The 1e-9 forgives
    // rounding: a request due at 3.0 is delivered at 2.9999999995.
    auto split = std::stable_partition(s.pending.begin(), s.pending.end(), [gameTime](const Pending& p) {
        return p.due > gameTime + 1e-9;
    });
    due.assign(split, s.pending.end());
    // Taken out before a handler runs, since a handler that calls LoadAd appends to s.pending.
    s.pending.erase(split, s.pending.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (auto& p : due) {
        auto ad = p.ad.lock();
        // After two LoadAd calls on a new ad the requests carry generations 1 and 2; the ad is at
        // 2, so the first is dropped. Dropped requests use up no fill draw.
        if (!ad || ad->mGeneration != p.generation || ad->mState != InterstitialAd::State::Loading)
            continue;
        ad->Complete(NextUnit() < s.options.fillRate);
        delivered = true;
    }
    return delivered;
}

std::optional<double> AdService::NextDue()
{
    const State& s = S();
    if (s.readyDue)
        return Clock::GameTime();
    std::optional<double> next;
    for (const Pending& p : s.pending)
        if (!p.ad.expired())
            next = std::min(next.value_or(p.due), p.due);
    return next;
}

void AdService::Present(const InterstitialAd& ad)
{
    State& s = S();
    AdImpression impression {ad.UnitId(), s.shown++};
    if (s.presenter)
        s.presenter(impression);
    else
        Log::Error("an ad of " + ad.UnitId() + " was shown, but nothing presents ads");
}

void InterstitialAd::LoadAd(const AdRequest&)
{
    mState = State::Loading;
    // shared_from_this throws unless a shared_ptr owns the ad, as CreateInterstitial arranges.
    AdService::Schedule(shared_from_this(), ++mGeneration);
}

void InterstitialAd::Complete(bool filled)
{
    // Handlers may release this object (a new Prepare replaces it): keep it alive until they end.
    auto self = shared_from_this();
    if (filled) {
        mState = State::Loaded;
        // A copy, because a handler may subscribe another and so reallocate mLoaded during the
        // loop.
        auto handlers = mLoaded;
        for (auto& h : handlers)
            h(*this, AdEventArgs {});
    } else {
        mState = State::Idle;
        auto handlers = mFailed;
        for (auto& h : handlers)
            h(*this, AdFailedEventArgs {"no fill"});
    }
}

void InterstitialAd::Show()
{
    if (mState != State::Loaded)
        return;
    // Set first, so a second Show from the presenter does nothing.
    mState = State::Shown;
    AdService::Present(*this);
}

} // namespace velto
