#pragma once

#include "bot/BotStrategy.h"
#include "game/YearCycle.h"
#include "model/SettingsKeys.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velto {

// Plays whole lives with no screen through the game's own rules: each life is what the game
// screen does from its creation to the summary (YearCycle), the year's moves are a strategy's
// (BotStrategy), and what outlives a life (the best result, the talents, the rate-us reward) goes
// to whatever settings store is installed, as in the game. After every move and every yearly
// step the life's invariants are checked (LifeInvariants).
class BalanceBot {
public:
    // What a run of lives came to.
    struct Results {
        int64_t lives = 0;
        // Normal yearly steps played, over all lives.
        int64_t years = 0;
        // Final total assets of each life, in the order played.
        std::vector<int32_t> finals;
        // Lives that saw each ending of the ten-year report at least once, and how often each ending
        // came at each report age.
        std::array<int64_t, YearCycle::VERDICT_COUNT> livesReaching {};
        // By report age up to LAST_AGE_ROW; the reports of later ages share the row LATER_AGES, so
        // the table stays small however long a life runs.
        std::map<int32_t, std::array<int64_t, YearCycle::VERDICT_COUNT>> verdictsByAge;
        static constexpr int32_t LAST_AGE_ROW = 200;
        static constexpr int32_t LATER_AGES = LAST_AGE_ROW + 10;
        // Talent points won, by talent, and each talent's level after the last life.
        std::array<int64_t, SettingsKeys::TIANFU_COUNT> talentsGained {};
        std::array<int32_t, SettingsKeys::TIANFU_COUNT> talentLevels {};
        // Lives that set a new best result; the best result after the last life.
        int64_t records = 0;
        int32_t best = 0;
        // Lives lengthened by the last offer and by the rate-us reward.
        int64_t offersTaken = 0;
        int64_t rateUsTaken = 0;
        // Moves made, by kind ("buy goods", "date" ...), in the order first made.
        std::vector<std::pair<const char*, int64_t>> moves;
        void Count(BotStrategy::Move move);
        // Each kind's place in moves, or NOT_MADE.
        static constexpr uint8_t NOT_MADE = 255;
        std::array<uint8_t, BotStrategy::MOVE_COUNT> placeOf = Unmade();
        static constexpr std::array<uint8_t, BotStrategy::MOVE_COUNT> Unmade()
        {
            std::array<uint8_t, BotStrategy::MOVE_COUNT> none {};
            none.fill(NOT_MADE);
            return none;
        }
        // Empty, or the first broken invariant: the life, the age, the move and what was wrong.
        std::string failure;
    };

    explicit BalanceBot(const BotStrategy& strategy);

    // Plays one more life into results; false once an invariant is broken (results.failure says
    // which), and the life is then left where it broke.
    bool PlayLife(Results& results);

private:
    const BotStrategy& mStrategy;
};

} // namespace velto
