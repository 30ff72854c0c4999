#pragma once

#include <cstdint>

namespace velto {

// The game's two clocks. Game time drives routine waits and advances by each frame's delta; the
// wall clock is seconds since the Unix epoch (virtual in the headless backend and in screenshots,
// moved by the frame loop and the script's `clock` command). They are the current context's: each
// runtime has its own.
class Clock {
public:
    static double GameTime();
    static float DeltaTime();
    static uint64_t FrameCount();
    static double WallNow();

    // Used by the frame loop.
    static void Reset(bool virtualWall, double wallStart);
    static void Advance(double dt);
    static void AdvanceWall(double seconds);

};

} // namespace velto
