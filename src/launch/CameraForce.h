#pragma once

#include "platform/scene/Behaviour.h"

namespace velto {

// Holds the game in portrait: a screen that carries it turns to portrait the moment it is created,
// before its first frame is drawn.
class CameraForce : public Behaviour {
public:
    static void Bind(Binder<CameraForce>&) {}
    void Awake() override;
};

} // namespace velto
