/*
 * Plays one life from its start to its summary and adds the figures to a running Results. PlayLife
 * alternates a year of the strategy's moves with a press of the next-year button, and
 * YearCycle::Advance says which stage each press meets. Each move comes back through a callback
 * that counts it and checks the invariants. A broken invariant ends the loops, but the totals
 * after them are still brought up to date, so that life is counted too.
 */
#include "bot/BalanceBot.h"

#include "bot/LifeInvariants.h"
#include "lifestyle/Dating.h"
#include "model/StoreManager.h"

#include <algorithm>

namespace velto {

// Gives a kind of move its place in moves when it is first made and reuses that place from then
// on. If the first move of a run is a date, placeOf holds 0 for it and moves gets ("date", 0),
// which the last line raises to 1.
void BalanceBot::Results::Count(BotStrategy::Move move)
{
    uint8_t& place = placeOf[static_cast<size_t>(move)];
    if (place == NOT_MADE) {
        place = static_cast<uint8_t>(moves.size());
        moves.emplace_back(BotStrategy::Name(move), 0);
    }
    ++moves[place].second;
}

BalanceBot::BalanceBot(const BotStrategy& strategy)
    : mStrategy(strategy)
{
}

bool BalanceBot::PlayLife(Results& results)
{
    const int64_t lifeNumber = results.lives + 1;
    // What the game screen does when it is created and before its first frame: a new life, the
    // dating menu created with the screen, the profile's copies, the first year.
    YearCycle life;
    YearCycle::ResetLife();
    Dating dating;
    dating.ReadHaopingFlag();
    life.ReadProfile();
    dating.ReadTalents();
    // Copied after ReadTalents, so the difference taken when the life is over is this life's gain
    // alone.
    const std::array<int32_t, SettingsKeys::TIANFU_COUNT> talentsBefore = dating.tianfu;

    const int32_t capacityCeiling = StoreManager::Instance().GetMaxStoreCapacity();
    BotStrategy::LifeMemory memory;
    std::array<bool, YearCycle::VERDICT_COUNT> reached {};
    bool broken = false;
    auto check = [&](const char* move) {
        // Keeps the first failure: the strategy may still report moves after it, and they must not
        // overwrite the text.
        if (broken)
            return;
        const std::string wrong = LifeInvariants::Check(life, dating, capacityCeiling);
        if (wrong.empty())
            return;
        broken = true;
        results.failure = "life " + std::to_string(lifeNumber) + ", age " + std::to_string(life.ageNum) + ", after " + move + ": " + wrong;
    };
    auto afterMove = [&](BotStrategy::Move move) {
        results.Count(move);
        check(BotStrategy::Name(move));
    };

    bool over = false;
    bool firstStep = true;
    while (!over && !broken) {
        // The life opens with a yearly step; the strategy gets its first moves only after that.
        if (!firstStep) {
            mStrategy.PlayYear(life, dating, memory, afterMove);
            if (broken)
                break;
        }
        firstStep = false;
        // One press of the next-year button, with the end-of-life panels' choices run at once.
        bool pressed = false;
        // Only Year and Summary set pressed. After Offer or RateUs the loop calls Advance again,
        // so one press may pass through several stages.
        while (!pressed && !broken) {
            switch (life.Advance()) {
            case YearCycle::Stage::Year:
                ++results.years;
                if (life.IsReportYear()) {
                    int32_t total = 0;
                    const YearCycle::Verdict verdict = life.TenYearVerdict(total);
                    const size_t v = static_cast<size_t>(verdict);
                    // A report at age 190 gets its own row, while one at 230 is counted under 210.
                    ++results.verdictsByAge[std::min(life.ageNum, Results::LATER_AGES)][v];
                    reached[v] = true;
                }
                YearCycle::EndYear();
                check("the yearly step");
                pressed = true;
                break;
            case YearCycle::Stage::Offer:
                // The ad's five years come whether or not an ad is shown; declining runs the step on.
                if (mStrategy.takeOffers) {
                    life.AddOfferYears();
                    ++results.offersTaken;
                }
                check("the last offer");
                break;
            case YearCycle::Stage::RateUs:
                if (mStrategy.takeOffers) {
                    life.GrantRateUs();
                    ++results.rateUsTaken;
                }
                check("the rate-us prompt");
                break;
            case YearCycle::Stage::Summary: {
                const YearCycle::Summary summary = life.Summarise();
                results.finals.push_back(summary.total);
                if (summary.IsRecord())
                    ++results.records;
                results.best = std::max(summary.best, summary.total);
                check("the summary");
                pressed = true;
                over = true;
                break;
            }
            }
        }
    }

    // A life adds at most one to each verdict here, however many of its reports gave it.
    for (size_t v = 0; v < reached.size(); ++v)
        results.livesReaching[v] += reached[v] ? 1 : 0;
    for (size_t k = 0; k < talentsBefore.size(); ++k) {
        results.talentsGained[k] += dating.tianfu[k] - talentsBefore[k];
        results.talentLevels[k] = dating.tianfu[k];
    }
    ++results.lives;
    return !broken;
}

} // namespace velto
