// Whole lives played by the velto executable itself, headless, from tests/scripts/whole-life.txt.
// The transcript of each is compared with the one committed beside the script (the first life, and a
// second life in the same data folder, which shows the first life's best). When the game changes
// what a life prints, look at the difference and refresh them with VELTO_UPDATE_GOLDEN=1.
#include "support/Harness.h"
#include "support/TempDir.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(VELTO_TESTS_DIR) / "scripts";

ProcessResult PlayLife(const TempDir& data)
{
    return RunVelto("--headless --start-screen Main --seed 7 " + data.DataDirArg() + " --script '" +
        (kScripts / "whole-life.txt").string() + "'");
}

// The transcript equals the golden file; with VELTO_UPDATE_GOLDEN=1 the golden file becomes it.
void ExpectGolden(const std::string& transcript, const std::string& goldenName)
{
    auto golden = kScripts / goldenName;
    if (const char* update = std::getenv("VELTO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << transcript;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; make it with VELTO_UPDATE_GOLDEN=1";
    EXPECT_EQ(transcript, ReadFile(golden)) << "the transcript differs from " << golden
                                           << "; if the game changed on purpose, refresh it with VELTO_UPDATE_GOLDEN=1";
}

// What every life's transcript must hold whatever the golden file says: a market for each age from
// 20 to 70, of five different goods.
void ExpectFiftyOneMarkets(const std::string& transcript)
{
    std::istringstream lines(transcript);
    std::vector<std::set<std::string>> years;
    size_t drawn = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("huowu:", 0) != 0)
            continue;
        if (drawn++ % 5 == 0)
            years.emplace_back();
        years.back().insert(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(years.size(), 51u);
    for (auto& goods : years)
        EXPECT_EQ(goods.size(), 5u) << "five different goods a year";
}

} // namespace

TEST(WholeLife, TwoLivesInOneDataFolderPrintTheirGoldenTranscripts)
{
    TempDir data("velto-life");
    ProcessResult first = PlayLife(data);
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.err, "");
    ExpectGolden(first.out, "whole-life.transcript");
    ExpectFiftyOneMarkets(first.out);

    ProcessResult second = PlayLife(data);
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.err, "");
    ExpectGolden(second.out, "whole-life.second.transcript");
    ExpectFiftyOneMarkets(second.out);

    SettingsStore store(data / "settings.db");
    EXPECT_EQ(store.GetInt("score"), 10000);
}
