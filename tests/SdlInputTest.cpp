// Mouse, touch and keys reach the same handlers as the headless runner's presses, through the
// letterbox of a window of any shape.
#include "support/Harness.h"
#include "support/LogCapture.h"
#include "support/RenderProbe.h"
#include "support/SdlEvents.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/scene/Element.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/scene/Slider.h"
#include "platform/scene/KeyMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

namespace velto::test {
namespace {

// The handler calls a headless run of the script makes on the rendering fixture.
std::vector<std::string> HeadlessCalls(const std::string& script)
{
    Harness h;
    LogCapture log;
    h.runtime->StartScreen("RenderFixture");
    h.Frames(1);
    std::ostringstream out, err;
    ScriptRunner runner(*h.runtime, out, err);
    EXPECT_EQ(runner.RunText(script, "script"), 0) << err.str();
    std::vector<std::string> calls;
    for (auto& line : log.With("[render] "))
        calls.push_back(line.substr(9));
    return calls;
}

// The window point where a canvas point of the element is shown.
Vec2 WindowPoint(Harness& h, const std::string& path, Vec2 offset = {})
{
    Element* e = h.runtime->GetScene().FindPath(path);
    EXPECT_NE(e, nullptr) << path;
    Rect r = e ? e->WorldRect() : Rect {};
    return h.Sdl().InputFit().OutputFromCanvas({r.x + offset.x, r.y + offset.y});
}

struct WindowCase {
    int width, height;
};

class SdlPointer : public ::testing::TestWithParam<WindowCase> {};

// Clicks and taps on each control, in windows of the canvas's shape, smaller, wider and taller.
TEST_P(SdlPointer, PressesWhatTheHeadlessClickPresses)
{
    struct Target {
        const char* path;
        const char* script;
    };
    const Target targets[] = {
        {"Canvas/Ok", "click Canvas/Ok"},
        {"Canvas/Cancel", "click Canvas/Cancel"},
        {"Canvas/Close", "click Canvas/Close"},
        {"Canvas/BottomBar/NextYear", "press nextYear"},
        {"Canvas/ShowDialog", "click ShowDialog"},
    };
    for (const Target& t : targets) {
        auto expected = HeadlessCalls(t.script);
        ASSERT_FALSE(expected.empty()) << t.script;
        {
            Harness h(Harness::OffScreen());
            h.Sdl().SetInputWindowSize(GetParam().width, GetParam().height);
            h.TakeLog("[render] ");
            Vec2 p = WindowPoint(h, t.path, {10, -5});
            SdlEvents::MouseButton(h.Sdl(), p.x, p.y, true);
            h.Frames(1);
            EXPECT_TRUE(h.TakeLog("[render] ").empty()) << "a press happens on release, not on the way down";
            SdlEvents::MouseButton(h.Sdl(), p.x, p.y, false);
            h.Frames(1);
            EXPECT_EQ(h.TakeLog("[render] "), expected) << "mouse on " << t.path;
        }
        {
            Harness h(Harness::OffScreen());
            h.Sdl().SetInputWindowSize(GetParam().width, GetParam().height);
            h.TakeLog("[render] ");
            Vec2 p = WindowPoint(h, t.path);
            float w = static_cast<float>(GetParam().width), hh = static_cast<float>(GetParam().height);
            SdlEvents::Finger(h.Sdl(), 7, SdlEvents::FingerPhase::Down, p.x / w, p.y / hh);
            h.Frames(1);
            SdlEvents::Finger(h.Sdl(), 7, SdlEvents::FingerPhase::Up, p.x / w, p.y / hh);
            h.Frames(1);
            EXPECT_EQ(h.TakeLog("[render] "), expected) << "touch on " << t.path;
        }
    }
}

TEST_P(SdlPointer, SliderFollowsTheDrag)
{
    Harness h(Harness::OffScreen());
    h.Sdl().SetInputWindowSize(GetParam().width, GetParam().height);
    auto* slider = h.runtime->GetScene().FindPath("Canvas/Amount")->GetComponent<Slider>();
    Vec2 a = WindowPoint(h, "Canvas/Amount", {-380 + 76, 0}); // 10 % of its 760
    Vec2 b = WindowPoint(h, "Canvas/Amount", {-380 + 570, 0}); // 75 %
    Vec2 off = WindowPoint(h, "Canvas/Amount", {600, 300});    // beyond its right end, off it
    h.TakeLog("[render] ");
    SdlEvents::MouseButton(h.Sdl(), a.x, a.y, true);
    h.Frames(1);
    EXPECT_NEAR(slider->Value(), 0.10f, 0.01f);
    SdlEvents::MouseMotion(h.Sdl(), b.x, b.y);
    h.Frames(1);
    EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
    SdlEvents::MouseMotion(h.Sdl(), off.x, off.y);
    SdlEvents::MouseButton(h.Sdl(), off.x, off.y, false);
    h.Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    auto calls = h.TakeLog("[render] ");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls.back(), "slide 1");
}

INSTANTIATE_TEST_SUITE_P(Windows, SdlPointer,
    ::testing::Values(WindowCase {1080, 1920}, WindowCase {540, 960}, WindowCase {1000, 1000}, WindowCase {1600, 900},
        WindowCase {700, 2000}),
    [](const ::testing::TestParamInfo<WindowCase>& param) {
        return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
    });

TEST(SdlInput, PressesThatDoNotCount)
{
    struct Case {
        const char* what;
        std::function<void(Harness&)> act;
    };
    const Case cases[] = {
        {"released off the button", [](Harness& h) {
             Vec2 on = WindowPoint(h, "Canvas/Ok"), off = WindowPoint(h, "Canvas/Ok", {0, 200});
             SdlEvents::MouseButton(h.Sdl(), on.x, on.y, true);
             SdlEvents::MouseButton(h.Sdl(), off.x, off.y, false);
         }},
        {"released on another button", [](Harness& h) {
             Vec2 a = WindowPoint(h, "Canvas/Ok"), b = WindowPoint(h, "Canvas/Cancel");
             SdlEvents::MouseButton(h.Sdl(), a.x, a.y, true);
             SdlEvents::MouseButton(h.Sdl(), b.x, b.y, false);
         }},
        {"a button that cannot be pressed", [](Harness& h) {
             Vec2 p = WindowPoint(h, "Canvas/Disabled");
             SdlEvents::MouseButton(h.Sdl(), p.x, p.y, true);
             SdlEvents::MouseButton(h.Sdl(), p.x, p.y, false);
         }},
        {"in the bar beside the canvas", [](Harness& h) {
             h.Sdl().SetInputWindowSize(2000, 1000);
             Vec2 p = WindowPoint(h, "Canvas/Ok");
             SdlEvents::MouseButton(h.Sdl(), 100, p.y, true);
             SdlEvents::MouseButton(h.Sdl(), 100, p.y, false);
         }},
        {"a second finger while the first is held", [](Harness& h) {
             Vec2 a = WindowPoint(h, "Canvas/Card"), b = WindowPoint(h, "Canvas/Ok");
             SdlEvents::Finger(h.Sdl(), 1, SdlEvents::FingerPhase::Down, a.x / 1080, a.y / 1920);
             SdlEvents::Finger(h.Sdl(), 2, SdlEvents::FingerPhase::Down, b.x / 1080, b.y / 1920);
             SdlEvents::Finger(h.Sdl(), 2, SdlEvents::FingerPhase::Up, b.x / 1080, b.y / 1920);
             SdlEvents::Finger(h.Sdl(), 1, SdlEvents::FingerPhase::Up, a.x / 1080, a.y / 1920);
         }},
        {"the mouse only moving over it", [](Harness& h) {
             Vec2 p = WindowPoint(h, "Canvas/Ok");
             SdlEvents::MouseMotion(h.Sdl(), p.x, p.y);
         }},
    };
    for (const Case& c : cases) {
        Harness h(Harness::OffScreen());
        h.TakeLog("[render] ");
        c.act(h);
        h.Frames(2);
        EXPECT_TRUE(h.TakeLog("[render] ").empty()) << c.what;
    }
}

TEST(SdlInput, HeldTouchIsNotANewPress)
{
    Harness h(Harness::OffScreen());
    Vec2 p = WindowPoint(h, "Canvas/Card");
    SdlEvents::Finger(h.Sdl(), 3, SdlEvents::FingerPhase::Down, p.x / 1080, p.y / 1920);
    h.Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Rect card = h.runtime->GetScene().FindPath("Canvas/Card")->WorldRect();
    EXPECT_NEAR(Input::GetTouch(0).position.x, card.x, 1.0f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, card.y, 1.0f);
    h.Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    SdlEvents::Finger(h.Sdl(), 3, SdlEvents::FingerPhase::Up, p.x / 1080, p.y / 1920);
    h.Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    h.Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Keys press through the same bindings as a tap: Escape and Back the topmost cancel button, Enter
// the topmost OK button, Space the next-year button, and none reaches through a dialog's veil. The
// same steps are taken through the SDL backend's key events (by SDL's names) and through the
// headless runtime (by velto's).
struct KeyStep {
    const char* sdl;   // SDL's name of the key, or "click PATH" for a tap
    const char* velto; // velto's name of it
    std::vector<std::string> calls;
};
const KeyStep kKeySteps[] = {
    {"Space", "Space", {"nextYear"}},
    {"Escape", "Escape", {"cancel"}}, // the screen's cancel button (its close button has no role)
    {"Return", "Enter", {}},          // no OK button outside the dialog
    {"click Canvas/ShowDialog", "", {"dialog"}},
    {"Space", "Space", {}},           // the next-year button lies under the veil
    {"Return", "Enter", {"ok"}},      // the dialog's own OK
    {"Keypad Enter", "Enter", {"ok"}},
    {"Escape", "Escape", {"dialog closed"}},
    {"Escape", "Escape", {"cancel"}},
    {"AC Back", "Back", {"cancel"}},
    {"F5", "F5", {}},                 // stands for nothing
};

TEST(SdlInput, KeysPressTheButtonsATapWould)
{
    Harness h(Harness::OffScreen());
    h.TakeLog("[render] ");
    for (const KeyStep& s : kKeySteps) {
        std::string key = s.sdl;
        if (key.rfind("click ", 0) == 0) {
            Vec2 p = WindowPoint(h, key.substr(6));
            SdlEvents::MouseButton(h.Sdl(), p.x, p.y, true);
            SdlEvents::MouseButton(h.Sdl(), p.x, p.y, false);
        } else {
            SdlEvents::Key(h.Sdl(), key);
        }
        h.Frames(1);
        EXPECT_EQ(h.TakeLog("[render] "), s.calls) << s.sdl;
    }
}

// The window's keys reach game code that reads keys (a story reads on with Space or Enter) as
// velto's keys, in the frame they went down only; a key velto has no name for is none of them.
TEST(SdlInput, SdlKeysAreVeltosKeys)
{
    struct Case {
        const char* sdl;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Space", Key::Space}, {"Return", Key::Enter}, {"Keypad Enter", Key::Enter}, {"Escape", Key::Escape},
        {"AC Back", Key::Back}, {"A", Key::A}, {"Z", Key::Z}, {"7", Key::Digit7}, {"F5", Key::F5}, {"Left", Key::Left},
        {"Home", std::nullopt},
    };
    Harness h(Harness::OffScreen());
    auto down = [] {
        std::vector<Key> keys;
        for (size_t k = 0; k < KeyNames::COUNT; ++k)
            if (Input::GetKeyDown(static_cast<Key>(k)))
                keys.push_back(static_cast<Key>(k));
        return keys;
    };
    for (const Case& c : cases) {
        SdlEvents::Key(h.Sdl(), c.sdl);
        h.Frames(1);
        EXPECT_EQ(down(), c.key ? std::vector<Key> {*c.key} : std::vector<Key> {}) << c.sdl;
        h.Frames(1);
        EXPECT_TRUE(down().empty()) << c.sdl << ", a frame later";
    }
}

TEST(HeadlessInput, KeysPressTheButtonsATapWould)
{
    Harness h;
    h.Open("RenderFixture");
    LogCapture log;
    std::ostringstream out, err;
    ScriptRunner runner(*h.runtime, out, err);
    for (const KeyStep& s : kKeySteps) {
        std::string key = s.sdl;
        std::string line = key.rfind("click ", 0) == 0 ? key : std::string("key ") + s.velto;
        ASSERT_EQ(runner.RunText(line, "keys"), 0) << err.str();
        std::vector<std::string> calls;
        for (auto& l : log.With("[render] "))
            calls.push_back(l.substr(9));
        log.Clear();
        EXPECT_EQ(calls, s.calls) << s.velto;
    }
}

TEST(KeyMap, ChangesFromTheEnvironmentsList)
{
    struct Case {
        const char* changes;
        KeyMap::Handlers keys;
    };
    const Case cases[] = {
        {"", {{"Space", "nextYear"}}},
        {"N=nextYear", {{"Space", "nextYear"}, {"N", "nextYear"}}},
        {"n=nextYear,f5=hangqingOpen", {{"Space", "nextYear"}, {"N", "nextYear"}, {"F5", "hangqingOpen"}}},
        {"Space=,Enter=OnOk", {{"Enter", "OnOk"}}},
        {"space=", {}},
        {"broken,=x,Q=Quit", {{"Space", "nextYear"}, {"Q", "Quit"}}},
        {"Return=OnOk", {{"Space", "nextYear"}, {"Return", "OnOk"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyMap::Apply({{"Space", "nextYear"}}, c.changes), c.keys) << c.changes;
    // A name that is no key's (SDL's "Return") is kept, for the command line to name.
    EXPECT_EQ(KeyMap::UnknownKeys({{"Space", "nextYear"}, {"Return", "OnOk"}, {"Keypad Enter", "OnOk"}}),
        (std::vector<std::string> {"Keypad Enter", "Return"}));
}

} // namespace
} // namespace velto::test
