// velto: the command line, the choice of backend, and the frame loop's entry.
#include "platform/services/AppConfig.h"
#include "platform/services/AppOptions.h"
#include "platform/scene/Content.h"
#include "platform/scene/KeyMap.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"
#include "platform/services/TextFile.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebApp.h"
#else
#include "bot/BotCommand.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/sdl/SdlApp.h"

#include <iostream>
#endif

#include <cctype>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage:\n"
    "  velto [--data-dir DIR] [--seed N] [--config FILE] [--log FILE] [--start-screen NAME] [--record FILE]\n"
    "  velto --headless --script FILE [same options]\n"
    "  velto --screenshot OUT.png [--script FILE] [same options]\n"
    "  velto settings list|get KEY|set KEY VALUE [--data-dir DIR]\n"
    "  velto bot --lives N [--seed S] [--strategy NAME]   (velto bot --help tells more)\n";

std::filesystem::path DefaultDataDir()
{
#ifdef __EMSCRIPTEN__
    // In a page the data folder only names the settings within the page's storage.
    return "velto";
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "velto";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "velto";
    return std::filesystem::current_path() / ".velto";
#endif
}

// What the command line says back goes through the C library's streams, which the page has
// without the C++ ones.
void Say(std::FILE* to, const std::string& text) { std::fputs(text.c_str(), to); }

// A command whose output could not all be written (a full disk, a closed pipe) has not done what
// it was asked, whatever else went right: it says so and exits 1.
int Finished(int code)
{
#ifndef __EMSCRIPTEN__
    std::cout.flush();
    errno = 0;
    const bool written = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written) {
        const int error = errno;
        Say(stderr, std::string("velto: the output could not all be written") + (error ? std::string(": ") + std::strerror(error) : "") + "\n");
        if (code == 0)
            code = 1;
    }
#endif
    if (velto::Log::FileFailed() && code == 0)
        code = 1;
    return code;
}

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) { return Finished(Run(argc, argv)); }

namespace {

int Run(int argc, char** argv)
{
#ifdef __EMSCRIPTEN__
    velto::SendLogToPage();
#else
    // The start-up benchmark reads when main was reached (what loading the program cost).
    if (std::getenv("VELTO_REPORT_FIRST_FRAME")) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::fprintf(stderr, "velto: main reached at %lld ns\n", static_cast<long long>(ns));
    }
    // The balance bot takes its own words; it opens no window and no screen.
    if (argc >= 2 && std::strcmp(argv[1], "bot") == 0)
        return velto::BotCommand::Run(argc - 2, argv + 2, std::cout, std::cerr);
#endif

    velto::AppOptions options;
    std::vector<char*> positional;
    bool settingsCommand = false;
    bool startScreenGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                Say(stderr, std::string("velto: ") + name + " needs a value\n" + kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            Say(stdout, kUsage);
            return 0;
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--seed") {
            const char* s = value("--seed");
            uint64_t seed = 0;
            auto [ptr, ec] = std::from_chars(s, s + std::strlen(s), seed);
            if (ec != std::errc() || *ptr != '\0') {
                Say(stderr, std::string("velto: --seed needs a whole number, not '") + s + "'\n");
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--config") {
            options.configFile = value("--config");
        } else if (arg == "--log") {
            options.logFile = value("--log");
        } else if (arg == "--start-screen") {
            options.startScreen = value("--start-screen");
            startScreenGiven = true;
        } else if (arg == "--script") {
            options.scriptFile = value("--script");
        } else if (arg == "--record") {
            options.recordFile = value("--record");
        } else if (arg == "--screenshot") {
            options.screenshotOut = value("--screenshot");
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "settings" && positional.empty() && !settingsCommand) {
            settingsCommand = true;
        } else if (!arg.empty() && arg[0] == '-' && !(arg.size() > 1 && std::isdigit(static_cast<unsigned char>(arg[1])))) {
            Say(stderr, "velto: unknown option '" + arg + "'\n" + kUsage);
            return 2;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (options.dataDir.empty())
        options.dataDir = DefaultDataDir();
    // The game's keys: Space presses 下一年 and M the speaker button; $VELTO_KEYS changes the map.
    options.keys = {{"Space", "nextYear"}, {"M", "toggleSound"}};
#ifndef __EMSCRIPTEN__
    // (A page's environment is a few names its script makes up: none of them is velto's, so the
    // key map's reading stays out of the code it runs first.)
    if (const char* keys = std::getenv("VELTO_KEYS")) {
        options.keys = velto::KeyMap::Apply(options.keys, keys);
        for (const std::string& name : velto::KeyMap::UnknownKeys(options.keys))
            Say(stderr, "velto: $VELTO_KEYS: no key is named '" + name + "' (the keys: " + velto::KeyNames::List() + ")\n");
    }
#endif
    if (!startScreenGiven) {
        // The game opens on the splash screen; while the content has no splash or start screen
        // yet, it opens on the first of the later screens that exists.
        for (const char* name : {"Splash", "Launcher", "Main"}) {
            std::error_code ec;
            if (std::filesystem::exists(velto::Content::ScreenFile(name), ec)) {
                options.startScreen = name;
                break;
            }
        }
    }

#ifdef __EMSCRIPTEN__
    // The page has no command of its own: its settings are the browser's storage.
    if (settingsCommand) {
        Say(stderr, "velto: the settings command is not part of the page\n");
        return 2;
    }
#else
    if (settingsCommand)
        return velto::RunSettingsCommand(options, static_cast<int>(positional.size()), positional.data(), std::cout, std::cerr);
#endif
    if (!positional.empty()) {
        Say(stderr, std::string("velto: unexpected argument '") + positional[0] + "'\n" + kUsage);
        return 2;
    }
    if (!options.logFile.empty() && !velto::Log::OpenFile(options.logFile.string()))
        return 2;
    try {
        velto::AppConfig::Load(velto::AppConfig::DefaultFile(velto::Content::Dir()), options.configFile);
    } catch (const std::exception& e) {
        Say(stderr, std::string("velto: ") + e.what() + "\n");
        return 2;
    }
    if (!options.recordFile.empty() && (options.headless || !options.screenshotOut.empty() || !options.scriptFile.empty())) {
        Say(stderr, "velto: --record writes down a session in the window; a script or a screenshot is not one\n");
        return 2;
    }
    if (options.headless && options.scriptFile.empty()) {
        Say(stderr, "velto: --headless needs --script FILE\n");
        return 2;
    }
    // A script that cannot be read is a command line that cannot be used, as a --config is.
    if (!options.scriptFile.empty()) {
        try {
            (void)velto::TextFile::Read(options.scriptFile, velto::TextFile::SCRIPT_BYTES, options.scriptFile.string());
        } catch (const velto::TextFileError& e) {
            Say(stderr, std::string(e.what()) + "\n");
            return 2;
        }
    }
    // The splash screen asks the start-up switch before its first frame: the HTTP library loads
    // beside the rest of the start instead of in its way.
    if (options.startScreen == "Splash" && !options.headless)
        velto::Http::Preload();
#ifdef __EMSCRIPTEN__
    // The page: the game, or the script when one is given (as --headless runs it), drawn on the
    // page's canvas.
    return velto::RunWeb(options);
#else
    if (options.headless)
        return velto::RunHeadless(options, std::cout, std::cerr);
    if (!options.screenshotOut.empty())
        return velto::RunScreenshot(options);
    return velto::RunWindowed(options);
#endif
}

} // namespace
