#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Text.h"

namespace velto {

// The warehouse line's capacity label, "(used/capacity)", refreshed every frame.
class Store : public Behaviour {
public:
    static void Bind(Binder<Store>& b);

    Ref<Text> mCapacityNumber;

    void Update() override;
};

} // namespace velto
