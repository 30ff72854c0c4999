#include "platform/sdl/SdlApp.h"

#include "platform/sdl/SdlBackend.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/automation/SessionRecorder.h"
#include "platform/automation/Transcript.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace velto {

namespace {

double RealWall()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A recorded window: every frame is Runtime::FRAME long, as in the replay, run when the real time
// asks for it (at most six at once after a stall, and ten a second while the game is in the
// background); the wall clock the game reads is the replay's, kept with the real one.
int RunRecorded(const AppOptions& options, SdlBackend& backend)
{
    std::ofstream script(options.recordFile, std::ios::binary | std::ios::trunc);
    std::filesystem::path printed = options.recordFile;
    printed += ".transcript";
    std::ofstream transcriptFile(printed, std::ios::binary | std::ios::trunc);
    if (!script || !transcriptFile) {
        std::cerr << "velto: --record: cannot write " << (script ? printed : options.recordFile).string() << '\n';
        return 2;
    }
    Runtime runtime(backend, Runtime::Options::From(options, true));
    Transcript transcript(runtime, transcriptFile);
    SessionRecorder recorder(runtime, script, "in the window");
    recorder.Begin(options.startScreen, RealWall());
    runtime.StartScreen(options.startScreen);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency); };
    double due = seconds();
    while (!runtime.QuitRequested()) {
        for (int steps = 0; steps < 6 && seconds() >= due && !runtime.QuitRequested(); ++steps) {
            recorder.BeforeFrame(RealWall());
            runtime.Frame(Runtime::FRAME);
            recorder.AfterFrame();
            due += runtime.IsPaused() ? 0.1 : Runtime::FRAME;
        }
        const double now = seconds();
        if (due < now)
            due = now; // a stall is not made up
        const double idle = due - now;
        if (idle > 0.001)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(idle * 1000));
    }
    recorder.Flush();
    return 0;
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
        if (!options.recordFile.empty())
            return RunRecorded(options, backend);
        Runtime runtime(backend, Runtime::Options::From(options, false));
        runtime.StartScreen(options.startScreen);

        // Frames at the display's pace; between them the loop sleeps until the next frame is due or
        // an event arrives, so an idle game costs next to nothing.
        Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (!runtime.QuitRequested()) {
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::min(static_cast<double>(now - last) / frequency, 0.1);
            last = now;
            runtime.Frame(dt);
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            double idle = runtime.IsPaused() ? 0.1 : Runtime::FRAME - spent;
            if (idle > 0.001)
                SDL_WaitEventTimeout(nullptr, static_cast<int>(idle * 1000));
        }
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
