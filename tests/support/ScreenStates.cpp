/*
 * Fetches the list of game states from a script's JSON output and replays a chosen one on a new
 * harness. ScreenStates builds the records once and hands out the same list afterwards. PlayState
 * applies a record's settings, opens its screen and runs its steps, in that order, under a
 * configuration loaded once for the process.
 */
#include "support/ScreenStates.h"

#include "support/TempDir.h"

#include "platform/services/AppConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>

namespace velto::test {

namespace {

// Gives "" when the command cannot be started and ignores its exit status, so the caller has to
// judge by the text alone.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

const std::vector<ScreenState>& ScreenStates()
{
    static const std::vector<ScreenState> states = [] {
        std::vector<ScreenState> out;
        std::string script = std::string(VELTO_TESTS_DIR) + "/../scripts/contact-sheet";
        std::string text = Output("'" + script + "' --print-states");
        // The false turns parse exceptions off: malformed or empty text yields a discarded value,
        // which the array test below rejects.
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_array()) {
            // Marks the running test as failed. The empty list is then kept by the static, so
            // later calls return it without a second failure.
            ADD_FAILURE() << script << " --print-states printed no list of states: " << text;
            return out;
        }
        for (auto& s : json) {
            ScreenState state;
            state.name = s.at("name").get<std::string>();
            state.screen = s.at("screen").get<std::string>();
            for (auto& [key, value] : s.at("settings").items())
                state.settings.emplace_back(key, value.get<int32_t>());
            state.steps = s.at("steps").get<std::vector<std::string>>();
            // Only this key may be absent; at() throws for the others.
            state.shows = s.value("shows", "");
            out.push_back(std::move(state));
        }
        return out;
    }();
    return states;
}

std::unique_ptr<Harness> PlayState(const ScreenState& state, bool sdl, std::string& error)
{
    // As the contact sheet runs them: the start-up switch asked where nothing answers.
    static TempDir config {"velto-screen-states"};
    // A static initialiser runs once, so the file is written and the configuration loaded on the
    // first call only.
    static const bool loaded = [] {
        std::ofstream(config / "no-switch.json")
            << R"({"switchUrl1": "https://127.0.0.1:9/velto.php", "switchUrl2": "https://127.0.0.1:9/velto.php"})";
        AppConfig::Load(AppConfig::DefaultFile(GameContent()), config / "no-switch.json");
        return true;
    }();
    (void)loaded;
    Harness::Options options = Harness::Game(7);
    if (sdl)
        options.backend = Harness::Kind::Sdl;
    auto h = std::make_unique<Harness>(options);
    // Settings go in before Open, so the screen already finds them when it starts.
    for (auto& [key, value] : state.settings)
        h->Set(key, value);
    h->Open(state.screen);
    std::string script = "allow-errors\n";
    for (auto& step : state.steps)
        script += step + "\n";
    error = h->Run(script);
    return h;
}

} // namespace velto::test
