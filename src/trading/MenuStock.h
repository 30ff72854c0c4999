#pragma once

#include "platform/scene/Behaviour.h"

namespace velto {

// The stock list: on the list container, it builds one row per stock line once, before its first
// frame (so when the stock tab first comes up), 160 apart going down from y 30. The rows show the
// live lines and refresh themselves; the list is never rebuilt.
class MenuStock : public Behaviour {
public:
    static void Bind(Binder<MenuStock>& b);

    void Start() override;

    // Where the rows stand on the container: row k at y ROW_TOP - ROW_PITCH * k.
    static constexpr float ROW_TOP = 30.0f;
    static constexpr float ROW_PITCH = 160.0f;
};

} // namespace velto
