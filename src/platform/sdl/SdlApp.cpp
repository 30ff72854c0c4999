#include "platform/sdl/SdlApp.h"

#include "platform/sdl/SdlBackend.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/automation/ScriptRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace velto {

int RunWindowed(const AppOptions& options)
{
    try {
        SdlBackend::Config config;
        config.offscreen = false;
        const char* renderer = std::getenv("VELTO_RENDERER");
        config.software = renderer && std::string(renderer) == "software";
        SdlBackend backend(config);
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
