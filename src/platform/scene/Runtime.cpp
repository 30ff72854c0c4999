#include "platform/scene/Runtime.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Button.h"
#include "platform/services/Clock.h"
#include "platform/scene/Content.h"
#include "platform/scene/Gui.h"
#include "platform/services/AdService.h"
#include "platform/services/Http.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/scene/Slider.h"

namespace velto {

void RegisterBuiltinComponents();

namespace {
Runtime* gRuntime = nullptr;

// Runs one hook of a behaviour; an exception from it is logged and the frame goes on.
template <class F>
void Guarded(Behaviour& b, const char* hook, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Log::Write(std::string("error in ") + std::string(b.TypeName()) + "." + hook + ": " + e.what());
    }
}
} // namespace

Runtime::Options Runtime::Options::From(const AppOptions& app, bool virtualTime)
{
    Options options;
    options.dataDir = app.dataDir;
    options.seed = app.seed;
    options.virtualTime = virtualTime;
    return options;
}

Runtime::Runtime(Backend& backend, Options options) : mBackend(backend), mOptions(std::move(options))
{
    RegisterBuiltinComponents();
    mPrevious = gRuntime;
    gRuntime = this;
    mSeed = mOptions.seed ? *mOptions.seed : Random::FreshSeed();
    Random::Seed(mSeed);
    Clock::Reset(mOptions.virtualTime, mOptions.wallStart);
    AdService::Reset();
    Input::Reset();
    Gui::BeginFrame();
    if (!mOptions.dataDir.empty()) {
        mSettings = std::make_unique<SettingsStore>(mOptions.dataDir / "settings.db");
        if (!mSettings->OpenReport().empty())
            Log::Write(mSettings->OpenReport());
        Settings::Install(mSettings.get());
    }
    mScene = std::make_unique<Scene>();
    mScene->onScreenLoading = [this](const std::string& name) {
        if (onScreen)
            onScreen(name);
    };
}

Runtime::~Runtime()
{
    mScene.reset();
    if (mSettings && Settings::Installed() == mSettings.get())
        Settings::Install(nullptr);
    if (gRuntime == this)
        gRuntime = mPrevious;
}

Runtime& Runtime::Current() { return *gRuntime; }
Runtime* Runtime::CurrentOrNull() { return gRuntime; }

void Runtime::StartScreen(const std::string& name)
{
    mScene->LoadScreenNow(name);
}

std::string Runtime::Frame(double dt)
{
    Clock::Advance(dt);
    Input::BeginFrame();

    // Input and application events.
    mBackend.PollEvents(*this);
    auto inputs = std::move(mInputQueue);
    mInputQueue.clear();
    for (auto& f : inputs)
        f();
    auto pauses = std::move(mPauseQueue);
    mPauseQueue.clear();
    for (bool p : pauses)
        DeliverPause(p);

    // Start of behaviours that have not started yet.
    for (auto& ref : mScene->Behaviours()) {
        Behaviour* b = ref.Get();
        if (b && b->mEnabled && !b->mStarted && b->GetElement()->ActiveInHierarchy()) {
            b->mStarted = true;
            Guarded(*b, "Start", [b] { b->Start(); });
        }
    }
    // Update.
    for (auto& ref : mScene->Behaviours()) {
        Behaviour* b = ref.Get();
        if (b && b->mEnabled && b->mStarted)
            Guarded(*b, "Update", [b] { b->Update(); });
    }
    // Completed requests, then the routines whose waits are over. On virtual time a frame with
    // requests in flight waits up to its own length of real time for the network, so the virtual
    // clock never runs ahead of a real server's answer (a 7-second answer arrives after 7 seconds).
    Http::Poll(mOptions.virtualTime ? dt : 0.0);
    double now = Clock::GameTime();
    AdService::Poll(now);
    uint64_t frame = Clock::FrameCount();
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mEnabled)
            b->ResumeRoutines(now, frame);
    // The immediate-mode overlay.
    Gui::BeginFrame();
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mEnabled)
            Guarded(*b, "OnGUI", [b] { b->OnGUI(); });

    // Destroyed objects freed, pending screen load.
    std::string loaded = mScene->EndOfFrame();
    if (!loaded.empty())
        mPointerTarget.Reset();

    bool changed = Scene::Version() != mPresentedVersion || Gui::Labels() != mPresentedGui;
    mBackend.Present(*mScene, changed);
    if (changed) {
        mPresentedVersion = Scene::Version();
        mPresentedGui = Gui::Labels();
    }
    return loaded;
}

void Runtime::QueuePause(bool paused) { mPauseQueue.push_back(paused); }

void Runtime::DeliverPause(bool paused)
{
    if (paused == mPaused)
        return;
    mPaused = paused;
    for (auto& ref : mScene->Behaviours())
        if (Behaviour* b = ref.Get(); b && b->mAwake && b->mEnabled)
            Guarded(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

namespace {

bool TakesInput(Element& e)
{
    if (auto* image = e.GetComponent<Image>(); image && image->Raycast())
        return true;
    return e.GetComponent<Button>() || e.GetComponent<Slider>();
}

void HitWalk(Element& e, Vec2 p, Element*& best)
{
    if (!e.ActiveSelf())
        return;
    if (TakesInput(e) && e.WorldRect().Contains(p))
        best = &e; // later in draw order lies on top
    for (size_t i = 0; i < e.ChildCount(); ++i)
        HitWalk(*e.GetChild(i), p, best);
}

// The nearest interactable button or slider at or above the element that took the pointer.
Element* ControlFor(Element* hit)
{
    for (Element* e = hit; e; e = e->Parent()) {
        if (auto* b = e->GetComponent<Button>())
            return b->Interactable() ? e : nullptr;
        if (auto* s = e->GetComponent<Slider>())
            return s->Interactable() ? e : nullptr;
    }
    return nullptr;
}

} // namespace

Element* Runtime::HitTest(Vec2 position) const
{
    Element* best = nullptr;
    for (size_t i = 0; i < mScene->RootCount(); ++i)
        HitWalk(*mScene->GetRoot(i), position, best);
    return best;
}

void Runtime::PointerDown(Vec2 position)
{
    Input::PointerDown(position);
    Element* control = ControlFor(HitTest(position));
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

void Runtime::PointerUp(Vec2 position)
{
    Input::PointerUp(position);
    Element* control = mPointerTarget.Get();
    mPointerTarget.Reset();
    if (!control)
        return;
    if (auto* button = control->GetComponent<Button>()) {
        button->SetHeld(false);
        if (ControlFor(HitTest(position)) == control && control->ActiveInHierarchy())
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
    mBackend.PlaySound(source);
}

} // namespace velto
