#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velto {

// What the command line asked for; shared by the headless runner and the SDL backend.
struct AppOptions {
    std::filesystem::path dataDir;
    std::optional<uint64_t> seed;
    std::filesystem::path configFile;
    std::filesystem::path logFile;
    std::string startScreen = "Splash";
    std::filesystem::path scriptFile;
    std::filesystem::path screenshotOut;
    // The window's session is written down here as a script that replays it (and what it printed
    // beside it, with ".transcript" added to the name).
    std::filesystem::path recordFile;
    bool headless = false;
    // Keys that press the button bound to a handler ("Space" → "nextYear").
    std::map<std::string, std::string> keys;
};

} // namespace velto
