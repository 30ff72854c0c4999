#pragma once

#include "platform/render/Letterbox.h"
#include "platform/scene/PauseTracker.h"
#include "platform/sdl/Picture.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Object.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlSubsystems.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace velto {

class SdlAudio;
class SdlRenderer;

// The real backend over SDL2: a window (or an off-screen picture for screenshots and tests) that
// shows the canvas fitted into it, mouse, touch and keyboard input, sound, and the application's
// pause and resume.
class SdlBackend : public Backend {
public:
    struct Config {
        // Off screen: draws with the software renderer into a picture of width × height; no display,
        // no video driver, the same pixels on every machine.
        bool offscreen = true;
        int width = static_cast<int>(CANVAS_WIDTH);
        int height = static_cast<int>(CANVAS_HEIGHT);
        // In a window: draw in software too (as off screen) instead of on the graphics card.
        bool software = false;
        bool audio = true;
        std::string title = "厉界人生"; // the game's name, as its start screen writes it
    };

    // Starts the SDL parts it needs; throws std::runtime_error when the window, the renderer or the
    // label font cannot be had.
    explicit SdlBackend(Config config);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void PollEvents(Runtime& runtime) override;
    // Redraws and presents only when something changed, the window needs it (exposed, resized) or
    // nothing was drawn yet.
    void Present(Scene& scene, bool changed) override;
    void PlaySound(AudioSource& source) override;
    void StopSound(AudioSource& source) override;
    void SetOrientation(Orientation orientation) override;
    Orientation GetOrientation() const override { return mOrientation; }
    std::string Name() const override { return mConfig.offscreen ? "sdl-offscreen" : "sdl"; }

    // Draws the frame again with every running transition as if finished: the scene at rest.
    void DrawAtRest(Scene& scene);
    // Writes the last drawn frame as a PNG; false with the reason in error.
    bool SavePng(const std::filesystem::path& file, std::string& error);
    // The last drawn frame, and one pixel of it (0xAARRGGBB; 0 outside).
    Picture Frame();
    uint32_t PixelAt(int x, int y);
    // The fit of the canvas into the window (pointer coordinates) and into the drawing output.
    Letterbox InputFit() const;
    Letterbox OutputFit() const;
    // Off screen: the size of the window that pointer events are taken to come from (by default
    // the picture's own size), to try the letterbox mapping of a window of another shape.
    void SetInputWindowSize(int width, int height);

    // Handles one SDL event as PollEvents does (PollEvents takes them from SDL's queue).
    void HandleEvent(const SDL_Event& event, Runtime& runtime);

    // Frames asked to be presented, and frames actually drawn.
    int Presents() const { return mPresents; }
    int Redraws() const { return mRedraws; }
    // The sound, started when first asked for: by a sound played, or after the first frame.
    SdlAudio& Audio();
    SdlRenderer& Renderer() { return *mRenderer; }
    SDL_Window* Window() const { return mWindow.get(); }

private:
    void Pause(Runtime& runtime, PauseTracker::Cause cause, bool on);

    Config mConfig;
    // Declared in the order they are made, so they go in reverse.
    std::optional<SdlSubsystems> mSubsystems;
    WindowHandle mWindow;
    SurfaceHandle mSurface; // off screen: the picture drawn into
    RendererHandle mSdlRenderer;
    std::unique_ptr<SdlRenderer> mRenderer;
    std::unique_ptr<SdlAudio> mAudio;
    // Sounds played before the first frame, started once it is shown.
    std::vector<Ref<AudioSource>> mEarlySounds;
    Orientation mOrientation = Orientation::Any;
    PauseTracker mPause;
    int mInputWidth = 0, mInputHeight = 0;
    bool mDirty = true;
    bool mDrawn = false;
    int mPresents = 0;
    int mRedraws = 0;
};

} // namespace velto
