#include "platform/scene/Runtime.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Button.h"
#include "platform/services/Clock.h"
#include "platform/scene/Content.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Gui.h"
#include "platform/services/AdService.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Context.h"
#include "platform/services/Http.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Stack.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <limits>

namespace velto {

namespace {

// The runtime of a context.
struct Running {
    Runtime* runtime = nullptr;
};

// What a behaviour's hook threw, logged: one function for every hook (rather than a copy in each),
// which the code a frame runs need not hold until a hook throws.
[[gnu::noinline]] void LogHookError(const Behaviour& b, const char* hook, const std::exception& e)
{
    Log::Error(std::string("error in ") + std::string(b.TypeName()) + "." + hook + ": " + e.what());
}

// Runs one hook of a behaviour; an exception from it is logged and the frame goes on.
template <class F>
void Guarded(Behaviour& b, const char* hook, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        LogHookError(b, hook, e);
    }
}
} // namespace

Runtime::Options Runtime::Options::From(const AppOptions& app, bool virtualTime)
{
    Options options;
    options.dataDir = app.dataDir;
    options.seed = app.seed;
    options.virtualTime = virtualTime;
    options.keys = app.keys;
    return options;
}

Runtime::Runtime(Backend& backend, Options options)
    : mScope(mContext), mBackend(backend), mOptions(std::move(options)), mKeys(mOptions.keys)
{
    // Everything below is this runtime's context's, which is current from here on (and whenever
    // the runtime runs): the clocks, the random sequence and the settings another runtime has are
    // left as they are.
    TypeRegistry::RegisterBuiltins();
    mContext.Get<Running>().runtime = this;
    mSeed = mOptions.seed ? *mOptions.seed : Random::FreshSeed();
    Random::Seed(mSeed);
    Clock::Reset(mOptions.virtualTime || mOptions.virtualWall, mOptions.wallStart);
    if (!mOptions.dataDir.empty()) {
        std::string report;
        mSettings = SettingsBackend::OpenPlayerStore(mOptions.dataDir / "settings.db", report);
        if (!report.empty())
            Log::Write(report);
        Settings::Install(mSettings.get());
    }
    mScene = std::make_unique<Scene>();
    mScene->GetMotion().SetEnabled(!AppConfig::GetBool("reduceMotion"));
    mScene->onScreenLoading = [this](const std::string& name) {
        if (onScreen)
            onScreen(name);
    };
}

Runtime::~Runtime()
{
    // The scene's behaviours see this runtime's model while they are torn down, whatever runtime
    // ran last; what the context holds goes after every other member.
    Context::Scope scope(mContext);
    mScene.reset();
    Element::FreeOrphans();
    if (mSettings && Settings::Installed() == mSettings.get())
        Settings::Install(nullptr);
    mContext.Get<Running>().runtime = nullptr;
}

Runtime& Runtime::Current() { return *Context::Current().Get<Running>().runtime; }
Runtime* Runtime::CurrentOrNull() { return Context::Current().Get<Running>().runtime; }

void Runtime::Reseed(uint64_t seed)
{
    Context::Scope scope(mContext);
    mSeed = seed;
    Random::Seed(seed);
}

void Runtime::StartScreen(const std::string& name)
{
    Context::Scope scope(mContext);
    mScene->LoadScreenNow(name);
}

std::string Runtime::Frame(double dt)
{
    Context::Scope scope(mContext);
    Clock::Advance(dt);
    Input::BeginFrame();

    // Input and application events.
    mBackend.PollEvents(*this);
    const uint64_t versionBefore = Scene::Version();
    bool eventful = mStoreCheck || !mInputQueue.empty() || !mPauseQueue.empty();
    if (std::exchange(mStoreCheck, false))
        Settings::CheckForOutsideChanges();
    auto inputs = std::move(mInputQueue);
    mInputQueue.clear();
    auto pauses = std::move(mPauseQueue);
    mPauseQueue.clear();
    if (onInput)
        onInput(inputs, pauses);
    for (const InputEvent& e : inputs) {
        if (e.isKey)
            DeliverKey(e.key);
        else
            Deliver(e.pointer);
    }
    for (bool p : pauses)
        DeliverPause(p);

    // Start of the behaviours that have not started yet; again after each phase that may create or
    // show others, so that every behaviour has started before it is next updated or drawn.
    eventful |= StartPending();
    for (auto& ref : mScene->Behaviours()) {
        Behaviour* b = ref.Get();
        if (b && b->mEnabled && b->mStarted)
            Guarded(*b, "Update", [b] { b->Update(); });
    }
    eventful |= StartPending();
    // Completed requests, then the routines whose waits are over. On virtual time a frame with
    // requests in flight waits up to its own length of real time for the network, so the virtual
    // clock never runs ahead of a real server's answer (a 7-second answer arrives after 7 seconds).
    Http::Poll(mOptions.virtualTime ? dt : 0.0);
    double now = Clock::GameTime();
    eventful |= AdService::Poll(now);
    uint64_t frame = Clock::FrameCount();
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mEnabled)
            eventful |= b->ResumeRoutines(now, frame) > 0;
    eventful |= StartPending();
    // The immediate-mode overlay.
    Gui::BeginFrame();
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mEnabled && b->mStarted)
            Guarded(*b, "OnGUI", [b] { b->OnGUI(); });

    // Destroyed objects freed, pending screen load. A screen loaded now is drawn at the end of the
    // next frame, once its behaviours have started at that frame's beginning.
    std::string loaded = mScene->EndOfFrame();
    if (!loaded.empty()) {
        mPointerTarget.Reset();
        mEventful = true;
        return loaded;
    }
    eventful |= StartPending();

    // Dialogs sized to what they now hold, before anything is drawn or tapped.
    if (Scene::Version() != mLaidOutVersion) {
        Stack::LayOutAll(*mScene);
        mLaidOutVersion = Scene::Version();
    }
    // A running transition needs every frame drawn, and the one after it ends drawn at rest.
    bool moving = mScene->GetMotion().Prune(Clock::GameTime());
    bool changed = moving || Scene::Version() != mPresentedVersion || Gui::Labels() != mPresentedGui;
    mEventful = eventful || changed || Scene::Version() != versionBefore;
    mBackend.Present(*mScene, changed);
    if (changed) {
        mPresentedVersion = Scene::Version();
        mPresentedGui = Gui::Labels();
    }
    return loaded;
}

double Runtime::NextFrameIn()
{
    Context::Scope scope(mContext);
    constexpr double NOW = 0, NEVER = std::numeric_limits<double>::infinity();
    if (mEventful || mStoreCheck || !mInputQueue.empty() || !mPauseQueue.empty() || mScene->HasPendingLoad())
        return NOW;
    // A transition of the interface is drawn in every frame while it runs.
    if (!mScene->GetMotion().Transitions().empty())
        return NOW;
    const double now = Clock::GameTime();
    double due = AdService::NextDue().value_or(NEVER);
    for (auto& ref : mScene->Behaviours()) {
        Behaviour* b = ref.Get();
        if (!b || !b->mEnabled)
            continue;
        if (b->mEveryFrame || !b->mStarted)
            return NOW;
        due = std::min(due, b->RoutinesDue(now));
    }
    return due <= now ? NOW : due - now;
}

bool Runtime::StartPending()
{
    // A Start may create or show others, which start in a further pass.
    bool any = false;
    for (bool started = true; started;) {
        started = false;
        for (auto& ref : mScene->Behaviours()) {
            Behaviour* b = ref.Get();
            if (b && b->mEnabled && !b->mStarted && b->GetElement()->ActiveInHierarchy()) {
                b->mStarted = true;
                started = any = true;
                Guarded(*b, "Start", [b] { b->Start(); });
            }
        }
    }
    return any;
}

void Runtime::QueuePause(bool paused) { mPauseQueue.push_back(paused); }

void Runtime::DeliverPause(bool paused)
{
    if (paused == mPaused)
        return;
    mPaused = paused;
    // Back in front: another process or tab may have changed the stored progress meanwhile, and
    // the screens show it before anything hears of the return.
    if (!paused)
        Settings::CheckForOutsideChanges();
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mAwake && b->mEnabled)
            Guarded(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

namespace {

// The control a pointer at the point may work: the nearest button or slider there, if it can be used.
Element* UsableControlAt(const Scene& scene, Vec2 p)
{
    Element* e = ControlQuery::ControlAt(scene, p);
    if (!e)
        return nullptr;
    if (auto* b = e->GetComponent<Button>())
        return b->Interactable() ? e : nullptr;
    auto* s = e->GetComponent<Slider>();
    return s && s->Interactable() ? e : nullptr;
}

TouchPhase PhaseOf(PointerPhase phase)
{
    switch (phase) {
    case PointerPhase::Down: return TouchPhase::Began;
    case PointerPhase::Move: return TouchPhase::Moved;
    case PointerPhase::Up:
    case PointerPhase::Cancel: return TouchPhase::Ended;
    }
    return TouchPhase::Ended;
}

} // namespace

Element* Runtime::HitTest(Vec2 position) const { return ControlQuery::HitTest(*mScene, position); }

void Runtime::QueuePointer(const PointerEvent& event)
{
    InputEvent e;
    e.pointer = event;
    mInputQueue.push_back(e);
}

void Runtime::QueueKey(Key key)
{
    InputEvent e;
    e.isKey = true;
    e.key = key;
    mInputQueue.push_back(e);
}

void Runtime::Deliver(const PointerEvent& event)
{
    const Vec2 p = event.position;
    const bool ends = event.phase == PointerPhase::Up || event.phase == PointerPhase::Cancel;
    if (event.source == PointerSource::Mouse) {
        // The mouse is the pointer unless a finger already is.
        switch (event.phase) {
        case PointerPhase::Down:
            if (mPrimaryFinger)
                return;
            mMouseHeld = true;
            PointerDown(p);
            return;
        case PointerPhase::Move:
            PointerMove(p);
            return;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            if (!mMouseHeld)
                return;
            mMouseHeld = false;
            PointerUp(p, event.phase == PointerPhase::Cancel);
            return;
        }
        return;
    }
    // Every finger is a touch; the first one down while the mouse is not held is also the pointer.
    Input::TouchEvent({event.finger, p, PhaseOf(event.phase)});
    if (event.phase == PointerPhase::Down && !mPrimaryFinger && !mMouseHeld) {
        mPrimaryFinger = event.finger;
        PointerDown(p);
    } else if (mPrimaryFinger && *mPrimaryFinger == event.finger) {
        if (event.phase == PointerPhase::Move) {
            PointerMove(p);
        } else if (ends) {
            mPrimaryFinger.reset();
            PointerUp(p, event.phase == PointerPhase::Cancel);
        }
    }
}

void Runtime::DeliverKey(Key key)
{
    Input::KeyDown(key);
    if (Button* button = mKeys.ButtonFor(*mScene, key))
        PressButton(*button);
}

void Runtime::PointerDown(Vec2 position)
{
    Input::PointerDown(position);
    Element* control = UsableControlAt(*mScene, position);
    mPointerTarget.Reset(control);
    if (!control)
        return;
    if (auto* button = control->GetComponent<Button>())
        button->SetHeld(true);
    else if (auto* slider = control->GetComponent<Slider>())
        slider->SetValue(slider->ValueAt(position.x));
}

void Runtime::PointerMove(Vec2 position)
{
    Input::PointerMove(position);
    Element* control = mPointerTarget.Get();
    if (!control)
        return;
    if (auto* slider = control->GetComponent<Slider>())
        slider->SetValue(slider->ValueAt(position.x));
}

void Runtime::PointerUp(Vec2 position, bool cancelled)
{
    Input::PointerUp(position);
    Element* control = mPointerTarget.Get();
    mPointerTarget.Reset();
    if (!control)
        return;
    if (auto* button = control->GetComponent<Button>()) {
        button->SetHeld(false);
        // A pointer the system took away presses nothing.
        if (!cancelled && UsableControlAt(*mScene, position) == control && control->ActiveInHierarchy())
            PressButton(*button);
    }
}

void Runtime::PressButton(Button& button)
{
    button.Press();
    Scene::MarkChanged();
}

void Runtime::PlaySound(AudioSource& source)
{
    if (onSound)
        onSound(source.GetElement() ? source.GetElement()->Name() : std::string("?"));
    if (mSoundOn)
        mBackend.PlaySound(source);
}

} // namespace velto
