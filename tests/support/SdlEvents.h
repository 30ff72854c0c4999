#pragma once

#include <cstdint>
#include <string>

namespace velto {
class SdlBackend;
}

namespace velto::test {

// Puts events on SDL's queue as the window system would, for a backend's window (off screen: none),
// so tests and benchmarks drive the real event handling. Coordinates are window coordinates;
// touches are in 0..1 of the window.
class SdlEvents {
public:
    static void MouseButton(const SdlBackend& backend, float x, float y, bool down);
    static void MouseMotion(const SdlBackend& backend, float x, float y);
    enum class FingerPhase { Down, Motion, Up };
    static void Finger(const SdlBackend& backend, int64_t finger, FingerPhase phase, float x, float y);
    // A key pressed and released, by its SDL name.
    static void Key(const SdlBackend& backend, const std::string& keyName);
    enum class WindowChange { Minimised, Restored, FocusLost, FocusGained, Background, Foreground, Resized, Exposed, Quit };
    static void Window(const SdlBackend& backend, WindowChange change);
};

} // namespace velto::test
