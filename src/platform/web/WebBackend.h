#pragma once

#include "platform/render/Letterbox.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Key.h"
#include "platform/scene/PauseTracker.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebRenderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace velto {

// The browser backend: the page's canvas, fitted to the viewport at the device pixel ratio with the
// canvas letterboxed in it; the page's pointer events (mouse, pen and touch) and keys, by velto's
// names, handed to the runtime as velto's own events; sound through Web Audio; the page hidden and
// shown again as the application's pause and resume. The page's events arrive between frames and
// are handed to the runtime in the next frame's input phase, with the fit of the last frame drawn.
class WebBackend : public Backend {
public:
    enum class PointerKind { Down = 0, Move = 1, Up = 2, Cancel = 3 };
    enum class PointerType { Mouse = 0, Touch = 1, Pen = 2 };

    WebBackend() = default;

    void PollEvents(Runtime& runtime) override;
    void Present(Scene& scene, bool changed) override;
    void PlaySound(AudioSource& source) override { mAudio.Play(source); }
    void StopSound(AudioSource& source) override { mAudio.Stop(source); }
    void SetOrientation(Orientation orientation) override { mOrientation = orientation; }
    Orientation GetOrientation() const override { return mOrientation; }
    std::string Name() const override { return "web"; }

    // The page's events, kept for the next frame. Pointer positions are in CSS pixels of the canvas.
    void QueuePointer(PointerKind kind, int id, PointerType type, float x, float y);
    // A key by velto's name (KeyNames); a name that is no key's is dropped.
    void QueueKey(std::string_view name);
    // The page was hidden (the application goes to the background) or shown again.
    void QueueVisibility(bool hidden);
    // The next frame is drawn whole (the page asks after a resize it cannot see itself).
    void Invalidate() { mDirty = true; }
    // Draws the scene with every transition finished (the last frame of a scripted run, which
    // no frame follows, shows the screen as it settles).
    void DrawAtRest(Scene& scene);

    // The fit of the canvas into the page's canvas at the last frame, and how many device pixels a
    // CSS pixel is.
    const Letterbox& Fit() const { return mFit; }
    float CssToDevice() const { return mCssToDevice; }
    // Whether a frame has been drawn yet.
    bool Drawn() const { return mDrawn; }
    WebRenderer& Renderer() { return mRenderer; }

private:
    struct Event {
        enum class Kind { Pointer, Key, Visibility } kind;
        PointerKind pointer = PointerKind::Down;
        int id = 0;
        PointerType type = PointerType::Mouse;
        float x = 0, y = 0;
        Key key = Key::Space;
        bool hidden = false;
    };
    void Handle(const Event& e, Runtime& runtime);

    WebRenderer mRenderer;
    WebAudio mAudio;
    Orientation mOrientation = Orientation::Any;
    PauseTracker mPause;
    std::vector<Event> mEvents;
    Letterbox mFit;
    float mCssToDevice = 1;
    bool mDirty = true;
    bool mDrawn = false;
};

} // namespace velto
