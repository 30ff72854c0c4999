#pragma once

#include "platform/scene/Behaviour.h"

namespace velto {

// Prepares the three ad managers once, before its screen's first frame (it sits on the splash
// screen, so they are ready long before the first show request). The first manager's creation
// starts the ad service.
class AdInit : public Behaviour {
public:
    static void Bind(Binder<AdInit>&) {}
    void Start() override;
};

} // namespace velto
