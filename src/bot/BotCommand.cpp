/*
 * Turns a command line into a run of simulated lives and prints what came of it. Run reads the
 * options, sets up the log, the settings backend and the random seed, calls BalanceBot::PlayLife
 * until the count is reached or something fails, and hands the totals to Print. The settings
 * backend and the log sinks are shared with the rest of the program, so Run puts the former
 * backend back and removes its own sink before it prints the results. The small helpers ahead of
 * the printing functions turn counts into aligned columns.
 */
#include "bot/BotCommand.h"

#include "lifestyle/Dating.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>

namespace velto {

namespace {

// A life plays fifty years or more, so this is several seconds of play at the least.
constexpr int64_t MAX_LIVES = 100'000'000;
// The speed the bot is built for (years on one core per second), shown beside the figure.
constexpr double YEARS_PER_SECOND_GOAL = 200'000;

void Usage(std::ostream& out)
{
    out << "usage: velto bot --lives N [--seed S] [--strategy NAME] [--data-dir DIR] [--log FILE]\n"
           "\n"
           "Plays N whole lives with no screen through the game's own rules (buying, selling, stocks,\n"
           "lifestyle, dates, the end-of-life offers) and prints the distribution of the final total\n"
           "assets, the share of lives that reach each ending of the ten-year report, the talents\n"
           "gained and the speed in simulated years per second. The lives follow one another as a\n"
           "player's do: the best result, the talents and the rate-us reward of one life count in the\n"
           "next. After every move the rules' invariants are checked (cash and assets never negative,\n"
           "the warehouse within its capacity, counts and favour in range); a broken one ends the run\n"
           "with exit status 1, and so does an error the game logs.\n"
           "\n"
           "  --lives N        lives to play (1 to 100000000)\n"
           "  --seed S         makes the run reproducible (default: a fresh seed, printed)\n"
           "  --strategy NAME  how the bot plays its years (default plain):\n";
    // The names and descriptions come from the strategies themselves, so a new one shows up here
    // without a change to this text.
    for (const BotStrategy& s : BotStrategy::All())
        out << "      " << s.name << ": " << s.description << "\n";
    out << "  --data-dir DIR   play against the settings store in DIR, as the game would (its best\n"
           "                   result, talents and rate-us reward are written there); without it the\n"
           "                   profile starts empty and lives in memory only\n"
           "  --log FILE       append the game's debug log (the market of every year) to FILE\n";
}

// Accepts the text only if the number takes up all of it: "12x" stops at the x and fails, and so
// do an empty text, a leading space or plus sign, and a number too large for T. On a failed
// conversion value keeps what it held.
template <typename T>
bool ParseWhole(const char* text, T& value)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && ptr != text;
}

std::string Grouped(int64_t value) { return TextFormat::N0(value); }

// Formats part of whole with one decimal and a fixed minimum width, so 1 of 8 gives " 12.5 %". A
// whole of 0 gives 0.0 instead of a division by zero.
std::string Percent(int64_t part, int64_t whole)
{
    const double share = whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%5.1f %%", share);
    return buffer;
}

// Fills text with spaces up to width, on the left by default so that numbers line up on the right.
// A text that is already wider comes back uncut.
std::string Padded(const std::string& text, size_t width, bool right = true)
{
    // Width in characters as a terminal shows them: a Chinese character takes two columns.
    size_t columns = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte of a UTF-8 character tells its length, and the loop jumps over the bytes
        // that follow it. "大幅增长 >10x" is 17 bytes long but counts as 4 * 2 + 5 = 13 columns, so a
        // width of 16 adds three spaces.
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        columns += length >= 3 ? 2 : 1;
        i += length;
    }
    const std::string pad(columns < width ? width - columns : 0, ' ');
    return right ? pad + text : text + pad;
}

// The value at share q (0 to 1) of the sorted values, by nearest rank.
int32_t Percentile(const std::vector<int32_t>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    // Adding 0.5 before the cut to a whole number rounds to the nearest index. With ten values, q
    // = 0.25 gives rank 2.25 and index 2, and q = 0.5 gives rank 4.5 and index 5.
    const double rank = q * static_cast<double>(sorted.size() - 1);
    return sorted[static_cast<size_t>(rank + 0.5)];
}

void PrintAssets(const BalanceBot::Results& results, std::ostream& out)
{
    // Sorted as a copy, because the results are const and finals keeps the order in which the
    // lives were played.
    std::vector<int32_t> sorted = results.finals;
    std::sort(sorted.begin(), sorted.end());
    // Summed as a double, since the total of many lives soon passes what 32 bits hold.
    double mean = 0;
    for (int32_t v : sorted)
        mean += static_cast<double>(v);
    mean = sorted.empty() ? 0 : mean / static_cast<double>(sorted.size());

    out << "final total assets:\n";
    const std::pair<const char*, double> marks[] = {{"min", 0.0}, {"p1", 0.01}, {"p10", 0.10}, {"p25", 0.25}, {"median", 0.50},
                                                    {"p75", 0.75}, {"p90", 0.90}, {"p99", 0.99}, {"max", 1.0}};
    for (const auto& [name, q] : marks)
        out << "  " << Padded(name, 7, false) << Padded(Grouped(Percentile(sorted, q)), 16) << "\n";
    out << "  " << Padded("mean", 7, false) << Padded(Grouped(static_cast<int64_t>(mean)), 16) << "\n";

    // Half-decade buckets: the assets of a life span from nothing to the 32-bit ceiling.
    std::vector<int64_t> edges = {0};
    // Yields the edges 0, 1000, 3000, 10000, 30000 and so on up to 3,000,000,000: 15 edges, so 14
    // ranges.
    for (int64_t decade = 1000; decade <= 1'000'000'000; decade *= 10) {
        edges.push_back(decade);
        edges.push_back(decade * 3);
    }
    // Pulls the last edge in to 2,147,483,648, one past the largest int32_t, so the last range
    // ends exactly where the assets can.
    edges.back() = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    std::vector<int64_t> counts(edges.size() - 1, 0);
    for (int32_t v : sorted) {
        // Finds the first edge above v; the range is the one just before it. For v = 3000 that
        // edge is 10000 at index 3, so b becomes 2, the range from 3000 to 9999. The clamp puts a
        // value below 0 into the first range instead of letting the index wrap around.
        size_t b = static_cast<size_t>(std::upper_bound(edges.begin(), edges.end(), int64_t{v}) - edges.begin());
        b = std::clamp<size_t>(b, 1, counts.size()) - 1;
        ++counts[b];
    }
    // Leaves out the empty ranges at both ends but keeps those in the middle, so gaps in the
    // distribution stay visible. With no finals at all the two bounds meet and no row is printed.
    size_t first = 0, last = counts.size();
    while (first < counts.size() && counts[first] == 0)
        ++first;
    while (last > first && counts[last - 1] == 0)
        --last;
    const int64_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    out << "histogram of the final total assets (lives per range):\n";
    for (size_t b = first; b < last; ++b) {
        const std::string range = Grouped(edges[b]) + " to " + (b + 2 == edges.size() ? std::string("2,147,483,647") : Grouped(edges[b + 1] - 1));
        // Scales the fullest range to 50 marks and rounds up, so a range with even one life shows
        // a mark: with most = 200, a count of 1 gives (50 + 199) / 200 = 1, while 0 gives 199 /
        // 200 = 0.
        const size_t bar = most > 0 ? static_cast<size_t>((counts[b] * 50 + most - 1) / most) : 0;
        out << "  " << Padded(range, 30) << "  " << Percent(counts[b], results.lives) << " " << std::string(bar, '#') << "\n";
    }
}

// Prints one row for each report age and a last row for the whole life. The counts are looked up
// by the verdict's enum value, so the order of the columns here does not depend on the order of
// the enum.
void PrintVerdicts(const BalanceBot::Results& results, std::ostream& out)
{
    // In the order of the report's thresholds, from the best ending to the worst.
    const std::pair<YearCycle::Verdict, const char*> columns[] = {
        {YearCycle::Verdict::BigGrowth, "大幅增长 >10x"},
        {YearCycle::Verdict::SmallGrowth, "小幅增长 >1x"},
        {YearCycle::Verdict::MildLoss, "有所亏损"},
        {YearCycle::Verdict::Ruin, "亏损严重 <0.1x"},
    };
    out << "ten-year verdicts (share of lives):\n  " << Padded("age", 10, false);
    for (const auto& column : columns)
        out << Padded(column.second, 16);
    out << "\n";
    for (const auto& [age, counts] : results.verdictsByAge) {
        const bool later = age == BalanceBot::Results::LATER_AGES;
        out << "  " << Padded(later ? "> " + std::to_string(BalanceBot::Results::LAST_AGE_ROW) : std::to_string(age), 10, false);
        // The share is of all lives played, not of those that got a report at this age, so a row
        // need not add up to 100 %.
        for (const auto& column : columns)
            out << Padded(Percent(counts[static_cast<size_t>(column.first)], results.lives), 16);
        out << "\n";
    }
    // One life can meet several verdicts over its reports, so this row may add up to more than 100
    // %.
    out << "  " << Padded("ever", 10, false);
    for (const auto& column : columns)
        out << Padded(Percent(results.livesReaching[static_cast<size_t>(column.first)], results.lives), 16);
    out << "\n";
}

void PrintTalents(const BalanceBot::Results& results, std::ostream& out)
{
    out << "talents gained (points over all lives; level after the last life):\n";
    // The names, descriptions, limits and both result arrays are read with the same index, so they
    // must list the talents in the same order.
    for (size_t k = 0; k < results.talentsGained.size(); ++k)
        out << "  " << SettingsKeys::TIANFU_NAMES[k] << " " << Padded(std::string(Dating::tianfuinfo[k]), 16, false) << Padded(Grouped(results.talentsGained[k]), 8)
            << " points, level " << results.talentLevels[k] << "/" << Dating::tianfulimit[k] << "\n";
}

} // namespace

void BotCommand::Print(const BalanceBot::Results& results, std::ostream& out)
{
    PrintAssets(results, out);
    PrintVerdicts(results, out);
    PrintTalents(results, out);
    out << "best result: " << Grouped(results.best) << " (a new best in " << Grouped(results.records) << " lives)\n";
    out << "lives lengthened: by the last offer " << Grouped(results.offersTaken) << ", by the rate-us reward " << Grouped(results.rateUsTaken)
        << "\n";
    out << "moves:";
    // Sorted by name in a copy, so two runs can be compared whatever order their moves first came
    // in. The comparison goes through string_view because comparing the bare pointers would order
    // them by address.
    auto moves = results.moves;
    std::sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return std::string_view(a.first) < b.first; });
    for (const auto& [move, count] : moves)
        out << " " << move << " " << Grouped(count) << ";";
    out << (results.moves.empty() ? " none\n" : "\n");
}

// Checks all the words before it touches the log, the settings or the random generator, so a bad
// command line changes nothing. An option given twice keeps its last value.
int BotCommand::Run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    int64_t lives = 0;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string strategyName = "plain";
    std::string dataDir, logFile;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(out);
            return 0;
        }
        // Every option but the help one takes a value, so a last word with nothing after it is
        // refused before its name is looked at: "--seed" alone needs a value, and "foo" alone is
        // unexpected.
        if (i + 1 >= argc) {
            err << "velto bot: " << (arg.starts_with("--") ? std::string(arg) + " needs a value" : "unexpected '" + std::string(arg) + "'") << "\n";
            Usage(err);
            return 2;
        }
        // Takes the next word as it is, even if it looks like an option: in "--lives --help" the
        // second word is read as the number and refused.
        const char* value = argv[++i];
        if (arg == "--lives") {
            if (!ParseWhole(value, lives) || lives < 1 || lives > MAX_LIVES) {
                err << "velto bot: --lives needs a whole number from 1 to " << MAX_LIVES << ", not '" << value << "'\n";
                return 2;
            }
        } else if (arg == "--seed") {
            if (!ParseWhole(value, seed)) {
                err << "velto bot: --seed needs a whole number, not '" << value << "'\n";
                return 2;
            }
            // A flag of its own, because 0 is a seed like any other and can't stand for "not
            // given".
            seedGiven = true;
        } else if (arg == "--strategy") {
            strategyName = value;
        } else if (arg == "--data-dir") {
            dataDir = value;
        } else if (arg == "--log") {
            logFile = value;
        } else {
            err << "velto bot: unknown option '" << arg << "'\n";
            Usage(err);
            return 2;
        }
    }
    // The accepted range starts at 1, so 0 here can only mean that --lives never came.
    if (lives == 0) {
        err << "velto bot: --lives N is needed\n";
        Usage(err);
        return 2;
    }
    const BotStrategy* strategy = BotStrategy::Find(strategyName);
    if (!strategy) {
        err << "velto bot: no strategy '" << strategyName << "'; there are:";
        for (const BotStrategy& s : BotStrategy::All())
            err << " " << s.name;
        err << "\n";
        return 2;
    }

    // The debug log (the market's lines) goes only to --log; errors are said and fail the run.
    Log::SetStderr(false);
    // Opened before the sink is added, so a failed open can return with no sink to take away.
    if (!logFile.empty() && !Log::OpenFile(logFile))
        return 2;
    // The sink holds a reference to this vector, so it has to be removed before Run returns; the
    // failed store below does that as well as the normal end.
    std::vector<std::string> errors;
    // Only the errors: with no --log, nobody keeps a debug line and the game builds none.
    const int errorSink = Log::AddSink([&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    }, LogLines::ErrorsOnly);

    // Both backends belong to Run and must outlive the lives played on them. Only a bare pointer
    // is installed, so the former backend has to be back in place before these are destroyed.
    MemorySettings memory;
    std::unique_ptr<SettingsStore> store;
    try {
        if (!dataDir.empty())
            store = std::make_unique<SettingsStore>(std::filesystem::path(dataDir) / "settings.db");
    } catch (const SettingsError& e) {
        err << "velto bot: " << e.what() << "\n";
        Log::RemoveSink(errorSink);
        return 2;
    }
    SettingsBackend* const before = Settings::Installed();
    Settings::Install(store ? static_cast<SettingsBackend*>(store.get()) : &memory);

    if (!seedGiven)
        seed = Random::FreshSeed();
    // The seed is set before the first life and printed even when it was drawn here, so the run
    // can be repeated with --seed. The profile it starts from must be the same too, since talents
    // carry over from life to life.
    Random::Seed(seed);
    out << "velto bot: " << Grouped(lives) << " lives, strategy " << strategy->name << ", seed " << seed << ", profile "
        << (store ? store->File().string() : std::string("in memory (starts empty)")) << "\n";

    BalanceBot bot(*strategy);
    BalanceBot::Results results;
    // Avoids regrowing the vector during the timed run. The cap limits the memory taken up front
    // to 40 MB; a longer run grows the vector as it goes.
    results.finals.reserve(static_cast<size_t>(std::min<int64_t>(lives, 10'000'000)));
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    // Logged errors are looked at between lives, so the life in which one came is still played to
    // its end.
    for (int64_t i = 0; i < lives && ok && errors.empty(); ++i)
        ok = bot.PlayLife(results);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Settings::Install(before);
    Log::RemoveSink(errorSink);
    Log::CloseFile();

    char speed[160];
    // A run too short for the clock to measure shows a speed of 0 instead of dividing by zero.
    const double perSecond = seconds > 0 ? static_cast<double>(results.years) / seconds : 0;
    std::snprintf(speed, sizeof speed, "%s years in %.2f s: %s simulated years per second on one core (goal at least %s)\n",
        Grouped(results.years).c_str(), seconds, Grouped(static_cast<int64_t>(perSecond)).c_str(),
        Grouped(static_cast<int64_t>(YEARS_PER_SECOND_GOAL)).c_str());
    out << speed;
    // Printed for a failed run too. A life that broke before its summary is in lives but has no
    // entry in finals.
    Print(results, out);

    // Comes before the logged errors, so when both happened only the broken invariant is named.
    if (!ok) {
        err << "velto bot: a rule's invariant broke in " << results.failure << "\n";
        return 1;
    }
    if (!errors.empty()) {
        err << "velto bot: the game logged " << errors.size() << " error(s); the first: " << errors.front() << "\n";
        return 1;
    }
    return 0;
}

} // namespace velto
