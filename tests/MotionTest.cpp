// The interface's motion, drawn and nothing else: dialogs scale and fade in and fade out where they
// lay, the screen left fades out over the new one, a figure that changed is highlighted, stacked
// veils darken once. All on the game clock, never in the way of input, and only while it runs.
#include "support/Harness.h"
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include "platform/scene/Motion.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/Picture.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace velto::test {
namespace {

Rgb At(Harness& h, Vec2 canvas)
{
    Vec2 p = PixelsFromCanvas(canvas);
    return RgbOf(h.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
}

int Brightness(Rgb c) { return c.r + c.g + c.b; }

bool Same(Rgb a, Rgb b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Runs frames until no transition runs (at most two seconds of them).
void Settle(Harness& h)
{
    for (int i = 0; i < 120 && h.runtime->TransitionsUntil(); ++i)
        h.Frames(1);
    h.Frames(1);
}

// On the fixture screen: the panel of the dialog (800 × 500 at the centre) between its message and
// its buttons, the dialog's veil over the card behind it, and a point just inside the panel's edge.
constexpr Vec2 PANEL {0, -60};
constexpr Vec2 BEHIND {0, 600};
constexpr Vec2 PANEL_EDGE {-395, -60};

TEST(Motion, ADialogScalesAndFadesInAndTakesInputFromItsFirstFrame)
{
    Harness h(Harness::OffScreen());
    Rgb card = At(h, BEHIND);
    ASSERT_EQ(h.Run("press ShowDialog"), "");
    // The tap's last frame showed the dialog: it is on its way, not there yet.
    auto until = h.runtime->TransitionsUntil();
    ASSERT_TRUE(until);
    EXPECT_GT(*until, Clock::GameTime());
    EXPECT_LE(*until, Clock::GameTime() + Motion::OPEN_SECONDS);
    Rgb panel = At(h, PANEL), veiled = At(h, BEHIND), edge = At(h, PANEL_EDGE);
    EXPECT_LT(Brightness(panel), 3 * 255 - 30) << "the panel is still fading in";
    EXPECT_GT(Brightness(veiled), Brightness(card) / 2 + 20) << "the veil is still fading in";
    // Its buttons answer at once.
    ASSERT_EQ(h.Run("press OnOk"), "");
    EXPECT_EQ(h.TakeLog("[render] ").back(), "ok");

    Settle(h);
    EXPECT_FALSE(h.runtime->TransitionsUntil());
    EXPECT_TRUE(Same(At(h, PANEL), {255, 255, 255}));
    EXPECT_TRUE(Same(At(h, PANEL_EDGE), {255, 255, 255})) << "at its full size";
    EXPECT_FALSE(Same(edge, {255, 255, 255}, 30)) << "it grew to its size";
    Rgb rest = At(h, BEHIND);
    EXPECT_NEAR(Brightness(rest), Brightness(card) / 2, 6) << "half dark at rest";
}

TEST(Motion, AHiddenDialogFadesOutAndTakesNoInputWhileItDoes)
{
    Harness h(Harness::OffScreen());
    Rgb card = At(h, BEHIND), under = At(h, PANEL);
    ASSERT_EQ(h.Run("press ShowDialog"), "");
    Settle(h);
    ASSERT_EQ(h.Run("press CloseDialog"), "");
    Rgb panel = At(h, PANEL);
    EXPECT_FALSE(Same(panel, {255, 255, 255}, 10)) << "fading";
    EXPECT_FALSE(Same(panel, under, 10)) << "still there";
    EXPECT_NE(h.Run("press OnOk"), "") << "a closed dialog takes no taps";
    Settle(h);
    EXPECT_TRUE(Same(At(h, BEHIND), card));
    EXPECT_TRUE(Same(At(h, PANEL), under));
}

TEST(Motion, ADestroyedDialogFadesOutWhereItLay)
{
    Harness::Options o = Harness::Game(7);
    o.backend = Harness::Kind::Sdl;
    o.screen = "Main";
    Harness h(o);
    ASSERT_EQ(h.Run("press startInfoClose\npress hangqingClose\nclick TouZiListItem[2]"), "");
    Settle(h);
    Element* card = h.Find("BuyDialog/Card");
    ASSERT_TRUE(card);
    Rect r = card->WorldRect();
    Vec2 inside {r.x - r.w / 2 + 30, r.y};
    ASSERT_TRUE(Same(At(h, inside), {255, 255, 255}));
    ASSERT_EQ(h.Run("press OnCancel"), "");
    EXPECT_FALSE(h.scene().FindPath("Canvas/BuyDialog")) << "gone from the tree at once";
    Rgb fading = At(h, inside);
    EXPECT_FALSE(Same(fading, {255, 255, 255}, 10)) << "fading";
    Settle(h);
    EXPECT_GT(Brightness(fading), Brightness(At(h, inside)) + 60) << "still drawn while it faded";
}

TEST(Motion, TheScreenLeftFadesOutOverTheNewOne)
{
    Harness h(Harness::OffScreen());
    Rgb title = At(h, {-300, 500}); // the white card of the fixture screen
    h.scene().LoadScreen("Plain");
    h.Frames(2);
    Rgb between = At(h, {-300, 500});
    Settle(h);
    Rgb plain = At(h, {-300, 500});
    ASSERT_FALSE(Same(title, plain, 10));
    EXPECT_FALSE(Same(between, title, 5));
    EXPECT_FALSE(Same(between, plain, 5));
    EXPECT_FALSE(h.runtime->TransitionsUntil());
}

// How many pixels of a canvas rectangle differ between two frames.
int Differing(const Picture& a, const Picture& b, Rect r)
{
    int n = 0;
    for (float y = r.y - r.h / 2; y < r.y + r.h / 2; y += 2)
        for (float x = r.x - r.w / 2; x < r.x + r.w / 2; x += 2) {
            Vec2 p = PixelsFromCanvas({x, y});
            n += !Same(RgbOf(a.At(static_cast<int>(p.x), static_cast<int>(p.y))), RgbOf(b.At(static_cast<int>(p.x), static_cast<int>(p.y))), 12);
        }
    return n;
}

TEST(Motion, AFigureThatChangesIsHighlightedForAMomentAndANewOneIsNot)
{
    Harness::Options o = Harness::Game(7);
    o.backend = Harness::Kind::Sdl;
    o.screen = "Main";
    Harness h(o);
    ASSERT_EQ(h.Run("press startInfoClose\npress hangqingClose"), "");
    for (const Motion::Transition& t : h.scene().GetMotion().Transitions())
        EXPECT_NE(t.kind, Motion::Kind::Highlight) << "filled in as the screen came: no change";
    ASSERT_EQ(h.Run("click TouZiListItem[2]\npress OnOk"), "");
    Picture paid = h.Sdl().Frame();
    Settle(h);
    EXPECT_GT(Differing(paid, h.Sdl().Frame(), h.Find("mCashText")->WorldRect()), 100) << "the cash paid glows";
    // The year's new rows are new, not changed; the age changed.
    ASSERT_EQ(h.Run("press nextYear\npress hangqingClose"), "");
    h.Frames(6);
    Picture year = h.Sdl().Frame();
    Settle(h);
    Picture rest = h.Sdl().Frame();
    EXPECT_EQ(Differing(year, rest, h.Find("TouZiListItem[0]/Price/mPrice")->WorldRect()), 0);
    EXPECT_GT(Differing(year, rest, h.Find("AgeInfo")->WorldRect()), 100);
    EXPECT_LT(Clock::GameTime(), 30.0) << "a moment only";
}

TEST(Motion, CostsFramesOnlyWhileItRuns)
{
    Harness h(Harness::OffScreen());
    h.Frames(2);
    int before = h.Sdl().Redraws();
    ASSERT_EQ(h.Run("press ShowDialog"), "");
    int during = h.Sdl().Redraws();
    Settle(h);
    int drawn = h.Sdl().Redraws() - during;
    EXPECT_GE(drawn, static_cast<int>(Motion::OPEN_SECONDS / Runtime::FRAME) - 3) << "every frame while it runs";
    EXPECT_LE(drawn, static_cast<int>(Motion::OPEN_SECONDS / Runtime::FRAME) + 3);
    EXPECT_GT(during, before);
    int rest = h.Sdl().Redraws();
    h.Frames(30);
    EXPECT_EQ(h.Sdl().Redraws(), rest) << "nothing after";
}

// With reduceMotion in the configuration, a change is drawn whole at once and nothing moves.
TEST(Motion, ReducedMotionShowsEveryChangeAtOnce)
{
    TempDir dir {"velto-reduce-motion"};
    std::ofstream(dir / "over.json") << R"({"reduceMotion": true})";
    AppConfig::Load(AppConfig::DefaultFile(GameContent()), dir / "over.json");
    {
        Harness h(Harness::OffScreen());
        ASSERT_EQ(h.Run("press ShowDialog"), "");
        EXPECT_FALSE(h.runtime->TransitionsUntil());
        EXPECT_TRUE(Same(At(h, PANEL), {255, 255, 255}));
        EXPECT_TRUE(Same(At(h, PANEL_EDGE), {255, 255, 255}));
        ASSERT_EQ(h.Run("press CloseDialog"), "");
        EXPECT_FALSE(h.runtime->TransitionsUntil());
    }
    AppConfig::Load(dir / "none.json", {}); // empty again, as for the other tests
}

// A dialog opened over another darkens what lies behind them once, as it opens and at rest.
TEST(Motion, StackedDialogsDarkenWhatIsBehindThemOnce)
{
    Harness::Options o = Harness::Game(7);
    o.backend = Harness::Kind::Sdl;
    o.screen = "Launcher";
    Harness h(o);
    h.Set("zhuanshiNum", 15);
    constexpr Vec2 BACKGROUND {-500, -900};
    Rgb open = At(h, BACKGROUND);
    ASSERT_EQ(h.Run("press goumai"), "");
    Settle(h);
    Rgb one = At(h, BACKGROUND);
    EXPECT_LT(Brightness(one), Brightness(open) * 2 / 3);
    ASSERT_EQ(h.Run("press goumaiNum 3"), "");
    ASSERT_TRUE(h.Visible("tishiInfo"));
    EXPECT_TRUE(Same(At(h, BACKGROUND), one, 3)) << "while the second opens";
    Settle(h);
    EXPECT_TRUE(Same(At(h, BACKGROUND), one, 2)) << "at rest";
    ASSERT_EQ(h.Run("press tishiInfoClose"), "");
    EXPECT_TRUE(Same(At(h, BACKGROUND), one, 3)) << "while the second closes";
    Settle(h);
    EXPECT_TRUE(Same(At(h, BACKGROUND), one, 2));
}

// A screenshot shows the screen at rest, whatever ran when the script ended.
TEST(Motion, AScreenshotShowsTheScreenAtRest)
{
    TempDir dir {"velto-screenshot-rest"};
    std::ofstream(dir / "open.txt") << "press startInfoClose\n";
    auto r = RunVelto("--screenshot '" + (dir / "shot.png").string() + "' --start-screen Main --seed 7 " + dir.DataDirArg() +
        " --script '" + (dir / "open.txt").string() + "'");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    auto shot = Picture::ReadPng(dir / "shot.png");
    ASSERT_TRUE(shot);
    // Where the headlines' card lies (the same on every backend): white to its edges.
    Harness h(Harness::Game(7));
    h.Open("Main");
    ASSERT_EQ(h.Run("press startInfoClose"), "");
    Rect card = h.Find("HangqingInfo/Card")->WorldRect();
    for (Vec2 p : {Vec2 {card.x - card.w / 2 + 8, card.y}, Vec2 {card.x, card.y - card.h / 2 + 8}}) {
        Vec2 px = PixelsFromCanvas(p);
        EXPECT_TRUE(Same(RgbOf(shot->At(static_cast<int>(px.x), static_cast<int>(px.y))), {255, 255, 255}));
    }
}

} // namespace
} // namespace velto::test
