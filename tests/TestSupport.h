#pragma once

// Shared set-up of the scene-layer tests: a headless runtime over the fixture content, and Probe,
// a behaviour that writes every hook it receives to the log ("[tag] Awake" …).
#include "platform/Behaviour.h"
#include "platform/Content.h"
#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Text.h"
#include "platform/headless/HeadlessBackend.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velto::test {

class Probe : public Behaviour {
public:
    static void Bind(Binder<Probe>& b);

    std::string tag = "probe";
    Ref<Text> label;
    int value = 0;
    int clicks = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable value=" + std::to_string(value)); }
    void Start() override { Note("Start value=" + std::to_string(value)); }
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause true" : "Pause false"); }

    void Click(int n);
    void StartWait();
    void ShowPanel();
    void SelfDestruct();
    Routine WaitThenWrite(float seconds);

    int updates = 0;

private:
    void Note(const std::string& what) { Log::Write("[" + tag + "] " + what); }
};

// Collects the log lines of a test.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines;
    // Lines that start with prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const;
    void Clear() { lines.clear(); }

private:
    int mToken;
};

// A headless runtime on the fixture content with a private data folder.
class Harness {
public:
    explicit Harness(std::optional<uint64_t> seed = 1);
    ~Harness();
    HeadlessBackend backend;
    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> runtime;
    void Frames(int n);
    Scene& scene() { return runtime->GetScene(); }

private:
    std::filesystem::path mOldContent;
};

std::filesystem::path MakeTempDir(const std::string& stem);

} // namespace velto::test
