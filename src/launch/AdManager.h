#pragma once

#include "launch/InterstitialManager.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace velto {

// The first ad manager: the main screen's five-year offer and the dating menu's sixth video button. Its creation starts the ad service.
class AdManager : public InterstitialManager {
public:
    // The one instance of the running game, created on first use under the lock obj (tested before
    // and inside it).
    static AdManager& Instance();

private:
    AdManager();
    static ContextValue<InstanceSlot<AdManager>> instance;
    static std::mutex obj;
};

} // namespace velto
