// Whole lives played by the velto executable itself, headless, from tests/scripts/whole-life.txt:
// the transcript must carry every year's market, the start text, the five ten-year reports and the
// summary, and a second life in the same data folder must show the first life's best.
#include "GameHarness.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::filesystem::path kScript = std::filesystem::path(VELTO_TEST_FIXTURES).parent_path() / "scripts" / "whole-life.txt";

const std::string kStartLine =
    "Canvas/StartInfo/Content\ttext=20岁时，家里人给了你10000创业资金，你开启了你的创业生涯！";
const std::string kReportLine =
    "Canvas/StartInfo/Content\ttext=十年过去了，你当前的资产：10000，已有所亏损，依旧是默默无闻的小虾米！";
const std::string kFirstSummaryLine =
    "Canvas/JieshuInfo/Content\ttext=你在Pellora的帮助下\\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路"
    "\\n70岁退休时资产为：<color=red>10000</color>\\n\\n恭喜你又创造了新的人生辉煌，成就了商业传奇！";
const std::string kSecondSummaryLine =
    "Canvas/JieshuInfo/Content\ttext=你在Pellora的帮助下\\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路"
    "\\n70岁退休时资产为：<color=red>10000</color>\\n厉界人生最高资产达：<color=red>10000</color>\\n\\n"
    "在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！";

struct LifeRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
};

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LifeRun PlayLife(const std::filesystem::path& dataDir)
{
    std::filesystem::path out = dataDir / "transcript.txt", err = dataDir / "errors.txt";
    std::string command = Quote(VELTO_BINARY) + " --headless --start-screen Main --seed 7 --data-dir " + Quote(dataDir) +
                          " --script " + Quote(kScript) + " > " + Quote(out) + " 2> " + Quote(err);
    LifeRun run;
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream text(ReadAll(out));
    for (std::string line; std::getline(text, line);)
        run.lines.push_back(line);
    run.errors = ReadAll(err);
    return run;
}

size_t CountOf(const LifeRun& run, const std::string& line)
{
    return static_cast<size_t>(std::count(run.lines.begin(), run.lines.end(), line));
}

// The market lines, grouped by year: each year draws its five goods one after the other.
std::vector<std::vector<std::string>> MarketYears(const LifeRun& run)
{
    std::vector<std::vector<std::string>> years;
    size_t drawn = 0;
    for (auto& line : run.lines) {
        if (line.rfind("huowu:", 0) != 0)
            continue;
        if (drawn++ % 5 == 0)
            years.emplace_back();
        years.back().push_back(line);
    }
    return years;
}

void ExpectWholeLife(const LifeRun& run, const std::string& summaryLine)
{
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "screen Main");

    auto years = MarketYears(run);
    EXPECT_EQ(years.size(), 51u) << "one market for each age from 20 to 70";
    for (auto& year : years) {
        ASSERT_EQ(year.size(), 5u);
        std::set<std::string> goods;
        for (auto& line : year)
            goods.insert(line.substr(0, line.find(' ')));
        EXPECT_EQ(goods.size(), 5u) << "five different goods a year";
    }

    EXPECT_EQ(CountOf(run, kStartLine), 1u);
    EXPECT_EQ(CountOf(run, kReportLine), 5u) << "the reports at 30, 40, 50, 60 and 70";
    EXPECT_EQ(CountOf(run, summaryLine), 1u);
    EXPECT_EQ(CountOf(run, "sound ClickAudio"), 3u) << "the start text, the offer and the rate-us prompt";
}

} // namespace

TEST(WholeLife, TwoLivesInOneDataFolderShowTheMarketReportsSummaryAndBest)
{
    std::filesystem::path dataDir = MakeGameTempDir("velto-life");
    LifeRun first = PlayLife(dataDir);
    ExpectWholeLife(first, kFirstSummaryLine);

    LifeRun second = PlayLife(dataDir);
    ExpectWholeLife(second, kSecondSummaryLine);
    EXPECT_EQ(MarketYears(second), MarketYears(first)) << "the same seed draws the same markets";

    {
        SettingsStore store(dataDir / "settings.db");
        EXPECT_EQ(store.GetInt("score"), 10000);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
