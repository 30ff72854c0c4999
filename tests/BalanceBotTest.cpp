// The balance bot: whole lives played with no screen through the game's own rules. It must play
// the very game the screen plays (the same seed draws the same market year by year), make the
// moves its strategy stands for without breaking a rule's invariant, keep what outlives a life in
// its own store, and leave the player's data alone.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include "bot/BalanceBot.h"
#include "bot/LifeInvariants.h"
#include "game/YearCycle.h"
#include "lifestyle/Dating.h"
#include "model/Boss.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(VELTO_TESTS_DIR) / "scripts";

std::vector<std::string> LinesStartingWith(std::istream& in, const std::string& prefix)
{
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// Lives played in this process on a fresh profile held in memory.
struct BotRun {
    MemorySettings profile;
    BalanceBot::Results results;
    SettingsBackend* before = Settings::Installed();

    BotRun(const BotStrategy& strategy, int lives, uint64_t seed)
    {
        Settings::Install(&profile);
        // Made before the seed: its first use draws the prices of a first life, which would
        // otherwise come only in the first run of a process.
        StockManager::Instance();
        Random::Seed(seed);
        BalanceBot bot(strategy);
        for (int i = 0; i < lives; ++i)
            if (!bot.PlayLife(results))
                break;
    }
    ~BotRun() { Settings::Install(before); }

    std::set<std::string> Moves() const
    {
        std::set<std::string> kinds;
        for (const auto& [move, count] : results.moves)
            if (count > 0)
                kinds.insert(move);
        return kinds;
    }
};

} // namespace

TEST(BalanceBot, PlaysTheMarketTheScreenShowsYearByYear)
{
    // The golden life of the game screen was played with seed 7, pressing only 下一年.
    TempDir dir("velto-bot");
    const auto log = dir / "bot.log";
    ProcessResult run = RunVelto("bot --lives 1 --seed 7 --strategy idle --log '" + log.string() + "'");
    ASSERT_EQ(run.code, 0) << run.err;

    std::ifstream botLog(log);
    std::ifstream screen(kScripts / "whole-life.transcript");
    const auto botMarkets = LinesStartingWith(botLog, "huowu:");
    const auto screenMarkets = LinesStartingWith(screen, "huowu:");
    EXPECT_EQ(botMarkets.size(), 51u * 5u) << "five goods a year from 20 to 70";
    EXPECT_EQ(botMarkets, screenMarkets);
    EXPECT_NE(run.out.find("median           10,000"), std::string::npos) << run.out;
}

struct StrategyCase {
    std::string name;
    std::set<std::string> moves; // the kinds of move the strategy must have made
    bool takesOffers;
};

class BalanceBotStrategy : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(BalanceBotStrategy, MakesItsMovesWithinTheRulesAndKeepsWhatOutlivesALife)
{
    const StrategyCase& c = GetParam();
    const BotStrategy* strategy = BotStrategy::Find(c.name);
    ASSERT_NE(strategy, nullptr);
    constexpr int LIVES = 40;
    BotRun run(*strategy, LIVES, 11);
    const auto& r = run.results;
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(r.lives, LIVES);
    EXPECT_EQ(r.finals.size(), static_cast<size_t>(LIVES));
    EXPECT_EQ(run.Moves(), c.moves);

    // Fifty-one years a life; five more for the ad's offer, and two more for the rate-us reward,
    // taken at the end of the first life and kept for every later one.
    const int64_t years = (c.takesOffers ? 51 + 5 + 2 : 51) * int64_t{LIVES};
    EXPECT_EQ(r.years, years);
    EXPECT_EQ(r.offersTaken, c.takesOffers ? LIVES : 0);
    EXPECT_EQ(r.rateUsTaken, c.takesOffers ? 1 : 0);
    EXPECT_EQ(run.profile.GetInt("haopingFlag"), c.takesOffers ? 1 : 0);

    // Five reports a life, each with one of the four endings.
    int64_t reports = 0;
    for (const auto& [age, counts] : r.verdictsByAge) {
        EXPECT_EQ(age % 10, 0);
        for (int64_t n : counts)
            reports += n;
    }
    EXPECT_EQ(reports, int64_t{5} * LIVES) << "lengthened lives end before 80";

    // The best result and the talents went to the bot's own store, as the game keeps them.
    EXPECT_EQ(run.profile.GetInt("score"), r.best);
    EXPECT_EQ(r.best, *std::max_element(r.finals.begin(), r.finals.end()));
    for (size_t k = 0; k < r.talentLevels.size(); ++k) {
        EXPECT_EQ(run.profile.GetInt(SettingsKeys::TIANFU_NAMES[k]), r.talentLevels[k]);
        EXPECT_EQ(r.talentsGained[k], r.talentLevels[k]) << "every level was won by these lives";
    }

    // The same seed plays the same lives.
    BotRun again(*strategy, LIVES, 11);
    EXPECT_EQ(again.results.finals, r.finals);
}

INSTANTIATE_TEST_SUITE_P(Strategies, BalanceBotStrategy,
    ::testing::Values(StrategyCase {"idle", {}, false},
        StrategyCase {"plain", {"buy capacity", "buy goods", "buy stock", "sell goods", "sell stock"}, true},
        StrategyCase {"lifestyle",
            {"bonus button", "buy capacity", "buy goods", "buy lifestyle", "buy stock", "date", "rate-us unlock", "sell goods", "sell stock"},
            true}),
    [](const auto& c) { return c.param.name; });

TEST(BalanceBot, TheLifestyleStrategyWinsTalentsThatShapeLaterLives)
{
    BotRun run(*BotStrategy::Find("lifestyle"), 40, 3);
    ASSERT_EQ(run.results.failure, "");
    // The first secretary's talent (starting money) is won first and stops at its limit of 10.
    EXPECT_EQ(run.results.talentLevels[0], 10);
    int64_t gained = 0;
    for (int64_t g : run.results.talentsGained)
        gained += g;
    EXPECT_GT(gained, 10) << "talents beyond the first secretary's";
    // With the talent at 10 a life starts with 11000.
    YearCycle::ResetLife();
    EXPECT_EQ(Boss::Instance().GetMoney(), 11000);
}

// A profile beside which another process raises the warehouse ceiling ("cangkuNum") once the
// life has begun: its first few reads (the life's start) give 0, and 50 from then on.
class RaisedElsewhere final : public SettingsBackend {
public:
    int32_t GetInt(std::string_view key, int32_t def) const override
    {
        if (key == SettingsKeys::CANGKU_NUM)
            return ++mCeilingReads > 5 ? 50 : 0;
        return mValues.GetInt(key, def);
    }
    void SetInt(std::string_view key, int32_t value) override { mValues.SetInt(key, value); }
    bool Update(const std::function<bool(Transaction&)>& change) override { return mValues.Update(change); }

private:
    MemorySettings mValues;
    mutable int mCeilingReads = 0;
};

TEST(BalanceBot, ReadsTheWarehouseCeilingAsTradingReadsIt)
{
    RaisedElsewhere profile;
    SettingsBackend* before = Settings::Installed();
    Settings::Install(&profile);
    Random::Seed(4);
    BalanceBot bot(*BotStrategy::Find("plain"));
    BalanceBot::Results results;
    const bool kept = bot.PlayLife(results);
    const int32_t capacity = StoreManager::Instance().StoreCapacity;
    Settings::Install(before);
    EXPECT_TRUE(kept) << results.failure;
    EXPECT_GT(capacity, 200) << "the life bought room up to the raised ceiling";
}

TEST(BalanceBot, ItsReportTableStaysSmallHoweverLongALife)
{
    MemorySettings profile;
    profile.SetInt(SettingsKeys::TUIXIU_AGE, 1000);
    SettingsBackend* before = Settings::Installed();
    Settings::Install(&profile);
    BalanceBot bot(*BotStrategy::Find("idle"));
    BalanceBot::Results results;
    ASSERT_TRUE(bot.PlayLife(results)) << results.failure;
    Settings::Install(before);
    // A report every ten years from 30 to 1070: each counted, in a row of its own up to 200.
    int64_t reports = 0;
    for (const auto& [age, counts] : results.verdictsByAge)
        for (int64_t n : counts)
            reports += n;
    EXPECT_EQ(reports, 105);
    EXPECT_EQ(results.verdictsByAge.size(), 19u);
    EXPECT_EQ(results.verdictsByAge.rbegin()->first, BalanceBot::Results::LATER_AGES);
}

struct BrokenCase {
    std::string name;
    std::function<void(Dating&)> breakIt;
    std::string said;
};

class LifeInvariantsBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LifeInvariantsBroken, NamesWhatIsWrong)
{
    MemorySettings profile;
    SettingsBackend* before = Settings::Installed();
    Settings::Install(&profile);
    YearCycle life;
    YearCycle::ResetLife();
    life.ReadProfile();
    ASSERT_EQ(life.Advance(), YearCycle::Stage::Year);
    YearCycle::EndYear();
    Dating dating;
    const int32_t ceiling = StoreManager::Instance().GetMaxStoreCapacity();
    EXPECT_EQ(LifeInvariants::Check(life, dating, ceiling), "") << "a fresh life keeps every rule";

    GetParam().breakIt(dating);
    const std::string wrong = LifeInvariants::Check(life, dating, ceiling);
    EXPECT_NE(wrong.find(GetParam().said), std::string::npos) << wrong;
    YearCycle::ResetLife();
    Settings::Install(before);
}

std::shared_ptr<StoreItem> Holding(int32_t type, int32_t number)
{
    auto item = std::make_shared<StoreItem>();
    item->type = type;
    item->price = 100;
    item->number = number;
    return item;
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeInvariantsBroken,
    ::testing::Values(BrokenCase {"NegativeCash", [](Dating&) { Boss::Instance().mMoney = -1; }, "cash is -1"},
        BrokenCase {"OverfullWarehouse", [](Dating&) { StoreManager::Instance().mChiYouList.push_back(Holding(0, 101)); },
            "holds 101 units in a capacity of 100"},
        BrokenCase {"SixKinds",
            [](Dating&) {
                for (int32_t kind = 0; kind < 6; ++kind)
                    StoreManager::Instance().mChiYouList.push_back(Holding(kind, 1));
            },
            "goods kinds held is 6"},
        BrokenCase {"EmptyHolding", [](Dating&) { StoreManager::Instance().mChiYouList.push_back(Holding(2, 0)); }, "units is 0"},
        BrokenCase {"CapacityAboveCeiling", [](Dating&) { StoreManager::Instance().StoreCapacity = 201; }, "above its ceiling 200"},
        BrokenCase {"NegativeShares", [](Dating&) { StockManager::Instance().StockItemList[3]->number = -2; }, "shares held of a stock is -2"},
        BrokenCase {"FavourAboveTop", [](Dating& d) { d.hanganValue[4] = 101; }, "favour is 101"},
        BrokenCase {"TalentAboveLimit", [](Dating& d) { d.tianfu[0] = 11; }, "talent 0 stands at 11"},
        BrokenCase {"NegativeCharm", [](Dating&) { Boss::Instance().mMeiliValue = -5; }, "charm is -5"},
        BrokenCase {"NegativeLifestyleCount", [](Dating&) { Boss::Instance().mYongyou[3] = -1; }, "a lifestyle count is -1"},
        BrokenCase {"NegativeHoldingPrice",
            [](Dating&) {
                auto held = Holding(1, 2);
                held->price = -7;
                StoreManager::Instance().mChiYouList.push_back(held);
            },
            "average price is -7"},
        BrokenCase {"MarketShort", [](Dating&) { StoreManager::Instance().MarketItemList.pop_back(); }, "market offers is 4"},
        BrokenCase {"NegativeStockPrice", [](Dating&) { StockManager::Instance().StockItemList[0]->curPrice = -3; }, "a stock price is -3"},
        BrokenCase {"NegativeFavour", [](Dating& d) { d.hanganValue[0] = -1; }, "favour is -1"},
        BrokenCase {"NegativeTalent", [](Dating& d) { d.tianfu[5] = -2; }, "talent 5 stands at -2"}),
    [](const auto& c) { return c.param.name; });

struct WordsCase {
    std::string name;
    std::string args;
    std::string said;
};

class BotCommandWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(BotCommandWords, AreRefusedWithWhatIsWrong)
{
    ProcessResult run = RunVelto("bot " + GetParam().args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BotCommandWords,
    ::testing::Values(WordsCase {"NoLives", "--seed 3", "--lives N is needed"},
        WordsCase {"ZeroLives", "--lives 0", "--lives needs a whole number from 1"},
        WordsCase {"WordForLives", "--lives many", "not 'many'"},
        WordsCase {"TooManyLives", "--lives 100000001", "from 1 to 100000000"},
        WordsCase {"BadSeed", "--lives 3 --seed -4", "--seed needs a whole number, not '-4'"},
        WordsCase {"UnknownStrategy", "--lives 3 --strategy greedy", "no strategy 'greedy'; there are: idle plain lifestyle"},
        WordsCase {"UnknownOption", "--lives 3 --years 9", "unknown option '--years'"},
        WordsCase {"MissingValue", "--lives", "--lives needs a value"}),
    [](const auto& c) { return c.param.name; });

TEST(BotCommand, PrintsTheDistributionAndLeavesThePlayersDataAlone)
{
    TempDir home("velto-bot-home");
    const std::string env = "HOME='" + home.Path().string() + "' XDG_DATA_HOME='" + (home / "xdg").string() + "'";
    ProcessResult run = RunVelto("bot --lives 300 --seed 5 --strategy lifestyle", env);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* part : {"velto bot: 300 lives, strategy lifestyle, seed 5, profile in memory", "simulated years per second on one core",
             "final total assets:", "  median", "  p99", "histogram of the final total assets", "#", "ten-year verdicts (share of lives):",
             "大幅增长 >10x", "亏损严重 <0.1x", "\n  30 ", "\n  70 ", "\n  ever ", "talents gained", "tianfu0 初始金币增加",
             "best result: ", "lives lengthened: by the last offer 300, by the rate-us reward 1"})
        EXPECT_NE(run.out.find(part), std::string::npos) << "missing '" << part << "' in\n" << run.out;
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "the bot wrote into the player's data folder";

    // Asked to, it plays against a store of its own choosing, as the game would.
    TempDir data("velto-bot-data");
    ProcessResult stored = RunVelto("bot --lives 20 --seed 5 --strategy plain " + data.DataDirArg(), env);
    ASSERT_EQ(stored.code, 0) << stored.err;
    SettingsStore store(data / "settings.db");
    const size_t at = stored.out.find("best result: ");
    ASSERT_NE(at, std::string::npos);
    std::string best = stored.out.substr(at + 13, stored.out.find(' ', at + 13) - at - 13);
    best.erase(std::remove(best.begin(), best.end(), ','), best.end());
    EXPECT_EQ(std::to_string(store.GetInt("score")), best);
    EXPECT_EQ(store.GetInt("haopingFlag"), 1);
}
