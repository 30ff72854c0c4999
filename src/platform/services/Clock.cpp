#include "platform/services/Clock.h"

#include <chrono>

namespace velto {

double Clock::sGameTime = 0;
float Clock::sDelta = 0;
uint64_t Clock::sFrame = 0;
bool Clock::sVirtualWall = true;
double Clock::sWallVirtual = 0;
double Clock::sWallOffset = 0;

namespace {
double SystemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

double Clock::GameTime() { return sGameTime; }
float Clock::DeltaTime() { return sDelta; }
uint64_t Clock::FrameCount() { return sFrame; }

double Clock::WallNow() { return sVirtualWall ? sWallVirtual : SystemNow() + sWallOffset; }

void Clock::Reset(bool virtualWall, double wallStart)
{
    sGameTime = 0;
    sDelta = 0;
    sFrame = 0;
    sVirtualWall = virtualWall;
    sWallVirtual = wallStart;
    sWallOffset = 0;
}

void Clock::Advance(double dt)
{
    ++sFrame;
    sGameTime += dt;
    sDelta = static_cast<float>(dt);
    if (sVirtualWall)
        sWallVirtual += dt;
}

void Clock::AdvanceWall(double seconds)
{
    if (sVirtualWall)
        sWallVirtual += seconds;
    else
        sWallOffset += seconds;
}

} // namespace velto
