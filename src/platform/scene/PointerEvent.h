#pragma once

#include "platform/scene/Geometry.h"

#include <cstdint>

namespace velto {

// Where a pointer event comes from: the primary mouse button (or a pen), or a finger.
enum class PointerSource : unsigned char { Mouse, Touch };

// Down when the button or finger goes down, Move while it moves (the mouse also moves with no
// button held), Up when it is let go, Cancel when the system takes it away (nothing is pressed by
// a cancelled pointer).
enum class PointerPhase : unsigned char { Down, Move, Up, Cancel };

// One event of a pointer as a backend (or a script) hands it to the runtime, in canvas units.
struct PointerEvent {
    PointerSource source = PointerSource::Mouse;
    int64_t finger = 0; // which finger, for touches
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
};

} // namespace velto
