#include "platform/sdl/SdlApp.h"

#include "platform/sdl/SdlBackend.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/automation/SessionRecorder.h"
#include "platform/automation/Transcript.h"
#include "platform/services/Http.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

namespace velto {

namespace {

double RealWall()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Seconds since a performance-counter reading.
double Since(Uint64 start) { return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Milliseconds to wait for seconds, rounded up: a wait that ends a little late finds its deadline
// passed, one that ended early would find it not yet come and wait again.
int WaitMs(double seconds) { return static_cast<int>(std::min(std::ceil(seconds * 1000), 86'400'000.0)); }

// Sleeps until the next frame is due: until the runtime says one is (Runtime::NextFrameIn), an
// event arrives (input, a window event) or the network answers a request in flight, and in any
// case no sooner than a frame's length after the last frame began (the display's pace). With
// nothing due and nothing arriving, it sleeps in SDL_WaitEventTimeout for as long as that takes.
void WaitForNextFrame(Runtime& runtime, Uint64 frameStart)
{
    for (;;) {
        const double pace = std::max(Runtime::FRAME - Since(frameStart), 0.0);
        // An event waiting in SDL's queue (SDL_PollEvent with no event leaves it there) is due now.
        const double due = SDL_PollEvent(nullptr) ? 0 : runtime.NextFrameIn();
        if (due <= pace) {
            if (pace > 0)
                SDL_Delay(static_cast<Uint32>(WaitMs(pace)));
            return;
        }
        if (Http::Pending() > 0) {
            // Requests in flight: the wait is for the network as well, a frame's length at a time,
            // looking at the window's events in between. A completed request that a routine awaits
            // makes the next frame due.
            Http::Poll(std::min(due, Runtime::FRAME));
            continue;
        }
        SDL_WaitEventTimeout(nullptr, std::isinf(due) ? -1 : WaitMs(due));
    }
}

} // namespace

int RunWindowed(const AppOptions& options)
{
    try {
        SdlBackend::Config config;
        config.offscreen = false;
        const char* renderer = std::getenv("VELTO_RENDERER");
        config.software = renderer && std::string(renderer) == "software";
        SdlBackend backend(config);
        // A recorded window writes its session down as it runs (and what it printed beside it).
        const bool recorded = !options.recordFile.empty();
        std::ofstream script, printed;
        if (recorded) {
            std::filesystem::path transcriptFile = options.recordFile;
            transcriptFile += ".transcript";
            script.open(options.recordFile, std::ios::binary | std::ios::trunc);
            printed.open(transcriptFile, std::ios::binary | std::ios::trunc);
            if (!script || !printed) {
                std::cerr << "velto: --record: cannot write " << (script ? transcriptFile : options.recordFile).string() << '\n';
                return 2;
            }
        }
        Runtime::Options runtimeOptions = Runtime::Options::From(options, false);
        runtimeOptions.virtualWall = recorded; // the replay's clock, kept with the real one
        Runtime runtime(backend, runtimeOptions);
        std::optional<Transcript> transcript;
        std::optional<SessionRecorder> recorder;
        if (recorded) {
            transcript.emplace(runtime, printed);
            recorder.emplace(runtime, script, "in the window");
            recorder->Begin(options.startScreen, RealWall());
        }
        runtime.StartScreen(options.startScreen);

        // A frame when one is due, at the display's pace at most; between them the loop sleeps, so
        // an idle game costs nothing. Each frame's game time is the time that passed since the last
        // (in a recorded window, whole frames of it: SessionRecorder::FrameLength).
        Uint64 last = SDL_GetPerformanceCounter();
        while (!runtime.QuitRequested()) {
            const Uint64 start = SDL_GetPerformanceCounter();
            double dt = static_cast<double>(start - last) / static_cast<double>(SDL_GetPerformanceFrequency());
            last = start;
            if (recorder) {
                dt = recorder->FrameLength(dt);
                recorder->BeforeFrame(RealWall(), dt);
            }
            runtime.Frame(dt);
            if (recorder)
                recorder->AfterFrame();
            if (!runtime.QuitRequested())
                WaitForNextFrame(runtime, start);
        }
        if (recorder)
            recorder->Flush();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "velto: " << e.what() << '\n';
        return 1;
    }
}

int RunScreenshot(const AppOptions& options)
{
    Log::SetStderr(false); // the transcript carries every log line
    try {
        SdlBackend::Config config;
        config.offscreen = true;
        config.audio = false; // screenshots are silent; the transcript still lists the sounds
        SdlBackend backend(config);
        int code = 0;
        {
            Runtime runtime(backend, Runtime::Options::From(options, true));
            code = ScriptRunner::RunSession(runtime, options.startScreen, options.scriptFile, std::cout, std::cerr);
            // The picture shows the screen at rest: a dialog the script's last tap opened is open.
            if (runtime.TransitionsUntil())
                backend.DrawAtRest(runtime.GetScene());
        }
        std::cout.flush();
        std::string error;
        if (!backend.SavePng(options.screenshotOut, error)) {
            std::cerr << "velto: " << error << '\n';
            return 1;
        }
        return code;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "velto: " << e.what() << '\n';
        return 1;
    }
}

} // namespace velto
