// The whole road a player takes, played by the velto executable itself, headless, against a real
// velto-switch on loopback over HTTPS (tests/scripts/full-playthrough.txt): the splash screen, the
// start screen, the introduction, a life with trades, stocks, lifestyle and a date, the last offer
// for an ad, the rate-us reward, the summary, the start screen again, and a second life whose
// summary shows the first life's best. The script checks every figure on the way; this test checks
// the road itself and what the two lives leave in the settings store.
#include "support/RunVelto.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

TEST(FullPlaythrough, FromTheSplashScreenToTheSecondLife)
{
    SwitchServer server(R"({"errorCode":0,"isReal":0,"count":0,"url":"","productId":"com.qarn.velto.money30"})");
    TempDir dir {"velto-full-playthrough"};
    ProcessResult run = PlayScriptAgainst(server, dir, "full-playthrough.txt");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The screens in the order the player meets them: two lives, each back to the start screen.
    std::vector<std::string> screens;
    int closes = 0, ads = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screen ", 0) == 0)
            screens.push_back(line);
        closes += line == "sound CloseAudio";
        ads += line.rfind("house ad shown: ", 0) == 0;
    }
    EXPECT_EQ(screens, (std::vector<std::string> {"screen Splash", "screen Launcher", "screen Main", "screen Launcher", "screen Main",
                           "screen Launcher"}));
    EXPECT_EQ(ads, 1) << "the ad of the last offer";
    EXPECT_EQ(closes, 5) << "two goods bought, one sold, a stock bought and sold: each dialog closes with its sound";
    EXPECT_TRUE(server.Logged("GET /velto.php?bundleid=com.velto.game&build=1 200")) << server.RequestLog();

    // What outlives the two lives.
    SettingsStore store(dir / "settings.db");
    EXPECT_EQ(store.GetInt("version"), 1) << "the introduction has been seen";
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 5);
    EXPECT_EQ(store.GetInt("cangkuNum"), 1);
    EXPECT_EQ(store.GetInt("haopingFlag"), 1);
    EXPECT_EQ(store.GetInt("score"), 25673) << "the first life's total, which the second did not beat";
}
