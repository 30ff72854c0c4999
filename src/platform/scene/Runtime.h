#pragma once

#include "platform/services/AppOptions.h"
#include "platform/services/Context.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Key.h"
#include "platform/scene/KeyMap.h"
#include "platform/scene/Object.h"
#include "platform/scene/PointerEvent.h"
#include "platform/scene/Scene.h"
#include "platform/services/Settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto {

class Button;
class Slider;
class Element;

// The running game: the scene, the services and the frame loop over one backend. It owns the
// context that holds its clocks, random sequence, settings, input, ad service, requests and the
// game's single instances (Context); game code reaches them through the static facades
// (Scene::Current, Settings, Clock, Input, Boss::Instance …), which read the current context. A
// runtime's context is current from its construction to its destruction and whenever it runs
// (Frame, StartScreen), so a second runtime in the same process (a test's) cannot disturb the first,
// and nothing of a runtime is left once it is destroyed.
class Runtime {
public:
    struct Options {
        std::filesystem::path dataDir;     // settings file lives here; empty: settings not opened
        std::optional<uint64_t> seed;      // random seed; none: a fresh one
        bool virtualTime = true;           // wall clock advances with frames only
        // The wall clock advances with frames (and the clock command) only, whatever virtualTime
        // says: a recorded session's, which its recorder keeps with the real one.
        bool virtualWall = false;
        double wallStart = 1767225600.0;   // virtual wall clock start (2026-01-01 00:00:00 UTC)
        KeyMap::Handlers keys;             // keys that press the button bound to a handler (KeyMap)

        // The options the command line asked for.
        static Options From(const AppOptions& app, bool virtualTime);
    };

    // The length of a frame the loop aims at (60 frames a second); scripted frames are this long.
    static constexpr double FRAME = 1.0 / 60.0;

    Runtime(Backend& backend, Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The running game. The caller's promise: a runtime exists (between its construction and its
    // destruction); code that may run without one uses CurrentOrNull.
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    Backend& GetBackend() { return mBackend; }
    Context& GetContext() { return mContext; }
    Scene& GetScene() { return *mScene; }
    SettingsBackend* GetSettings() { return mSettings.get(); }
    uint64_t Seed() const { return mSeed; }
    // The folder of the settings file (empty when settings are not opened).
    const std::filesystem::path& DataDir() const { return mOptions.dataDir; }

    // Loads the first screen at once (its behaviours wake now; Start runs in the first frame).
    void StartScreen(const std::string& name);
    // Runs one frame of dt seconds in the frame order of Behaviour. Returns the name of a screen
    // loaded at the end of the frame, or an empty string; a frame that loads a screen draws nothing
    // (the new screen is drawn at the end of the next frame, after its behaviours' Start). dt is
    // the time that passed since the last frame, however long: the game clock follows it, so a
    // loop that slept until a wait's end finds the wait over.
    std::string Frame(double dt);

    // When the next frame is due, in seconds of game time from now (the window and the page run
    // the game clock on real time, so in their seconds too): 0 when one is due now, infinity when
    // none is until something comes from outside (input, a window or page event, a network
    // answer). The rule is written down in Behaviour.h. The window and the page sleep until then
    // and until an event; a scripted run never asks: it runs the frames it is told to.
    double NextFrameIn();

    // Application events, delivered in the next frame's input phase.
    void QueuePause(bool paused);
    // Another tab or process may have changed the stored progress (the page's storage event): the
    // next frame looks before its input, and the screens that show stored values show them afresh.
    void QueueStoreCheck() { mStoreCheck = true; }
    bool IsPaused() const { return mPaused; }
    void RequestQuit() { mQuit = true; }
    bool QuitRequested() const { return mQuit; }

    // The one door for input: a backend (or a script) hands its events here, in velto's own terms,
    // during its PollEvents or between frames, and they are delivered in the next frame's input
    // phase in the order they came. The runtime decides what each does: the mouse, or else the
    // first finger down, is the pointer that works buttons and sliders (a button is pressed when
    // the pointer is let go inside the same button it went down on; a slider follows it while held);
    // every finger is a touch for game code that reads them (Input); a key presses what the key map
    // says it stands for, if anything, as a tap would.
    void QueuePointer(const PointerEvent& event);
    void QueueKey(Key key);
    // The game time at which the last transition of the interface now running ends (a dialog
    // opening or closing, the screen changing, a figure's highlight: Motion), or none when none
    // runs. Frames must be drawn until then; after it, nothing moves until something changes.
    std::optional<double> TransitionsUntil() const { return mScene->GetMotion().RunningUntil(); }

    // The element that takes a pointer at position (ControlQuery::HitTest).
    Element* HitTest(Vec2 position) const;

    // One event as a frame's input phase delivers it: a pointer event or a key.
    struct InputEvent {
        bool isKey = false;
        PointerEvent pointer;
        Key key = Key::Space;
    };
    // A recording of the session (SessionRecorder) hears here, in each frame's input phase, what
    // the frame is about to deliver: the pointer events and keys in the order they came, then the
    // application's pauses and returns. It may change the events first (a recording puts pointers
    // on whole canvas pixels).
    std::function<void(std::vector<InputEvent>& events, const std::vector<bool>& pauses)> onInput;
    // Seeds the random draws anew, as if the runtime had been made with that seed (a replay's first
    // screen starts from the recorded session's seed).
    void Reseed(uint64_t seed);

    // Observers for the transcript: called as sounds play and screens load.
    std::function<void(const std::string& sourceName)> onSound;
    std::function<void(const std::string& screen)> onScreen;

    // Plays an audio source through the backend (AudioSource::Play uses it). With the sound off the
    // source still counts as played (onSound hears it) but the backend is not asked to play it.
    void PlaySound(AudioSource& source);
    // The player's sound switch; on until something switches it off.
    void SetSoundOn(bool on) { mSoundOn = on; }
    bool SoundOn() const { return mSoundOn; }

private:
    // First: the context outlives every other member, and is current while they are made.
    Context mContext;
    Context::Scope mScope;

    void DeliverPause(bool paused);
    // Runs Start on every visible behaviour that has not started, until none is left; true when it
    // started any.
    bool StartPending();
    void Deliver(const PointerEvent& event);
    void DeliverKey(Key key);
    // The primary pointer's part: the controls it works.
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position, bool cancelled);
    void PressButton(Button& button);

    Backend& mBackend;
    Options mOptions;
    uint64_t mSeed = 0;
    std::unique_ptr<SettingsBackend> mSettings;
    std::unique_ptr<Scene> mScene;
    std::vector<bool> mPauseQueue;
    std::vector<InputEvent> mInputQueue;
    uint64_t mPresentedVersion = 0;
    uint64_t mLaidOutVersion = 0;
    std::vector<GuiLabel> mPresentedGui;
    bool mPaused = false;
    bool mStoreCheck = false;
    bool mEventful = true; // something happened in the last frame (the first frame is due at once)
    bool mQuit = false;
    bool mSoundOn = true;
    Ref<Element> mPointerTarget; // the button or slider the pointer went down on
    bool mMouseHeld = false;      // the mouse is the pointer, its button held
    std::optional<int64_t> mPrimaryFinger; // the finger that is the pointer
    KeyMap mKeys;
};

} // namespace velto
