/*
 * Builds a runtime on a chosen backend and content folder, then lets a test drive it. Actions such
 * as Press go through Run, which hands one script to a ScriptRunner and turns the outcome into an
 * error string, empty on success. Checks such as Label and Visible go through Required, which
 * looks an element up by path and fails the test when it is absent. The content folder and the log
 * sink are process-wide, so the constructor installs them and the destructor puts them back.
 */
#include "support/Harness.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace velto::test {

Harness::Options Harness::Game(uint64_t seed)
{
    Options options;
    options.content = GameContent();
    options.seed = seed;
    return options;
}

Harness::Options Harness::OffScreen(const std::string& screen, int width, int height)
{
    Options options;
    options.backend = Kind::Sdl;
    options.screen = screen;
    options.width = width;
    options.height = height;
    return options;
}

Harness::Harness() : Harness(Options {}) {}

Harness::Harness(Options options) : data("velto-test"), dataDir(data.Path())
{
    Log::SetStderr(false);
    mOldContent = Content::Dir();
    Content::SetDir(options.content);
    // Until runtime is assigned the filter lets all lines through, so those logged while the
    // Runtime is being constructed are recorded too.
    mLogToken = Log::AddSink([this](LogLevel level, std::string_view line) {
        // The lines of this harness's game, not another's in the same process.
        if (runtime && &Context::Current() != &runtime->GetContext())
            return;
        log.emplace_back(line);
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    });
    if (options.backend == Kind::Sdl) {
        SdlBackend::Config config;
        config.offscreen = !options.window;
        config.software = options.window;
        config.width = options.width;
        config.height = options.height;
        config.audio = false;
        backend = std::make_unique<SdlBackend>(config);
    } else {
        backend = std::make_unique<HeadlessBackend>();
    }
    Runtime::Options runtimeOptions;
    runtimeOptions.dataDir = dataDir;
    runtimeOptions.seed = options.seed;
    runtimeOptions.keys = options.keys;
    runtime = std::make_unique<Runtime>(*backend, runtimeOptions);
    runtime->onSound = [this](const std::string& name) { sounds.push_back(name); };
    // Opening comes last, so that sounds played in the first frame already reach the recorder.
    if (!options.screen.empty())
        Open(options.screen);
}

Harness::~Harness()
{
    // The screen goes first, so its behaviours see the model while they are torn down.
    {
        Context::Scope scope(runtime->GetContext());
        runtime->GetScene().Clear();
    }
    // The scope above has closed by now, as it refers to this runtime's context. The runtime goes
    // before the backend it was built on, and the sink, which writes to this object's vectors,
    // stays until both are gone.
    runtime.reset();
    backend.reset();
    Log::RemoveSink(mLogToken);
    Content::SetDir(mOldContent);
}

void Harness::Set(std::string_view key, int32_t value)
{
    Context::Scope scope(runtime->GetContext());
    Settings::SetInt(key, value);
}

int32_t Harness::Get(std::string_view key) const
{
    Context::Scope scope(runtime->GetContext());
    return Settings::GetInt(key);
}

void Harness::Open(const std::string& screen)
{
    runtime->StartScreen(screen);
    Frames(1);
}

void Harness::Reload(const std::string& screen)
{
    runtime->GetScene().LoadScreen(screen);
    Frames(2); // the load happens at the end of the first frame, Start in the second
}

void Harness::StartLife(bool reload)
{
    if (reload)
        Reload("Main");
    else
        Open("Main");
    EXPECT_EQ(Press("startInfoClose"), "");
    EXPECT_EQ(Press("hangqingClose"), "");
}

std::string Harness::Step()
{
    // These two prompts end the step with a single press; nextYear is not pressed after them.
    if (Visible("GuanggaoInfo"))
        return Press("guanggaoClose");
    if (Visible("HaopingInfo"))
        return Press("haopingInfoClose");
    for (auto [panel, close] : {std::pair {"StartInfo", "startInfoClose"}, std::pair {"HangqingInfo", "hangqingClose"}})
        if (Visible(panel))
            if (std::string error = Press(close); !error.empty())
                return error;
    return Press("nextYear");
}

std::string Harness::PlayTo(int age)
{
    // The label is read afresh on each turn, so an age already reached takes no step. Text that is
    // not a number makes std::stoi throw.
    while (std::stoi(Label("AgeInfo/Image/CurrentAge")) < age)
        if (std::string error = Step(); !error.empty())
            return "at age " + Label("AgeInfo/Image/CurrentAge") + ": " + error;
    return {};
}

void Harness::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        runtime->Frame(Runtime::FRAME);
}

int Harness::RunAsWindow(double seconds, const std::function<bool()>& stop)
{
    int frames = 0;
    // The small margin keeps rounding left over from repeated subtraction from counting as time
    // still to run.
    for (double left = seconds; left > 1e-9;) {
        const double due = std::max(runtime->NextFrameIn(), Runtime::FRAME);
        const bool inFlight = [&] {
            Context::Scope scope(runtime->GetContext());
            return Http::Pending() > 0;
        }();
        if (due > mSinceFrame + Runtime::FRAME && inFlight) {
            // As the window does: the network a frame's length at a time, then a look again.
            Context::Scope scope(runtime->GetContext());
            Http::Poll(Runtime::FRAME);
            mSinceFrame += Runtime::FRAME;
            left -= Runtime::FRAME;
            continue;
        }
        // Polling can carry mSinceFrame past due, for instance when a reply makes a frame due
        // sooner; the wait is then 0 and the frame runs at once with all the time gathered.
        const double wait = std::max(due - mSinceFrame, 0.0);
        if (wait > left) {
            // With a frame due at 0.5 and 0.2 seconds left, 0.2 is kept here and no frame runs; if
            // the next call still finds 0.5 due, it waits 0.3 and passes the full 0.5 to Frame.
            mSinceFrame += left; // nothing is due within the time: the game sleeps through it
            break;
        }
        left -= wait;
        runtime->Frame(mSinceFrame + wait);
        mSinceFrame = 0;
        ++frames;
        if (stop && stop())
            break;
    }
    return frames;
}

std::string Harness::Run(const std::string& script)
{
    std::ostringstream out, err;
    ScriptRunner runner(*runtime, out, err);
    // The runner's normal output is dropped; only its error text reaches the caller.
    return runner.RunText(script, "test") == 0 ? std::string() : err.str();
}

std::string Harness::Press(const std::string& handler, std::optional<int> arg)
{
    return Run("press " + handler + (arg ? " " + std::to_string(*arg) : std::string()));
}

Element* Harness::Required(std::string_view path) const
{
    std::string error;
    Element* e = ScriptRunner::FindByPath(runtime->GetScene(), path, error);
    if (!e)
        ADD_FAILURE() << error;
    return e;
}

Element* Harness::Find(std::string_view path) const { return Required(path); }

std::string Harness::Label(std::string_view path) const
{
    Element* e = Find(path);
    Text* text = e ? e->GetComponent<Text>() : nullptr;
    if (e && !text)
        ADD_FAILURE() << path << " has no text label";
    return text ? text->GetText() : std::string("<no label>");
}

bool Harness::Visible(std::string_view path) const
{
    Element* e = Find(path);
    return e && e->ActiveInHierarchy();
}

std::vector<std::string> Harness::LogWith(std::string_view prefix) const
{
    // rfind from position 0 can match only at the start of the line, which makes it a prefix test;
    // an empty prefix takes every line.
    std::vector<std::string> out;
    for (auto& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

std::vector<std::string> Harness::TakeLog(std::string_view prefix)
{
    std::vector<std::string> out;
    for (auto& line : LogWith(prefix))
        out.push_back(line.substr(prefix.size()));
    // This empties errors, sounds and the lines that did not match as well. The result holds
    // copies, so it survives the clearing.
    ClearRecords();
    return out;
}

void Harness::ClearRecords()
{
    log.clear();
    errors.clear();
    sounds.clear();
}

HeadlessBackend& Harness::Headless()
{
    auto* b = dynamic_cast<HeadlessBackend*>(backend.get());
    if (!b)
        throw std::runtime_error("not a headless harness");
    return *b;
}

SdlBackend& Harness::Sdl()
{
    auto* b = dynamic_cast<SdlBackend*>(backend.get());
    if (!b)
        throw std::runtime_error("not an SDL harness");
    return *b;
}

// Throws on a headless harness, through Sdl().
uint32_t Harness::Pixel(int x, int y) { return Sdl().PixelAt(x, y); }

} // namespace velto::test
