// The end-of-life offers on the game screen, pressed as a player would: five more years for an ad
// or 5 diamonds, declined, the rate-us prompt with its rate and decline controls, and the
// time away that earns the reward (on the virtual wall clock).
#include "support/Harness.h"
#include "platform/scene/Content.h"

#include "game/LifeExtension.h"
#include "launch/AdManager.h"
#include "model/SettingsKeys.h"
#include "platform/services/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
using namespace velto::test;

namespace {

int32_t Age(Harness& h) { return std::stoi(h.Label("AgeInfo/Image/CurrentAge")); }

// Plays to the last age of 70 and runs the step once more: the offer is shown.
void PlayToTheOffer(Harness& h)
{
    ASSERT_EQ(h.PlayTo(70), "");
    ASSERT_EQ(h.Step(), "");
    ASSERT_TRUE(h.Visible("GuanggaoInfo"));
    h.ClearRecords();
}

const std::string kThanks = "感谢您的好评，您已永久增加2年的创业时间";
const std::string kNoDiamonds = "钻石不足，请充值后尝试！";

} // namespace

TEST(LifeExtension, TheLastOfferAddsFiveYearsForAnAdOrFiveDiamonds)
{
    struct Case {
        const char* handler;
        int32_t diamonds;
        std::string totalAge;    // after the choice
        std::string next;        // the panel that follows
        int32_t diamondsStored;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        // The ad's years are granted at once, whether or not an ad is ever shown.
        {"guanggaoOK1", 0, "/75", "HangqingInfo", 0, {}},
        {"guanggaoOK2", 5, "/75", "HangqingInfo", 0, {}},
        {"guanggaoOK2", 12, "/75", "HangqingInfo", 7, {}},
        {"guanggaoOK2", 4, "/70", "HaopingInfo", 4, {"ClickAudio", "ClickAudio"}},
        {"guanggaoClose", 50, "/70", "HaopingInfo", 50, {"ClickAudio"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler << " with " << c.diamonds << " diamonds");
        Harness h(Harness::Game(7));
        h.Set(SettingsKeys::ZHUANSHI_NUM, c.diamonds);
        h.Open();
        PlayToTheOffer(h);
        ASSERT_EQ(h.Press(c.handler), "");
        EXPECT_FALSE(h.Visible("GuanggaoInfo"));
        EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), c.totalAge);
        EXPECT_TRUE(h.Visible(c.next));
        EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), c.diamondsStored);
        EXPECT_EQ(h.sounds, c.sounds);
        EXPECT_EQ(h.Visible("DialogInfo"), c.diamonds < 5 && std::string(c.handler) == "guanggaoOK2");
        if (h.Visible("DialogInfo")) {
            EXPECT_EQ(h.Label("DialogInfo/Content"), kNoDiamonds);
        }
        if (c.totalAge == "/75") {
            EXPECT_EQ(Age(h), 71) << "a normal year follows at once";
            // Five more years, then the rate-us prompt: the offer is shown once in a life.
            ASSERT_EQ(h.PlayTo(75), "");
            ASSERT_EQ(h.Step(), "");
            EXPECT_FALSE(h.Visible("GuanggaoInfo"));
            EXPECT_TRUE(h.Visible("HaopingInfo"));
        }
    }
}

TEST(LifeExtension, TheAdOfferAsksTheScreensAdShower)
{
    Harness h(Harness::Game(7));
    h.Open();
    PlayToTheOffer(h);
    ASSERT_FALSE(AdManager::Instance().isNeedShow);
    ASSERT_EQ(h.Press("guanggaoOK1"), "");
    EXPECT_TRUE(AdManager::Instance().isNeedShow) << "requested; without prepared ads it waits for one";
}

TEST(LifeExtension, TheRateUsRewardIsEarnedByFiveWholeSecondsAway)
{
    struct Case {
        int leaveAtSecond;  // the second of the minute when the game goes to the background
        double away;        // seconds until it comes back
        bool rewarded;
    };
    const Case cases[] = {
        {10, 3, false}, {10, 10, true}, {20, 5.01, true}, {20, 4.9, false},
        // Away across the turn of a minute: 58 + 7 is 5 seconds into the next minute.
        {58, 7, true}, {57, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "leaving at second " << c.leaveAtSecond << " for " << c.away << " s");
        Harness h(Harness::Game(7));
        h.Open();
        PlayToTheOffer(h);
        ASSERT_EQ(h.Press("guanggaoClose"), "");
        ASSERT_TRUE(h.Visible("HaopingInfo"));
        ASSERT_EQ(h.Press("haopingInfoJump"), "");
        EXPECT_TRUE(h.Visible("HaopingInfo")) << "the rate button opens nothing itself";
        // Wind the wall clock to the second the player leaves at (the pause takes one frame).
        const double now = Clock::WallNow() + 1.0 / 60;
        const double toLeave = std::fmod(c.leaveAtSecond - std::floor(now) + 120.0, 60.0) + (std::floor(now) - now) + 0.001;
        ASSERT_EQ(h.Run("clock " + std::to_string(toLeave)), "");
        h.ClearRecords();
        ASSERT_EQ(h.Run("pause\nclock " + std::to_string(c.away - 1.0 / 60) + "\nresume"), "");
        const auto lines = h.LogWith("[LogUtils]OnApplicationPause ");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "[LogUtils]OnApplicationPause paused True");
        EXPECT_EQ(lines[1], "[LogUtils]OnApplicationPause second " + std::to_string(c.leaveAtSecond));
        EXPECT_EQ(lines[2], "[LogUtils]OnApplicationPause paused False");
        EXPECT_FALSE(h.Visible("HaopingInfo"));
        if (c.rewarded) {
            EXPECT_TRUE(h.Visible("DialogInfo"));
            EXPECT_EQ(h.Label("DialogInfo/Content"), kThanks);
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/72");
            EXPECT_EQ(Age(h), 71) << "a normal year follows";
            EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 1);
            // Every later life is two years longer.
            h.Reload("Main");
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/72");
        } else {
            EXPECT_TRUE(h.Visible("JieshuInfo"));
            EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
            EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/70");
        }
    }
}

TEST(LifeExtension, AwayWithoutTheRateButtonOrDecliningGrantsNothing)
{
    Harness h(Harness::Game(7));
    h.Open();
    PlayToTheOffer(h);
    ASSERT_EQ(h.Press("guanggaoClose"), "");
    ASSERT_EQ(h.Run("pause\nclock 60\nresume"), "");
    EXPECT_EQ(h.LogWith("[LogUtils]OnApplicationPause ").size(), 4u) << "only the two lines each way";
    EXPECT_TRUE(h.Visible("HaopingInfo"));
    EXPECT_FALSE(h.Visible("DialogInfo"));

    // The decline control goes on to the summary; a later trip away changes nothing.
    ASSERT_EQ(h.Press("haopingInfoClose"), "");
    EXPECT_FALSE(h.Visible("HaopingInfo"));
    EXPECT_TRUE(h.Visible("JieshuInfo"));
    ASSERT_EQ(h.Run("pause\nclock 60\nresume"), "");
    EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/70");

    // The summary's close button leaves for the start screen.
    ASSERT_EQ(h.Press("jieshuInfoClose"), "");
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher");
}

TEST(LifeExtension, AwayTimeIsMeasuredInWholeSeconds)
{
    struct Case {
        double left, back;
        bool earned;
    };
    const Case cases[] = {{58.0, 65.0, true}, {59.9, 64.9, true}, {59.9, 64.8, false}, {0, 4.999, false}, {10, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LifeExtension::RateUsEarned(c.left, c.back), c.earned) << c.left << " → " << c.back;
    EXPECT_EQ(LifeExtension::SecondOfMinute(1767225658.7), 58);
    EXPECT_EQ(LifeExtension::SecondOfMinute(1767225665.0), 5);
}

TEST(LifeExtension, KeysTakeTheFreeChoiceAndNeverTheReward)
{
    // Enter is the offer's OK: the ad, which costs nothing; Escape declines. On the rate-us prompt
    // Enter presses 去好评, which grants nothing by itself (the reward is earned only by time away
    // after it), and Escape declines.
    struct Case {
        const char* key;
        std::string totalAge;
        int32_t diamonds;
    };
    const Case cases[] = {{"Enter", "/75", 9}, {"Escape", "/70", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Harness h(Harness::Game(7));
        h.Set(SettingsKeys::ZHUANSHI_NUM, 9);
        h.Open();
        PlayToTheOffer(h);
        ASSERT_EQ(h.Run(std::string("key ") + c.key), "");
        EXPECT_FALSE(h.Visible("GuanggaoInfo"));
        EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), c.totalAge);
        EXPECT_EQ(h.Get(SettingsKeys::ZHUANSHI_NUM), c.diamonds);
    }
    Harness h(Harness::Game(7));
    h.Open();
    PlayToTheOffer(h);
    ASSERT_EQ(h.Press("guanggaoClose"), "");
    ASSERT_TRUE(h.Visible("HaopingInfo"));
    ASSERT_EQ(h.Run("key Enter"), "");
    EXPECT_TRUE(h.Visible("HaopingInfo")) << "the rate button opens nothing itself";
    EXPECT_FALSE(h.Visible("DialogInfo"));
    EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
    ASSERT_EQ(h.Run("key Escape"), "");
    EXPECT_TRUE(h.Visible("JieshuInfo"));
    EXPECT_EQ(h.Get(SettingsKeys::HAOPING_FLAG), 0);
    // Escape closes the summary as its close button does: back to the start screen.
    ASSERT_EQ(h.Run("key Escape"), "");
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher");
}
