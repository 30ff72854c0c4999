#pragma once

// Probe: a behaviour for the fixture screens that writes every hook it receives to the log
// ("[tag] Awake" …). Built into the test suites and into velto-fixtures, the game executable with
// the fixture components, which the tests drive as a separate process.
#include "platform/scene/Behaviour.h"
#include "platform/services/Log.h"
#include "platform/scene/Text.h"

#include <stdexcept>
#include <string>

namespace velto::test {

class Probe : public Behaviour {
public:
    static void Bind(Binder<Probe>& b);

    std::string tag = "probe";
    Ref<Text> label;
    int value = 0;
    int clicks = 0;
    // A template its Start creates under its element, and a child panel its Start shows ("" none).
    std::string spawnOnStart;
    std::string showOnStart;
    // A template it creates once under its element later in a frame: in its first Update, in a
    // routine its Start begins (a frame later), or in its first OnGUI; and a child panel its first
    // Update shows.
    std::string spawnOnUpdate;
    std::string spawnInRoutine;
    std::string spawnOnGui;
    std::string showOnUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable value=" + std::to_string(value)); }
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause true" : "Pause false"); }

    void Click(int n);
    void StartWait();
    void ShowPanel();
    void SelfDestruct();
    // Asks for another screen (a name that does not exist tests a failing load).
    void Load(const std::string& screen);
    void Throw(const std::string& what) { throw std::runtime_error(what); }
    void Slide(float v) { slid = v; Note("Slide"); }
    float slid = -1;
    Routine WaitThenWrite(float seconds);
    Routine SpawnNextFrame();

    int updates = 0;

private:
    void Note(const std::string& what) { Log::Write("[" + tag + "] " + what); }
};

} // namespace velto::test
