#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/LabelValue.h"
#include "platform/scene/Text.h"

#include <cstdint>
#include <utility>

namespace velto {

// The warehouse line's capacity label, "(used/capacity)", refreshed every frame (written again only
// when a figure changed).
class Store : public Behaviour {
public:
    static void Bind(Binder<Store>& b);

    Ref<Text> mCapacityNumber;

    void Update() override;

private:
    LabelValue<std::pair<int32_t, int32_t>> mShown;
};

} // namespace velto
