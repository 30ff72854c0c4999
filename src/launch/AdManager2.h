#pragma once

#include "launch/InterstitialManager.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace velto {

// The ad manager of unit 2: the dating menu's video button 3.
class AdManager2 : public InterstitialManager {
public:
    // The one instance of the running game, created on first use under the lock obj (tested before
    // and inside it).
    static AdManager2& Instance();

private:
    AdManager2();
    static ContextValue<InstanceSlot<AdManager2>> instance;
    static std::mutex obj;
};

} // namespace velto
