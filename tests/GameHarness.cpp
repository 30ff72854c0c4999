/*
 * Runs the game inside a test process, without its executable: a runtime over a throwaway data
 * folder, advanced one fixed frame at a time. Tests open a screen, drive it with script text and
 * then read labels, visibility, settings, sounds and log lines. Script lines and direct lookups
 * resolve elements through the same ScriptRunner code. The content folder, the log sinks and the
 * ad managers are process-wide, so the constructor swaps or resets them and the destructor puts
 * the content folder back and removes the sink.
 */
#include "GameHarness.h"

#include "game/MainMenu.h"
#include "launch/AdManager.h"
#include "launch/AdManager1.h"
#include "launch/AdManager2.h"
#include "platform/scene/Content.h"
#include "platform/services/Log.h"
#include "platform/scene/Scene.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/services/Settings.h"
#include "platform/scene/Text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace velto::test {

std::filesystem::path MakeGameTempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real folder's
    // path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

GameHarness::GameHarness(uint64_t seed, std::filesystem::path contentDir)
{
    Log::SetStderr(false);
    mOldContent = Content::Dir();
    Content::SetDir(std::move(contentDir));
    dataDir = MakeGameTempDir("velto-game");
    Runtime::Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    runtime = std::make_unique<Runtime>(backend, options);
    // A new run: the ad managers of an earlier harness are forgotten with the service's state.
    AdManager::DropInstance();
    AdManager1::DropInstance();
    AdManager2::DropInstance();
    runtime->onSound = [this](const std::string& name) { sounds.push_back(name); };
    // Added after the runtime is built, so log holds nothing from its construction. The sink
    // captures this and has to be removed before the harness is gone.
    mLogToken = Log::AddSink([this](std::string_view line) { log.emplace_back(line); });
}

GameHarness::~GameHarness()
{
    // The screen goes first, so its behaviours see the model while they are torn down.
    runtime->GetScene().Clear();
    // The runtime goes while the sink is still there, so lines logged during its teardown are
    // kept, and before the data folder it was given is deleted.
    runtime.reset();
    Log::RemoveSink(mLogToken);
    Content::SetDir(mOldContent);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void GameHarness::Set(std::string_view key, int32_t value) { Settings::SetInt(key, value); }

int32_t GameHarness::Get(std::string_view key) const { return Settings::GetInt(key); }

void GameHarness::Open(const std::string& screen)
{
    runtime->StartScreen(screen);
    Frames(1);
}

void GameHarness::Reload(const std::string& screen)
{
    runtime->GetScene().LoadScreen(screen);
    Frames(2); // the load happens at the end of the first frame, Start in the second
}

void GameHarness::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        runtime->Frame(ScriptRunner::FRAME);
}

std::string GameHarness::Run(const std::string& script)
{
    std::ostringstream out, err;
    ScriptRunner runner(*runtime, out, err);
    // An empty result means the script passed; otherwise it is the runner's error text. What the
    // script prints to out is dropped.
    return runner.RunText(script, "test") == 0 ? std::string() : err.str();
}

std::string GameHarness::Press(const std::string& handler, std::optional<int> arg)
{
    // Press("goumaiNum", 2) runs the line "press goumaiNum 2".
    return Run("press " + handler + (arg ? " " + std::to_string(*arg) : std::string()));
}

Element* GameHarness::Find(std::string_view path) const
{
    std::string error;
    Element* e = ScriptRunner::FindByPath(runtime->GetScene(), path, error);
    // Marks the test failed but lets it go on, so callers must cope with null.
    if (!e)
        ADD_FAILURE() << error;
    return e;
}

std::string GameHarness::Label(std::string_view path) const
{
    Element* e = Find(path);
    Text* text = e ? e->GetComponent<Text>() : nullptr;
    // A missing element was already reported by Find; only an element without a Text is reported
    // here.
    if (e && !text)
        ADD_FAILURE() << path << " has no text label";
    return text ? text->GetText() : std::string("<no label>");
}

bool GameHarness::Visible(std::string_view path) const
{
    Element* e = Find(path);
    return e && e->ActiveInHierarchy();
}

MainMenu& GameHarness::Menu() const
{
    Element* canvas = runtime->GetScene().FindRoot("Canvas");
    MainMenu* menu = canvas ? canvas->GetComponent<MainMenu>() : nullptr;
    if (!menu)
        throw std::runtime_error("no MainMenu on the Canvas");
    return *menu;
}

std::vector<std::string> GameHarness::LogWith(std::string_view prefix) const
{
    std::vector<std::string> out;
    for (auto& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

} // namespace velto::test
