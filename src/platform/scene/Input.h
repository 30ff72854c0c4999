#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/Key.h"

#include <cstdint>
#include <vector>

namespace velto {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int64_t id = 0;
    Vec2 position; // canvas units
    TouchPhase phase = TouchPhase::Began;
};

// The pointer and key state of the current frame, for game code that reads input directly (the
// story scenes advance on a tap, or on Space or Enter on a desktop). Button presses do not need it:
// they arrive through bindings. The runtime fills it from the events of the frame's input phase;
// each runtime has its own (its context's), which starts with nothing held.
class Input {
public:
    // True in the frame the primary pointer (the mouse, or the first finger down) went down; a
    // touch that began in an earlier frame and is still held is not a new press.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    // Every finger on the screen this frame, the first one down first.
    static int TouchCount();
    static Touch GetTouch(int index);
    // True in the frame the key went down (a held key's repeats do not count).
    static bool GetKeyDown(Key key);

private:
    friend class Runtime;
    static void BeginFrame();
    static void PointerDown(Vec2 position);
    static void PointerMove(Vec2 position);
    static void PointerUp(Vec2 position);
    static void TouchEvent(const Touch& touch);
    static void KeyDown(Key key);
};

} // namespace velto
