#pragma once

#include "bot/BalanceBot.h"

#include <iosfwd>

namespace velto {

// `velto bot`: plays lives with the balance bot and prints what they came to.
class BotCommand {
public:
    // Runs the command with the words after "bot"; returns the exit code (0, 1 for a broken
    // invariant or an error the game logged, 2 for bad words).
    static int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

    // Prints the distribution of the final total assets (percentiles and a histogram), the share
    // of lives that reach each ten-year verdict, the talents gained and the best result.
    static void Print(const BalanceBot::Results& results, std::ostream& out);
};

} // namespace velto
