#pragma once

// Every screen and dialog state of the game, as scripts/contact-sheet plays them for its pictures
// (one list for both): the first screen, the settings before it opens, and the script lines that
// lead there.
#include "support/Harness.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velto::test {

struct ScreenState {
    std::string name;
    std::string screen;
    std::vector<std::pair<std::string, int32_t>> settings;
    std::vector<std::string> steps;
    std::string shows; // the dialog or panel the state is there to show ("" for a bare screen)
};

// The states, read from scripts/contact-sheet --print-states; fails the test when it cannot be run.
const std::vector<ScreenState>& ScreenStates();

// A harness on the game's content (SDL off screen when sdl is set), with the configuration the
// contact sheet uses (no start-up switch answers), that has played the state. error says what
// went wrong, if anything.
std::unique_ptr<Harness> PlayState(const ScreenState& state, bool sdl, std::string& error);

} // namespace velto::test
