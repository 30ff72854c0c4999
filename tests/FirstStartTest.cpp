// A first start played by the velto executable itself, headless, against a real velto-switch on
// loopback over HTTPS: from the splash screen through the start screen, the introduction, a whole
// life with the ad offer and the rate-us reward, to the summary and the start screen again
// (tests/scripts/first-start.txt). What the life leaves behind is in the settings store.
#include "support/RunVelto.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("huowu:", 0) != 0 && line.rfind("sound ", 0) != 0 && line.rfind("HandleAdLoaded", 0) != 0)
            out.push_back(line);
    return out;
}

} // namespace

TEST(FirstStart, FromTheSplashScreenThroughALifeBackToTheStartScreen)
{
    SwitchServer server(R"({"errorCode":0,"isReal":0,"count":0,"url":"","productId":"com.qarn.velto.money30"})");
    TempDir dir {"velto-first-start"};
    ProcessResult run = PlayScriptAgainst(server, dir, "first-start.txt");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The screens in the order a player meets them, and what happened on the way.
    std::vector<std::string> screens;
    for (auto& line : Lines(run.out))
        if (line.rfind("screen ", 0) == 0)
            screens.push_back(line);
    EXPECT_EQ(screens, (std::vector<std::string> {"screen Splash", "screen Launcher", "screen Main", "screen Launcher"}));
    EXPECT_NE(run.out.find("\nhouse ad shown: velto-house-interstitial-0 #0\n"), std::string::npos) << run.out;
    EXPECT_TRUE(server.Logged("GET /velto.php?bundleid=com.velto.game&build=1 200")) << server.RequestLog();

    SettingsStore store(dir / "settings.db");
    EXPECT_EQ(store.GetInt("version"), 1) << "the introduction has been seen";
    EXPECT_EQ(store.GetInt("zhuanshiNum"), 5);
    EXPECT_EQ(store.GetInt("cangkuNum"), 1);
    EXPECT_EQ(store.GetInt("haopingFlag"), 1);
    EXPECT_EQ(store.GetInt("score"), 10000);
}
