#pragma once

#include "platform/services/AppOptions.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Gui.h"
#include "platform/scene/KeyMap.h"
#include "platform/scene/Object.h"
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

// The running game: the scene, the services and the frame loop over one backend. One runtime is
// current at a time (tests create their own); game code reaches it through the static facades
// (Scene::Current, Settings, Clock, Input …).
class Runtime {
public:
    struct Options {
        std::filesystem::path dataDir;     // settings file lives here; empty: settings not opened
        std::optional<uint64_t> seed;      // random seed; none: a fresh one
        bool virtualTime = true;           // wall clock advances with frames only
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
    Scene& GetScene() { return *mScene; }
    SettingsBackend* GetSettings() { return mSettings.get(); }
    uint64_t Seed() const { return mSeed; }
    // The folder of the settings file (empty when settings are not opened).
    const std::filesystem::path& DataDir() const { return mOptions.dataDir; }

    // Loads the first screen at once (its behaviours wake now; Start runs in the first frame).
    void StartScreen(const std::string& name);
    // Runs one frame of dt seconds in the frame order of Behaviour. Returns the name of a screen
    // loaded at the end of the frame, or an empty string.
    std::string Frame(double dt);

    // Application events, delivered in the next frame's input phase.
    void QueuePause(bool paused);
    bool IsPaused() const { return mPaused; }
    void RequestQuit() { mQuit = true; }
    bool QuitRequested() const { return mQuit; }

    // Pointer input in canvas units. A button is pressed when the pointer is released inside the
    // same button it went down on; a slider follows the pointer while held.
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    // The element that takes a pointer at position (ControlQuery::HitTest).
    Element* HitTest(Vec2 position) const;
    // A key pressed (by its SDL name): presses what the key map says the key stands for, if
    // anything, as a tap would. Returns whether a button was pressed.
    bool PressKey(std::string_view key);

    // Runs f in the input phase of the next frame (scripted input and backends use it).
    void QueueInput(std::function<void()> f) { mInputQueue.push_back(std::move(f)); }

    // Presses a button as a tap would (the handlers run now).
    void PressButton(Button& button);

    // Observers for the transcript: called as sounds play and screens load.
    std::function<void(const std::string& sourceName)> onSound;
    std::function<void(const std::string& screen)> onScreen;

    // Plays an audio source through the backend (AudioSource::Play uses it).
    void PlaySound(AudioSource& source);

private:
    void DeliverPause(bool paused);

    Backend& mBackend;
    Options mOptions;
    uint64_t mSeed = 0;
    std::unique_ptr<SettingsBackend> mSettings;
    std::unique_ptr<Scene> mScene;
    std::vector<bool> mPauseQueue;
    std::vector<std::function<void()>> mInputQueue;
    uint64_t mPresentedVersion = 0;
    std::vector<GuiLabel> mPresentedGui;
    bool mPaused = false;
    bool mQuit = false;
    Ref<Element> mPointerTarget; // the button or slider the pointer went down on
    KeyMap mKeys;
    Runtime* mPrevious = nullptr;
};

} // namespace velto
