#include "platform/web/WebBackend.h"

#include "platform/scene/Gui.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/web/Browser.h"

#include <emscripten/html5.h>

namespace velto {

namespace {
// Where a pointer the browser took away (a cancelled touch) is let go: on no control, so nothing is
// pressed by it.
constexpr Vec2 CANCELLED {1e6f, 1e6f};
} // namespace

void WebBackend::QueuePointer(PointerKind kind, int id, PointerType type, float x, float y)
{
    Event e {Event::Kind::Pointer};
    e.pointer = kind;
    e.id = id;
    e.type = type;
    e.x = x;
    e.y = y;
    mEvents.push_back(std::move(e));
}

void WebBackend::QueueKey(std::string name)
{
    Event e {Event::Kind::Key};
    e.key = std::move(name);
    mEvents.push_back(std::move(e));
}

void WebBackend::QueueVisibility(bool hidden)
{
    Event e {Event::Kind::Visibility};
    e.hidden = hidden;
    mEvents.push_back(std::move(e));
}

void WebBackend::PollEvents(Runtime& runtime)
{
    // Events that arrive while these are handled (none can: the page has one thread) wait for the
    // next frame.
    auto events = std::move(mEvents);
    mEvents.clear();
    for (const Event& e : events)
        Handle(e, runtime);
}

void WebBackend::Handle(const Event& e, Runtime& runtime)
{
    switch (e.kind) {
    case Event::Kind::Visibility:
        if (auto changed = mPause.Set(PauseTracker::Cause::Background, e.hidden))
            runtime.QueuePause(*changed);
        if (!e.hidden)
            mDirty = true;
        return;
    case Event::Kind::Key:
        runtime.PressKey(e.key);
        return;
    case Event::Kind::Pointer:
        break;
    }
    // CSS pixels of the canvas to its device pixels, then to the canvas's units.
    Vec2 p = mFit.CanvasFromOutput(e.x * mCssToDevice, e.y * mCssToDevice);
    if (e.type != PointerType::Touch) {
        // The mouse (and a pen) is the pointer; only its primary button works the controls.
        switch (e.pointer) {
        case PointerKind::Down:
            if (mPrimaryFinger)
                return;
            mMouseHeld = true;
            runtime.PointerDown(p);
            return;
        case PointerKind::Move:
            runtime.PointerMove(p);
            return;
        case PointerKind::Up:
        case PointerKind::Cancel:
            if (!mMouseHeld)
                return;
            mMouseHeld = false;
            runtime.PointerUp(e.pointer == PointerKind::Up ? p : CANCELLED);
            return;
        }
        return;
    }
    TouchPhase phase = e.pointer == PointerKind::Down ? TouchPhase::Began
        : e.pointer == PointerKind::Move               ? TouchPhase::Moved
                                                       : TouchPhase::Ended;
    Input::TouchEvent({e.id, p, phase});
    // The first finger down is also the pointer, for buttons and sliders; others only touch.
    if (phase == TouchPhase::Began && !mPrimaryFinger && !mMouseHeld) {
        mPrimaryFinger = e.id;
        runtime.PointerDown(p);
    } else if (mPrimaryFinger && *mPrimaryFinger == e.id) {
        if (phase == TouchPhase::Moved) {
            runtime.PointerMove(p);
        } else if (phase == TouchPhase::Ended) {
            mPrimaryFinger.reset();
            runtime.PointerUp(e.pointer == PointerKind::Up ? p : CANCELLED);
        }
    }
}

void WebBackend::Present(Scene& scene, bool changed)
{
    int size[2] = {1, 1};
    if (velto_canvas_fit(size))
        mDirty = true;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    mCssToDevice = cssWidth > 0 ? static_cast<float>(size[0] / cssWidth) : 1.0f;
    mFit = Letterbox::Fit(size[0], size[1]);
    if (!changed && !mDirty && mDrawn)
        return;
    // A frame whose pictures are not all decoded yet is drawn again next frame.
    if (!mRenderer.Draw(scene, Gui::Labels(), mFit, mDirty)) {
        mDirty = true;
        return;
    }
    mDirty = false;
    if (!mDrawn) {
        mDrawn = true;
        velto_first_frame();
    }
}

} // namespace velto
