#pragma once

#include "platform/services/AdService.h"
#include "platform/services/Context.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velto {

// What the three ad managers share: each keeps one interstitial ad of its own unit ready, shows
// it when asked, and asks for the next one. AdManager, AdManager1 and AdManager2 are this class
// three times over, each with its unit and its single instance.
class InterstitialManager {
public:
    virtual ~InterstitialManager() = default;

    // When set, show requests through AdShower are ignored (nothing in the game sets it).
    bool disableAds = false;
    // A show has been requested and not yet done.
    bool isNeedShow = false;

    // Replaces the ad object with a new one for this manager's unit, subscribes the two handlers
    // and requests an ad (with the configured test device).
    void Prepare();
    // Shows the loaded ad, clears isNeedShow and prepares the next one; without a loaded ad it
    // does nothing.
    void ShowAds();
    void HandleOnAdLoaded(InterstitialAd& sender, const AdEventArgs& args);
    // Prepares again at once: no delay and no limit.
    void HandleOnAdFailed(InterstitialAd& sender, const AdFailedEventArgs& args);

    // The current ad object (absent until the first Prepare).
    const std::shared_ptr<InterstitialAd>& Interstitial() const { return interstitial; }

protected:
    // Where a manager's one instance is kept: one per running game (its context's), deleted with it.
    template <class M>
    struct InstanceSlot {
        std::atomic<M*> instance {nullptr};
        ~InstanceSlot() { delete instance.load(); }
    };

    // The double-checked creation of a manager's one instance under its lock: the instance is read,
    // and only when absent is the lock taken, the instance read again and, if still absent, made.
    template <class M, class Make>
    static M& InstanceOf(const ContextValue<InstanceSlot<M>>& slot, std::mutex& lock, Make make)
    {
        std::atomic<M*>& instance = slot->instance;
        M* m = instance.load(std::memory_order_acquire);
        if (!m) {
            std::lock_guard guard(lock);
            m = instance.load(std::memory_order_relaxed);
            if (!m) {
                m = make();
                instance.store(m, std::memory_order_release);
            }
        }
        return *m;
    }

    // unitKey: the configuration key of the ad unit; logShows: whether a show is logged.
    InterstitialManager(std::string_view unitKey, bool logShows);

    std::shared_ptr<InterstitialAd> interstitial;

private:
    std::string mUnitKey;
    bool mLogShows;
};

} // namespace velto
