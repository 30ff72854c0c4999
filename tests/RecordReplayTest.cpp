// A session recorded as a script and played again: a window session driven by real SDL events
// (mouse, fingers, keys, the window going to the background and back, the real wall clock moving
// on, the start-up switch's answer from a real velto-switch) is written down as it runs, and the
// velto executable replays the script headless to the very transcript the session printed. The
// replay's own commands (start, event, answer) and their errors.
#include "support/Harness.h"
#include "support/SdlEvents.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/automation/SessionRecorder.h"
#include "platform/automation/Transcript.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/AppConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <functional>
#include <sstream>
#include <string>

using namespace velto;
using namespace velto::test;

namespace {

// A window session as the recorded window runs one: a frame when one is due, each as long as the
// real time that passed in whole frames (SessionRecorder::FrameLength), the recorder around each,
// and a real wall clock that runs with the real time.
struct RecordedWindow {
    Harness h;
    std::string printed, script;
    Transcript transcript;
    SessionRecorder recorder;
    double wall = 1798000000.25; // a day in 2026, a quarter past a second

    explicit RecordedWindow(Harness::Options options)
        : h(options), transcript(*h.runtime, printed), recorder(*h.runtime, script, "in a test window")
    {
    }
    void Begin(const std::string& screen)
    {
        recorder.Begin(screen, wall);
        h.runtime->StartScreen(screen);
    }
    // A frame that begins real seconds after the last one began.
    void Frame(double real)
    {
        wall += real;
        const double length = recorder.FrameLength(real);
        recorder.BeforeFrame(wall, length);
        h.runtime->Frame(length);
        recorder.AfterFrame();
    }
    // Frames at a display's uneven pace, now and then one that comes early (no game time passes in
    // it) and a long one after the window has rested.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame(++mFrames % 23 == 0 ? 0.004 : mFrames % 37 == 0 ? 0.75 : (mFrames % 2 ? 0.0161 : 0.0172));
    }
    int mFrames = 0;
    // Runs frames until the element at path is shown (at most seconds of them).
    void Until(const std::string& path, double seconds)
    {
        for (int i = 0; i < seconds * 60 && !Shown(path); ++i)
            Frames(1);
        ASSERT_TRUE(Shown(path)) << path << " after " << seconds << " s";
    }
    bool Shown(const std::string& path)
    {
        Element* e = h.runtime->GetScene().FindPath(path);
        return e && e->ActiveInHierarchy();
    }
    // Where the window shows a canvas point of the element (its centre, moved by offset).
    Vec2 At(const std::string& path, Vec2 offset = {})
    {
        std::string error;
        Element* e = ScriptRunner::FindByPath(h.runtime->GetScene(), path, error);
        EXPECT_NE(e, nullptr) << error;
        Rect r = e ? e->WorldRect() : Rect {};
        return h.Sdl().InputFit().OutputFromCanvas({r.x + offset.x, r.y + offset.y});
    }
    // A click held for some frames, with the mouse wandering before it.
    void Click(const std::string& path, int held = 4)
    {
        Vec2 p = At(path, {7.3f, -4.6f});
        SdlEvents::MouseMotion(h.Sdl(), p.x - 30, p.y + 11);
        Frames(2);
        SdlEvents::MouseMotion(h.Sdl(), p.x, p.y);
        SdlEvents::MouseButton(h.Sdl(), p.x, p.y, true);
        Frames(held);
        SdlEvents::MouseButton(h.Sdl(), p.x, p.y, false);
        Frames(3);
    }
    void Tap(const std::string& path, int64_t finger)
    {
        Vec2 p = At(path);
        // Fingers are in 0..1 of the window (the off-screen one is the canvas's size).
        SdlEvents::Finger(h.Sdl(), finger, SdlEvents::FingerPhase::Down, p.x / CANVAS_WIDTH, p.y / CANVAS_HEIGHT);
        Frames(2);
        SdlEvents::Finger(h.Sdl(), finger, SdlEvents::FingerPhase::Up, p.x / CANVAS_WIDTH, p.y / CANVAS_HEIGHT);
        Frames(3);
    }
    void Key(const std::string& sdlName)
    {
        SdlEvents::Key(h.Sdl(), sdlName);
        Frames(2);
    }
};

TEST(RecordReplay, AWindowSessionPlaysAgainHeadlessToTheTranscriptItPrinted)
{
    SwitchServer server(R"({"errorCode":0,"isReal":0,"count":0,"url":"","productId":"com.qarn.velto.money30"})");
    TempDir dir {"velto-record"};
    const nlohmann::json over = {{"switchUrl1", server.Url()}, {"switchUrl2", server.Url("localhost")},
        {"switchCaBundle", TestCertificate::Get().cert.string()}};
    std::ofstream(dir / "switch.json") << over.dump();
    AppConfig::Load(AppConfig::DefaultFile(GameContent()), dir / "switch.json");

    std::string script, printed;
    {
        Harness::Options options = Harness::Game(20261226);
        options.backend = Harness::Kind::Sdl;
        options.keys = {{"Space", "nextYear"}, {"M", "toggleSound"}};
        RecordedWindow w(options);
        w.h.Set("zhuanshiNum", 15);
        w.h.Set("version", 1);
        w.Begin("Splash");
        // The switch answers; the start screen follows.
        w.Until("Canvas/StartView", 20);
        w.Frames(30);
        w.Click("StartView/StartButton");
        w.Until("Canvas/StartInfo", 2);
        w.Frames(10);
        w.Click("StartInfo/CloseButton", 9);
        w.Tap("HangqingInfo/CloseButton", 3);
        // A purchase with the slider dragged by the mouse, in several moves.
        w.Click("TouZiListItem[2]");
        Slider& slider = w.h.ComponentAt<Slider>("BuyDialog/Card/mSlider");
        Vec2 from = w.h.Sdl().InputFit().OutputFromCanvas(slider.HandleAt(slider.Value()));
        Vec2 to = w.h.Sdl().InputFit().OutputFromCanvas(slider.HandleAt(0.9f));
        SdlEvents::MouseButton(w.h.Sdl(), from.x, from.y, true);
        w.Frames(2);
        for (int k = 1; k <= 5; ++k) {
            SdlEvents::MouseMotion(w.h.Sdl(), from.x + (to.x - from.x) * static_cast<float>(k) / 5, from.y);
            w.Frames(1);
        }
        SdlEvents::MouseButton(w.h.Sdl(), to.x, to.y, false);
        w.Frames(2);
        w.Click("BuyDialog/Card/Ok");
        // Keys: next year, the sound off; then the window leaves and comes back 7 s later.
        w.Key("Space");
        w.Frames(20);
        w.Key("M");
        SdlEvents::Window(w.h.Sdl(), SdlEvents::WindowChange::Minimised);
        w.Frames(3);
        w.wall += 7.3;
        SdlEvents::Window(w.h.Sdl(), SdlEvents::WindowChange::Restored);
        w.Frames(3);
        // A key and a click in the same frame, and a finger while the mouse is held.
        Vec2 p = w.At("HangqingInfo/CloseButton");
        SdlEvents::Key(w.h.Sdl(), "Escape");
        SdlEvents::MouseButton(w.h.Sdl(), p.x, p.y, true);
        SdlEvents::Finger(w.h.Sdl(), 9, SdlEvents::FingerPhase::Down, 0.5f, 0.5f);
        w.Frames(1);
        SdlEvents::MouseButton(w.h.Sdl(), p.x, p.y, false);
        SdlEvents::Finger(w.h.Sdl(), 9, SdlEvents::FingerPhase::Up, 0.5f, 0.5f);
        w.Frames(90);
        w.recorder.Flush();
        ASSERT_TRUE(w.h.errors.empty()) << w.h.errors.front();
        script = w.script;
        printed = w.printed;
    }
    AppConfig::Load(AppConfig::DefaultFile(GameContent()), "");
    // What the recording holds: the store, the clock, the start, the answers, the input.
    EXPECT_NE(script.find("\nsetting zhuanshiNum 15\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nstart Splash 20261226\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nanswer {"), std::string::npos) << script;
    EXPECT_NE(script.find("\nevent touch 3 down "), std::string::npos) << script;
    EXPECT_NE(script.find("\nkey Space\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\npause\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nclock 7."), std::string::npos) << script;
    EXPECT_NE(script.find("\nframes 1 0.75"), std::string::npos) << "a long frame after a rest: " << script;
    EXPECT_NE(script.find("\nframes 1 0\n"), std::string::npos) << "an early frame: " << script;
    EXPECT_NE(printed.find("OnApplicationPause second "), std::string::npos) << printed;
    EXPECT_NE(printed.find("screen Main"), std::string::npos) << printed;

    // Played again by the executable, in a folder of its own and without the switch.
    server.Stop();
    std::ofstream(dir / "session.txt") << script;
    TempDir replay {"velto-replay"};
    ProcessResult run = RunVelto("--headless " + replay.DataDirArg() + " --config '" + (dir / "switch.json").string() + "' --script '" +
                                 (dir / "session.txt").string() + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, printed) << "the recording:\n" << script;
    if (std::getenv("VELTO_SHOW_RECORDING"))
        std::cout << script << "----\n" << printed;
}

} // namespace

namespace {

struct SessionRun {
    int code;
    std::string out, err;
};

// A whole scripted run of the game, as velto --headless runs one, on the game's content.
SessionRun RunSession(const std::string& script, const std::string& startScreen = "Main")
{
    Harness h {Harness::Game(7)};
    TempDir dir {"velto-session"};
    std::ofstream(dir / "s.txt") << script;
    std::ostringstream out, err;
    int code = ScriptRunner::RunSession(*h.runtime, startScreen, dir / "s.txt", out, err);
    return {code, out.str(), err.str()};
}

// A recorded session opens its first screen itself with its seed, and every frame is one it says.
TEST(RecordedScript, OpensItsOwnFirstScreenWithItsSeedAndRunsTheFramesItSays)
{
    const std::string played = "setting version 1\n"
                               "clock 3600\n"
                               "start Launcher 7\n"
                               "frames 2\n";
    // The start button loads the game screen at the end of the frame it is let go in; a recording
    // says the new screen's first frame itself, so no first frame is added.
    SessionRun run = RunSession(played + "event pointer down 540 1210\nframes 1\nevent pointer up 540 1210\nframes 1\ndump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find("screen Main"), run.out.find("screen Launcher") + 16) << run.out;
    EXPECT_EQ(run.out.find("huowu:"), std::string::npos) << "the game screen has not had its first frame" << run.out;
    // With its first frame the market of seed 7's first year (the command line's seed is not it).
    SessionRun next = RunSession(played + "event pointer down 540 1210\nframes 1\nevent pointer up 540 1210\nframes 2\n");
    ASSERT_EQ(next.code, 0) << next.err;
    Harness plain {Harness::Game(7)};
    std::ostringstream out, err;
    ASSERT_EQ(ScriptRunner::RunSession(*plain.runtime, "Main", "", out, err), 0);
    const std::string market = out.str().substr(out.str().find("huowu:"), 60);
    EXPECT_NE(next.out.find(market), std::string::npos) << next.out;
}

TEST(RecordedScript, SaysWhatItCannotDo)
{
    struct Case {
        const char* what;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        // A script with anything else before its start is no recorded session: the command line's
        // screen opens, and start is refused where it stands.
        {"a frame before start", "setting version 1\nevent key Space\nclock 1\nframes 1\nstart Main 7\n", "s.txt:5: start comes first"},
        {"a seed that is no number", "start Main seven\n", "s.txt:1: usage: start SCREEN SEED"},
        {"start twice", "start Main 7\nstart Main 7\n", "s.txt:2: start comes first"},
        {"an answer no request waits for", "start Main 7\nanswer {\"url\": \"https://127.0.0.1:9/nothing\", \"status\": 200, \"body\": \"\"}\nframes 1\n",
            "the script answers https://127.0.0.1:9/nothing, which the game has not asked"},
    };
    for (const Case& c : cases) {
        SessionRun r = RunSession(c.script);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << " gave: " << r.err;
    }
}

// An answer line is the JSON object the JSON library itself writes (which the replay reads back
// with it): every escape, text in any script, and a body that is not UTF-8 — a stray continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF, a sequence cut short — in
// hexadecimal.
TEST(RecordedScript, WritesEachAnswerAsTheJsonLibraryDoes)
{
    const std::string bodies[] = {
        "",
        "{\"state\": 1, \"note\": \"a \\\"quoted\\\" word\"}",
        std::string("\b\f\n\r\t\x01\x1f\x7f / \\ \"") + std::string(1, '\0') + "end",
        "联网失败 é ☃ 😀 \xef\xbf\xbf \xf4\x8f\xbf\xbf",
        "\x80", "abc\xc0\xaf", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80", "\xff", "cut \xe2\x98", "cut \xf0\x9f\x98",
    };
    for (const std::string& body : bodies)
        for (long status : {200L, 0L, -1L, 503L}) {
            const std::string url = "https://127.0.0.1:9/switch?ask=\"1\"", error = status == 200 ? "" : "connection refused\n";
            nlohmann::json answer = {{"url", url}, {"status", status}, {"error", error}};
            std::string expected;
            try {
                answer["body"] = body;
                expected = answer.dump();
            } catch (const nlohmann::json::exception&) {
                std::string hex;
                for (unsigned char c : body)
                    hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
                answer.erase("body");
                answer["bodyHex"] = hex;
                expected = answer.dump();
            }
            EXPECT_EQ(SessionRecorder::AnswerLine(url, status, error, body), expected) << nlohmann::json(std::vector<uint8_t>(body.begin(), body.end()));
        }
}

} // namespace
