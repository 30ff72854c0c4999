// Nine years of trading played by the velto executable itself, headless, from
// tests/scripts/trading-life.txt: the script checks every label it reads on the way; the transcript
// must carry the refusals' log lines, the close sounds and the picker's lines in the order played.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

const std::filesystem::path kScript = std::filesystem::path(VELTO_TESTS_DIR) / "scripts" / "trading-life.txt";

// What the player's trades leave in the transcript, besides the markets and the dumped screen.
const std::vector<std::string> kTradeLines = {
    "screen Main",
    "sound ClickAudio",                        // the start text
    "Buy too expensive",                       // bitcoin
    "sound CloseAudio",                        // gold ore bought
    "sound CloseAudio",                        // chickens bought
    "[LogUtils]Stock not enough money",        // 313 buys no lot
    "sound CloseAudio",                        // gold ore sold
    "sound CloseAudio",                        // chickens sold
    "[LogUtils]Stock CurCount 28 MaxCount 56", // the picker opens
    "sound CloseAudio",                        // 28 lots bought
    "sound CloseAudio",                        // 100 pairs of socks bought
    "Buy Store is full",                       // the warehouse is full
    "sound CloseAudio",                        // the socks sold
    "sound CloseAudio",                        // capacity bought
    "sound CloseAudio",                        // socks
    "sound CloseAudio",                        // chickens
    "sound CloseAudio",                        // umbrellas
    "sound CloseAudio",                        // gold ore
    "sound CloseAudio",                        // smartphones
    "Buy Store is full",                       // a sixth kind
    "sound CloseAudio",                        // the smartphone dialog cancelled
    "[LogUtils]Stock CurCount 14 MaxCount 28",
    "sound CloseAudio",                        // 14 lots sold
    "[LogUtils]Stock CurCount 7 MaxCount 14",
    "[LogUtils]OnValueChange 1 count 14",
    "sound CloseAudio",                        // the rest sold
};

} // namespace

TEST(TradingLife, PlaysThroughTheRealButtonsWithTheExactTexts)
{
    TempDir data("velto-trading");
    ProcessResult run = RunVelto("--headless --start-screen Main --seed 7 " + data.DataDirArg() + " --script '" + kScript.string() + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::vector<std::string> trades, holdings;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Canvas", 0) == 0) { // the dumped screen
            if (line.find("/mStoreRoot/StoreListItem[") != std::string::npos && line.find("/mName\t") != std::string::npos)
                holdings.push_back(line.substr(line.find("text=") + 5));
        } else if (line.rfind("huowu:", 0) != 0) {
            trades.push_back(line);
        }
    }
    EXPECT_EQ(trades, kTradeLines);
    EXPECT_EQ(holdings, (std::vector<std::string> {"袜子", "土鸡", "雨伞", "金矿石", "智能机"})) << "five kinds at the end";
}
