#pragma once

// A headless runtime over the game's real content, for playing the game screen in tests: a private
// data folder (settings written before the screen opens), the sounds played and the log lines
// written, and the script runner for pressing bound buttons as a player would.
#include "platform/scene/Element.h"
#include "platform/scene/Runtime.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {
class MainMenu;
}

namespace velto::test {

class GameHarness {
public:
    // contentDir: the game's content unless a test brings its own.
    explicit GameHarness(uint64_t seed = 1, std::filesystem::path contentDir = VELTO_CONTENT_DIR);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Writes a setting; before Open, the screen sees it from its first frame.
    void Set(std::string_view key, int32_t value);
    int32_t Get(std::string_view key) const;

    // Opens a screen and runs its first frame (so its start-up has happened).
    void Open(const std::string& screen = "Main");
    // Loads the screen again in the same runtime, as the start screen's start button would, and
    // runs the new screen's first frame.
    void Reload(const std::string& screen = "Main");
    void Frames(int n);
    // Opens the game screen (or, with reload, loads it again for a new life) and closes the start
    // text and the year's headlines with their own buttons, as a player does first.
    void StartLife(bool reload = false);

    // Runs script lines (press, click, tap …); returns "" or the runner's error message.
    std::string Run(const std::string& script);
    // press HANDLER [ARG] through the script runner; returns "" or the error.
    std::string Press(const std::string& handler, std::optional<int> arg = std::nullopt);

    // The element at a full path or unique tail ("StartInfo/Content"); fails the test when absent.
    Element* Find(std::string_view path) const;
    // The text of the label at path.
    std::string Label(std::string_view path) const;
    bool Visible(std::string_view path) const;
    MainMenu& Menu() const;

    // Log lines and sounds since the last Clear.
    std::vector<std::string> LogWith(std::string_view prefix) const;
    std::vector<std::string> log;
    std::vector<std::string> sounds;
    void ClearRecords()
    {
        log.clear();
        sounds.clear();
    }

    HeadlessBackend backend;
    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> runtime;

private:
    std::filesystem::path mOldContent;
    int mLogToken = 0;
};

// A fresh private folder under the system's temporary directory.
std::filesystem::path MakeGameTempDir(const std::string& stem);

} // namespace velto::test
