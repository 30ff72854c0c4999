#include "platform/web/WebBackend.h"

#include "platform/scene/Gui.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Clock.h"
#include "platform/web/Browser.h"

namespace velto {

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

void WebBackend::QueueKey(std::string_view name)
{
    // The page names keys by velto's names already; one it has no name for stands for nothing.
    auto key = KeyNames::Parse(name);
    if (!key)
        return;
    Event e {Event::Kind::Key};
    e.key = *key;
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
        runtime.QueueKey(e.key);
        return;
    case Event::Kind::Pointer:
        break;
    }
    static constexpr PointerPhase PHASES[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up, PointerPhase::Cancel};
    // CSS pixels of the canvas to its device pixels, then to the canvas's units. A pen is a mouse.
    runtime.QueuePointer({e.type == PointerType::Touch ? PointerSource::Touch : PointerSource::Mouse, e.id,
        PHASES[static_cast<int>(e.pointer)], mFit.CanvasFromOutput(e.x * mCssToDevice, e.y * mCssToDevice)});
}

void WebBackend::Present(Scene& scene, bool changed)
{
    VeltoCanvasSize size {1, 1, 1.0f};
    if (velto_canvas_fit(&size))
        mDirty = true;
    mCssToDevice = size.devicePerCss;
    mFit = Letterbox::Fit(size.width, size.height);
    if (!changed && !mDirty && mDrawn)
        return;
    // A frame whose pictures are not all decoded yet is drawn again next frame.
    if (!mRenderer.Draw(scene, Gui::Labels(), mFit, mDirty, Clock::GameTime())) {
        mDirty = true;
        return;
    }
    mDirty = false;
    if (!mDrawn) {
        mDrawn = true;
        velto_first_frame();
    }
}

void WebBackend::DrawAtRest(Scene& scene)
{
    // A scripted run starts once every picture is decoded, so this frame has them all.
    if (mRenderer.Draw(scene, Gui::Labels(), mFit, true, SceneDrawer::AT_REST))
        mDirty = false;
}

} // namespace velto
