/*
 * Keeps game time, the last frame's delta, the frame count and the wall clock in one ClockState
 * per context, so a change of the current context changes the clocks read. Advance counts a frame
 * and carries a virtual wall clock along; a real one is the system's time plus an offset.
 */
#include "platform/services/Clock.h"

#include "platform/services/Context.h"

#include <chrono>

namespace velto {

namespace {

struct ClockState {
    double gameTime = 0;
    float delta = 0;
    uint64_t frame = 0;
    bool virtualWall = true;
    double wallVirtual = 0;
    double wallOffset = 0;
};

ClockState& S() { return Context::Current().Get<ClockState>(); }

double SystemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

double Clock::GameTime() { return S().gameTime; }
float Clock::DeltaTime() { return S().delta; }
uint64_t Clock::FrameCount() { return S().frame; }

double Clock::WallNow()
{
    const ClockState& s = S();
    return s.virtualWall ? s.wallVirtual : SystemNow() + s.wallOffset;
}

void Clock::Reset(bool virtualWall, double wallStart)
{
    ClockState& s = S();
    s = ClockState {};
    s.virtualWall = virtualWall;
    s.wallVirtual = wallStart;
}

void Clock::Advance(double dt)
{
    ClockState& s = S();
    ++s.frame;
    s.gameTime += dt;
    s.delta = static_cast<float>(dt);
    if (s.virtualWall)
        s.wallVirtual += dt;
}

void Clock::AdvanceWall(double seconds)
{
    ClockState& s = S();
    // The system's time cannot be moved, so a jump goes into the offset: after 3600, WallNow reads
    // an hour ahead.
    if (s.virtualWall)
        s.wallVirtual += seconds;
    else
        s.wallOffset += seconds;
}

} // namespace velto
