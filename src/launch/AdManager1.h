#pragma once

#include "launch/InterstitialManager.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace velto {

// The ad manager of unit 1: the dating menu's video button 2.
class AdManager1 : public InterstitialManager {
public:
    // The one instance of the running game, created on first use under the lock obj (tested before
    // and inside it).
    static AdManager1& Instance();

private:
    AdManager1();
    static ContextValue<InstanceSlot<AdManager1>> instance;
    static std::mutex obj;
};

} // namespace velto
