// The splash screen's start-up switch against a real velto-switch on loopback over HTTPS: which
// answers are accepted and where they lead, which are retried a second later and which end an
// endpoint's attempts, the 5-second failure text, and a certificate that is not trusted.
#include "support/Harness.h"
#include "platform/scene/Content.h"
#include "support/SwitchServer.h"

#include "launch/Config.h"
#include "model/Constant.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Scene.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Clock.h"
#include "platform/services/PlatformInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

using namespace velto;
using namespace velto::test;

namespace {

const std::string kWellFormed = R"({"errorCode":0,"isReal":0,"count":3,"url":"","productId":"com.qarn.velto.money68"})";

class SplashSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        *Config::IS_REAL = 0;
        *Config::OPEN_COUNT = 0;
        Config::OPEN_URL->clear();
        *Config::PRODUCT_ID = std::string(Constant::PRODUCT_LIST_ITEM[1]);
        mConfigFile = mConfigDir / "switch.json";
    }
    void TearDown() override
    {
        PlatformInfo::OverrideIdentity(std::nullopt);
        AppConfig::Load(AppConfig::DefaultFile(Content::Dir()), "");
    }

    // Points both endpoints somewhere and trusts the test certificate (or another CA bundle).
    void Endpoints(const std::string& url1, const std::string& url2, const std::filesystem::path& ca = TestCertificate::Get().cert)
    {
        nlohmann::json over = {{"switchUrl1", url1}, {"switchUrl2", url2}, {"switchCaBundle", ca.string()}};
        std::ofstream(mConfigFile) << over.dump();
        AppConfig::Load(AppConfig::DefaultFile(Content::Dir()), mConfigFile);
    }

    // Opens the splash screen and runs frames for the given seconds of game time, stopping early
    // once another screen has been loaded: every frame, or (mAsWindow) only the frames that are
    // due, as the window runs them. Returns the frames run.
    int Run(Harness& h, double seconds)
    {
        if (h.runtime->GetScene().ScreenName().empty())
            h.Open("Splash");
        if (mAsWindow)
            return h.RunAsWindow(seconds, [&] { return h.runtime->GetScene().ScreenName() != "Splash"; });
        int frames = 0;
        for (; frames < static_cast<int>(seconds * 60) && h.runtime->GetScene().ScreenName() == "Splash"; ++frames)
            h.Frames(1);
        return frames;
    }

    static Config* Switch(Harness& h)
    {
        Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
        return canvas ? canvas->GetComponent<Config>() : nullptr;
    }
    static size_t Count(const Harness& h, const std::string& line)
    {
        return static_cast<size_t>(std::count(h.log.begin(), h.log.end(), line));
    }
    static bool FailureTextDrawn()
    {
        for (auto& label : Gui::Labels())
            if (label.text == Config::NETWORK_FAILURE_TEXT)
                return true;
        return false;
    }

    TempDir mConfigDir {"velto-config"};
    std::filesystem::path mConfigFile;
    bool mAsWindow = false;
};

} // namespace

TEST_F(SplashSwitch, AnAcceptedAnswerLeadsToTheStartScreenUnlessIsRealIsOneOrTwo)
{
    struct Case {
        std::string answer;
        std::string screen;   // where the game is after 2 seconds
        int64_t isReal;
        std::string productId;
    };
    const std::string money30 = "com.qarn.velto.money30";
    const Case cases[] = {
        {kWellFormed, "Launcher", 0, "com.qarn.velto.money68"},
        {R"({"errorCode":0,"isReal":0,"count":3,"url":""})", "Launcher", 0, money30},
        {R"({"errorCode":0,"isReal":3,"count":0,"url":null,"extra":[1,2]})", "Launcher", 3, money30},
        {R"({"errorCode":0,"isReal":-1,"count":0,"url":"https://example.invalid/x","productId":null})", "Launcher", -1, ""},
        {R"({"errorCode":0,"isReal":1,"count":0,"url":""})", "Splash", 1, money30},
        {R"({"errorCode":0,"isReal":2,"count":0,"url":""})", "Splash", 2, money30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        SwitchServer server(c.answer);
        Endpoints(server.Url(), server.Url("localhost"));
        Harness h {Harness::Game()};
        Run(h, 2);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), c.screen);
        EXPECT_EQ(*Config::IS_REAL, c.isReal);
        EXPECT_EQ(*Config::PRODUCT_ID, c.productId);
        EXPECT_EQ(Count(h, "GetSplash"), 2u) << "one attempt per endpoint, none retried";
        EXPECT_TRUE(server.Logged("GET /velto.php?bundleid=com.velto.game&build=1 200"))
            << server.RequestLog();
        if (c.screen == "Splash") {
            ASSERT_TRUE(Switch(h));
            EXPECT_TRUE(Switch(h)->_isSpashed);
            Run(h, 4);
            EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash") << "nothing leaves the splash screen";
        }
    }
}

TEST_F(SplashSwitch, AFailedAttemptIsRetriedASecondLaterAndItsAnswerIsNotApplied)
{
    struct Case {
        std::vector<std::string> flags;
        std::string error; // the log line of each failed attempt
    };
    const Case cases[] = {
        {{"--error-code", "5"}, "GetSplash Error errorCode is 5"},
        {{"--array"}, "GetSplash Error Resp is null"},
        // The whole body is the answer: a NUL byte does not end it, and what follows is no JSON.
        {{"--nul-tail"}, "GetSplash Error Resp is null"},
        {{"--malformed"}, "GetSplash Error Resp is null"},
        {{"--status", "500"}, "GetSplash Error HTTP 500"},
        {{"--status", "302"}, "GetSplash Error HTTP 302 (a redirect, which is not followed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        SetUp();
        SwitchServer server(R"({"errorCode":0,"isReal":7,"count":4,"url":"u"})", c.flags);
        Endpoints(server.Url(), UnreachableSwitchUrl());
        Harness h(Harness::Game());
        h.Open("Splash");
        auto runUntilFailures = [&](size_t n) {
            for (int i = 0; i < 5 * 60 && Count(h, c.error) < n; ++i)
                h.Frames(1);
            return Clock::GameTime();
        };
        const double first = runUntilFailures(1);
        ASSERT_EQ(Count(h, c.error), 1u);
        const double second = runUntilFailures(2);
        ASSERT_EQ(Count(h, c.error), 2u) << "the retry fails the same way";
        EXPECT_GE(second - first, 1.0) << "a new attempt a second after the failure";
        EXPECT_LT(second - first, 2.0);
        EXPECT_EQ(*Config::IS_REAL, 0) << "a failed answer's isReal is not applied";
        EXPECT_EQ(*Config::OPEN_COUNT, 0);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");
    }
}

TEST_F(SplashSwitch, AMalformedAnswerEndsTheEndpointsAttemptsAndTheFailureTextStays)
{
    const std::string answers[] = {
        R"({"errorCode":0,"isReal":1.0,"count":3,"url":""})",
        R"({"errorCode":0,"isReal":"0","count":3,"url":""})",
        R"({"errorCode":0,"isReal":0,"url":""})",
        R"({"errorCode":0,"isReal":0,"count":3,"url":5})",
        R"({"errorCode":1e0,"isReal":0,"count":3,"url":""})",
        R"({"isReal":0,"count":3,"url":""})",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        SetUp();
        SwitchServer server(answer);
        Endpoints(server.Url(), server.Url("localhost"));
        Harness h {Harness::Game()};
        Run(h, 6);
        EXPECT_EQ(Count(h, "GetSplash"), 2u) << "neither endpoint is asked again";
        EXPECT_EQ(h.LogWith("GetSplash Error").size(), 0u);
        ASSERT_TRUE(Switch(h));
        EXPECT_FALSE(Switch(h)->_isSpashed);
        EXPECT_TRUE(Switch(h)->isTimeout);
        EXPECT_TRUE(FailureTextDrawn());
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");
    }
}

TEST_F(SplashSwitch, TheFirstAcceptedAnswerWinsAndLaterAttemptsEndAtTheLock)
{
    // Both endpoints answer; the second later. isReal 1 keeps the splash screen, so the late
    // attempt's end can be seen.
    SwitchServer fast(R"({"errorCode":0,"isReal":1,"count":1,"url":"first"})");
    SwitchServer slow(R"({"errorCode":0,"isReal":0,"count":2,"url":"second"})", {"--delay", "1"});
    Endpoints(fast.Url(), slow.Url());
    Harness h {Harness::Game()};
    Run(h, 2.5);
    EXPECT_EQ(*Config::OPEN_URL, "first");
    EXPECT_EQ(*Config::OPEN_COUNT, 1);
    EXPECT_EQ(Count(h, "Already Get The Point return"), 1u);
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");

    // The first endpoint unreachable: the second's answer is accepted, and the first endpoint's
    // next attempt ends at the lock.
    SetUp();
    SwitchServer only(R"({"errorCode":0,"isReal":2,"count":9,"url":""})");
    Endpoints(UnreachableSwitchUrl(), only.Url());
    Harness h2 {Harness::Game()};
    Run(h2, 2.5);
    EXPECT_EQ(*Config::OPEN_COUNT, 9);
    EXPECT_GE(h2.LogWith("GetSplash Error ").size(), 1u);
    EXPECT_EQ(Count(h2, "Already Get The Point return"), 1u);
}

TEST_F(SplashSwitch, AnUntrustedCertificateIsAnAttemptErrorAndNeverAccepted)
{
    SwitchServer server(kWellFormed, {}, TestCertificate::Get("stranger"));
    const std::filesystem::path trustStores[] = {TestCertificate::Get().cert, ""};
    for (const auto& ca : trustStores) {
        SCOPED_TRACE(ca.string());
        SetUp();
        Endpoints(server.Url(), server.Url("localhost"), ca);
        Harness h {Harness::Game()};
        Run(h, 6);
        EXPECT_GE(h.LogWith("GetSplash Error ").size(), 8u) << "both endpoints retried every second";
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");
        EXPECT_EQ(*Config::PRODUCT_ID, "com.qarn.velto.money30");
        EXPECT_TRUE(FailureTextDrawn());
    }
}

TEST_F(SplashSwitch, ALateAnswerStillLeadsOnAfterTheFailureText)
{
    // The switch holds its answer until the test lets it go, after the fifth second of the game's
    // time: a slow machine cannot make it arrive early.
    TempDir gate("velto-gate");
    SwitchServer server(kWellFormed, {"--hold", (gate / "answer").string()});
    Endpoints(server.Url(), server.Url("localhost"));
    Harness h {Harness::Game()};
    Run(h, 4.9);
    EXPECT_FALSE(FailureTextDrawn());
    Run(h, 0.2);
    EXPECT_TRUE(FailureTextDrawn()) << "drawn from the fifth second";
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");
    Run(h, 2);
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash") << "still waiting at the seventh second";
    std::ofstream(gate / "answer") << "go";
    Run(h, 4);
    EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher");
    EXPECT_EQ(Count(h, "GetSplash"), 2u) << "the slow answers were waited for, not retried";
}

// The window runs a frame only when one is due: between the attempts, the retries a second apart
// and the failure text's fifth second it sleeps, and the switch is met as in a frame-by-frame run.
TEST_F(SplashSwitch, TheWindowSleepsBetweenAttemptsAndMeetsTheSwitchAlike)
{
    mAsWindow = true;
    {
        SwitchServer failing(kWellFormed, {"--error-code", "5"});
        Endpoints(failing.Url(), UnreachableSwitchUrl());
        Harness h {Harness::Game()};
        const int frames = Run(h, 6);
        EXPECT_LT(frames, 60) << "a frame only when one is due (360 in six seconds otherwise)";
        const size_t failures = Count(h, "GetSplash Error errorCode is 5");
        EXPECT_GE(failures, 5u) << "an attempt a second";
        EXPECT_LE(failures, 7u);
        EXPECT_TRUE(FailureTextDrawn());
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Splash");
    }
    {
        SetUp();
        SwitchServer server(kWellFormed);
        Endpoints(server.Url(), server.Url("localhost"));
        Harness h {Harness::Game()};
        Run(h, 2);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher");
    }
    {
        SetUp();
        TempDir gate("velto-gate");
        SwitchServer held(kWellFormed, {"--hold", (gate / "answer").string()});
        Endpoints(held.Url(), held.Url("localhost"));
        Harness h {Harness::Game()};
        const int waiting = Run(h, 1);
        EXPECT_LE(waiting, 3) << "no frames while the answers are awaited";
        std::ofstream(gate / "answer") << "go";
        Run(h, 3);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher") << "the answer woke the window";
        EXPECT_EQ(Count(h, "GetSplash"), 2u);
    }
}

TEST_F(SplashSwitch, OnIosTheSwitchWritesNoLogLines)
{
    PlatformInfo::OverrideIdentity(PlatformId::Ios);
    SwitchServer server(R"({"errorCode":5})");
    Endpoints(server.Url(), UnreachableSwitchUrl());
    Harness h {Harness::Game()};
    Run(h, 2.5);
    EXPECT_EQ(h.LogWith("GetSplash").size(), 0u);
    EXPECT_TRUE(server.Logged("GET /velto.php")) << "the attempts are made all the same";
}

TEST_F(SplashSwitch, ARelativeCaBundleIsTheCertificateKeptInTheDataFolder)
{
    // What ./play does: the certificate kept as switch/cert.pem in the data folder, trusted through
    // the default relative path; without the file every attempt fails.
    SwitchServer server(kWellFormed);
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "certificate kept" : "no certificate");
        SetUp();
        Endpoints(server.Url(), server.Url("localhost"), "switch/cert.pem");
        Harness h(Harness::Game());
        if (kept) {
            std::filesystem::create_directories(h.dataDir / "switch");
            std::filesystem::copy_file(TestCertificate::Get().cert, h.dataDir / "switch" / "cert.pem");
        }
        Run(h, 2);
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), kept ? "Launcher" : "Splash");
        EXPECT_EQ(h.LogWith("GetSplash Error ").empty(), kept);
    }
}
