#include "platform/sdl/SdlBackend.h"

#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Button.h"
#include "platform/scene/Gui.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace velto {

namespace {

std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// The first window size: the canvas's shape, as tall as most of the display allows.
void FirstWindowSize(int& width, int& height)
{
    SDL_Rect usable {0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = {0, 0, 720, 1280};
    height = usable.h * 9 / 10;
    width = height * 9 / 16;
    if (width > usable.w * 9 / 10) {
        width = usable.w * 9 / 10;
        height = width * 16 / 9;
    }
    width = std::max(width, 270);
    height = std::max(height, 480);
}

// The start-up benchmark reads the moment of the first presented frame from stderr, and its idle
// figure every frame drawn after it.
void ReportFrame()
{
    static bool first = true;
    static const bool reportFirst = std::getenv("VELTO_REPORT_FIRST_FRAME") != nullptr;
    static const bool reportEvery = std::getenv("VELTO_REPORT_FRAMES") != nullptr;
    const bool wasFirst = first;
    first = false;
    if (!(wasFirst ? reportFirst : reportEvery))
        return;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, wasFirst ? "velto: first frame presented at %lld ns\n" : "velto: frame drawn at %lld ns\n", static_cast<long long>(ns));
    std::fflush(stderr);
}

// SDL's keycodes as velto's keys; none for a key velto has no name for.
std::optional<Key> VeltoKey(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
    }
}

} // namespace

SdlBackend::SdlBackend(Config config) : mConfig(std::move(config))
{
    // Touches are handled as touches; the mouse as the mouse. Neither pretends to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (mConfig.offscreen) {
        mSubsystems.emplace(SDL_INIT_EVENTS);
        mSurface.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(mConfig.width, 1), std::max(mConfig.height, 1), 32, SDL_PIXELFORMAT_ARGB8888));
        if (!mSurface)
            throw SdlError("cannot make the off-screen picture");
        mSdlRenderer.reset(SDL_CreateSoftwareRenderer(mSurface.get()));
        if (!mSdlRenderer)
            throw SdlError("cannot make the software renderer");
        mInputWidth = mSurface->w;
        mInputHeight = mSurface->h;
    } else {
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        if (mConfig.software) {
            // A software window surface, not a copy through the graphics card: the same pixels
            // as off screen.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        }
        mSubsystems.emplace(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        int width = 0, height = 0;
        FirstWindowSize(width, height);
        mWindow.reset(SDL_CreateWindow(mConfig.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!mWindow)
            throw SdlError("cannot open the window");
        SDL_SetWindowMinimumSize(mWindow.get(), 270, 480);
        if (!mConfig.software)
            mSdlRenderer.reset(SDL_CreateRenderer(mWindow.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!mSdlRenderer)
            mSdlRenderer.reset(SDL_CreateRenderer(mWindow.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!mSdlRenderer)
            throw SdlError("cannot make a renderer for the window");
    }
    IMG_Init(IMG_INIT_PNG);
    // A renderer that draws in software may write into its pixels itself: off screen the
    // picture's, in a window the window's surface, asked for at every frame (a resize replaces
    // it). Measured with scripts/bench in the window on the software renderer, against keeping
    // to the renderer's own calls there: peak memory 31.6 MB against 36.2 MB (the background is
    // kept at the quarter size it is rasterised at, not as a texture of the window's size), and a
    // frame draws only what changed, not the whole window.
    SdlRenderer::TargetSurface target;
    SDL_RendererInfo info {};
    if (mSurface)
        target = [surface = mSurface.get()] { return surface; };
    else if (SDL_GetRendererInfo(mSdlRenderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        target = [window = mWindow.get()] { return SDL_GetWindowSurface(window); };
    mRenderer = std::make_unique<SdlRenderer>(mSdlRenderer.get(), GlyphCache::FindFonts(), std::move(target));
}

SdlBackend::~SdlBackend()
{
    // What uses the renderer goes before it; the handles then go in reverse order of making.
    mAudio.reset();
    mRenderer.reset();
}

Letterbox SdlBackend::InputFit() const
{
    if (mWindow) {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow.get(), &w, &h);
        return Letterbox::Fit(w, h);
    }
    return Letterbox::Fit(mInputWidth, mInputHeight);
}

Letterbox SdlBackend::OutputFit() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mSdlRenderer.get(), &w, &h);
    return Letterbox::Fit(w, h);
}

void SdlBackend::SetInputWindowSize(int width, int height)
{
    mInputWidth = std::max(width, 1);
    mInputHeight = std::max(height, 1);
}

void SdlBackend::PollEvents(Runtime& runtime)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, runtime);
}

void SdlBackend::Pause(Runtime& runtime, PauseTracker::Cause cause, bool on)
{
    if (auto changed = mPause.Set(cause, on))
        runtime.QueuePause(*changed);
}

void SdlBackend::HandleEvent(const SDL_Event& event, Runtime& runtime)
{
    Letterbox fit = InputFit();
    switch (event.type) {
    case SDL_QUIT:
        runtime.RequestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        Pause(runtime, PauseTracker::Cause::Background, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        Pause(runtime, PauseTracker::Cause::Background, false);
        mDirty = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            Pause(runtime, PauseTracker::Cause::Minimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Pause(runtime, PauseTracker::Cause::Minimised, false);
            mDirty = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Pause(runtime, PauseTracker::Cause::Unfocused, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Pause(runtime, PauseTracker::Cause::Unfocused, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
            mDirty = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        mDirty = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        mRenderer->LoseTextures();
        mDirty = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The primary button of a real mouse; SDL's copies of touches as mouse events are not.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        runtime.QueuePointer({PointerSource::Mouse, 0, event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
            fit.CanvasFromOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Move,
            fit.CanvasFromOutput(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
            : event.type == SDL_FINGERUP                ? PointerPhase::Up
                                                        : PointerPhase::Move;
        runtime.QueuePointer({PointerSource::Touch, static_cast<int64_t>(event.tfinger.fingerId), phase,
            fit.CanvasFromOutput(event.tfinger.x * fit.OutputWidth(), event.tfinger.y * fit.OutputHeight())});
        break;
    }
    case SDL_KEYDOWN:
        if (auto key = VeltoKey(event.key.keysym.sym); key && !event.key.repeat)
            runtime.QueueKey(*key);
        break;
    default:
        break;
    }
}

void SdlBackend::Present(Scene& scene, bool changed)
{
    ++mPresents;
    if (!changed && !mDirty && mDrawn)
        return;
    // A window that was exposed or resized is drawn whole; otherwise the renderer draws only what
    // changed, where its target keeps the last frame.
    mRenderer->Draw(scene, Gui::Labels(), OutputFit(), mDirty, Clock::GameTime());
    SDL_RenderPresent(mSdlRenderer.get());
    ++mRedraws;
    mDrawn = true;
    mDirty = false;
    ReportFrame();
    // The sound device opens once the first frame is shown, and the sounds played before it start
    // now, a frame late.
    Audio();
    for (auto& early : std::exchange(mEarlySounds, {}))
        if (AudioSource* source = early.Get())
            mAudio->Play(*source);
}

void SdlBackend::DrawAtRest(Scene& scene)
{
    mRenderer->Draw(scene, Gui::Labels(), OutputFit(), mDirty, SceneDrawer::AT_REST);
    SDL_RenderPresent(mSdlRenderer.get());
    ++mRedraws;
    mDrawn = true;
    mDirty = false;
}

SdlAudio& SdlBackend::Audio()
{
    if (!mAudio)
        mAudio = std::make_unique<SdlAudio>(mConfig.audio);
    return *mAudio;
}

void SdlBackend::PlaySound(AudioSource& source)
{
    // Opening the device loads SDL_mixer and its libraries (some 10 ms): a sound played before the
    // first frame (the first year's) waits for it rather than hold it back.
    if (!mAudio && mConfig.audio && !mDrawn) {
        std::erase_if(mEarlySounds, [&](const Ref<AudioSource>& early) { return early == &source; });
        mEarlySounds.emplace_back(&source);
        return;
    }
    Audio().Play(source);
}

void SdlBackend::StopSound(AudioSource& source)
{
    if (!mAudio && !mDrawn) {
        std::erase_if(mEarlySounds, [&](const Ref<AudioSource>& early) { return early == &source; });
        return;
    }
    Audio().Stop(source);
}

void SdlBackend::SetOrientation(Orientation orientation)
{
    mOrientation = orientation;
    const char* hint = orientation == Orientation::Portrait ? "Portrait"
        : orientation == Orientation::Landscape            ? "LandscapeLeft LandscapeRight"
                                                           : "";
    SDL_SetHint(SDL_HINT_ORIENTATIONS, hint);
}

bool SdlBackend::SavePng(const std::filesystem::path& file, std::string& error)
{
    SDL_RenderFlush(mSdlRenderer.get());
    // The picture is drawn; the cached textures can go before the PNG encoder needs its memory.
    mRenderer->LoseTextures();
    mDirty = true;
    SDL_Surface* picture = mSurface.get();
    SDL_Surface* read = nullptr;
    if (!picture) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(mSdlRenderer.get(), &w, &h);
        read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!read || SDL_RenderReadPixels(mSdlRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) != 0) {
            error = std::string("cannot read the frame: ") + SDL_GetError();
            if (read)
                SDL_FreeSurface(read);
            return false;
        }
        picture = read;
    }
    // Both pictures are ARGB8888 (the off-screen one is made so, the window's is read so).
    const bool ok = Picture::WritePng(static_cast<const uint32_t*>(picture->pixels), picture->w, picture->h, picture->pitch / 4, file, error);
    if (read)
        SDL_FreeSurface(read);
    return ok;
}

Picture SdlBackend::Frame()
{
    SDL_RenderFlush(mSdlRenderer.get());
    Picture p;
    SDL_GetRendererOutputSize(mSdlRenderer.get(), &p.width, &p.height);
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    if (mSurface) {
        for (int y = 0; y < p.height; ++y)
            std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], static_cast<const Uint8*>(mSurface->pixels) + y * mSurface->pitch,
                static_cast<size_t>(p.width) * 4);
    } else {
        SDL_RenderReadPixels(mSdlRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, p.pixels.data(), p.width * 4);
    }
    return p;
}

uint32_t SdlBackend::PixelAt(int x, int y)
{
    SDL_RenderFlush(mSdlRenderer.get());
    if (mSurface) {
        if (x < 0 || y < 0 || x >= mSurface->w || y >= mSurface->h)
            return 0;
        return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mSurface->pixels) + y * mSurface->pitch + x * 4);
    }
    Uint32 pixel = 0;
    SDL_Rect r {x, y, 1, 1};
    SDL_RenderReadPixels(mSdlRenderer.get(), &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel;
}

} // namespace velto
