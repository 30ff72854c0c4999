// The SDL renderer draws the rendering fixture screen: pictures, tints, cards, labels with colour
// markup, controls and the overlay, in order, only what is visible, and only when something changed.
#include "support/Harness.h"
#include "support/TempDir.h"
#include "support/RenderProbe.h"
#include "support/SdlEvents.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/scene/LineChart.h"
#include "platform/scene/Slider.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/scene/Text.h"
#include "platform/sdl/Picture.h"
#include "platform/render/ScaledPicture.h"
#include "platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <functional>

namespace velto::test {
namespace {

using Predicate = std::function<bool(Rgb)>;

// A test name from words: "a label's figures" gives ALabelsFigures, "Card/Cash red" CardCashRed.
std::string CaseName(const std::string& words)
{
    std::string name;
    bool upper = true;
    for (char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else if (c != '\'') {
            upper = true;
        }
    }
    return name;
}


bool Near(Rgb c, int r, int g, int b, int tolerance = 6)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Pixels of the element's rectangle on a 1080 × 1920 frame for which the predicate holds.
int CountIn(Harness& h, const std::string& path, const Predicate& p)
{
    Element* e = h.runtime->GetScene().FindPath(path);
    EXPECT_NE(e, nullptr) << path;
    if (!e)
        return 0;
    PixelRect r = Letterbox::Fit(1080, 1920).ToPixels(e->WorldRect());
    Picture frame = h.Sdl().Frame();
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, frame.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, frame.width); ++x)
            n += p(RgbOf(frame.At(x, y)));
    return n;
}

// The pixel at a canvas point (centre origin, y up).
Rgb At(Harness& h, float x, float y)
{
    Vec2 p = PixelsFromCanvas({x, y});
    return RgbOf(h.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
}

const Predicate kRed = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
// Markup's "red" is the palette's gain red.
const Predicate kMarkupRed = [](Rgb c) { return Near(c, 0xe5, 0x48, 0x4d, 20); };
const Predicate kAccent = [](Rgb c) { return Near(c, 0x45, 0xb4, 0xbf, 20); };
const Predicate kGreen = [](Rgb c) { return Near(c, 0x2f, 0x9e, 0x44, 20); };
const Predicate kOrange = [](Rgb c) { return Near(c, 0xf7, 0x93, 0x1a, 20); };
const Predicate kMagenta = [](Rgb c) { return c.r > 200 && c.b > 200 && c.g < 80; };

// Where each kind of colour must and must not appear on the fixture screen.
struct ColourCase {
    const char* path;
    const char* colour;
    Predicate predicate;
    int atLeast; // -1: must not appear at all
};

class SdlRenderColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SdlRenderColours, AppearWhereTheScreenPutsThem)
{
    static Harness* h = nullptr;
    if (!h)
        h = new Harness(Harness::OffScreen()); // one frame for every case; freed with the process
    const ColourCase& c = GetParam();
    int n = CountIn(*h, c.path, c.predicate);
    if (c.atLeast < 0)
        EXPECT_EQ(n, 0) << c.colour << " in " << c.path;
    else
        EXPECT_GE(n, c.atLeast) << c.colour << " in " << c.path;
}

INSTANTIATE_TEST_SUITE_P(Fixture, SdlRenderColours,
    ::testing::Values(
        // Markup colours the figures and nothing else.
        ColourCase {"Canvas/Card/Cash", "red figures", kMarkupRed, 300},
        ColourCase {"Canvas/Title", "red", kMarkupRed, -1},
        ColourCase {"Canvas/Card/Wrap", "red", kMarkupRed, -1},
        // Nested markup: the inner colour, then the outer one again.
        ColourCase {"Canvas/Card/Nested", "accent", kAccent, 150},
        ColourCase {"Canvas/Card/Nested", "red", kMarkupRed, 300},
        ColourCase {"Canvas/Card/Nested", "green", kGreen, 150},
        ColourCase {"Canvas/Card/Latin", "accent label colour", kAccent, 150},
        // Sprites as drawn, and tinted by the image colour.
        ColourCase {"Canvas/Icon", "orange coin", kOrange, 3000},
        ColourCase {"Canvas/TintedIcon", "orange", kOrange, -1},
        ColourCase {"Canvas/TintedIcon", "red tint", kRed, 8000},
        ColourCase {"Canvas/WideIcon", "stretched coin", kOrange, 6000},
        ColourCase {"Canvas/Checker", "png squares", [](Rgb c) { return Near(c, 0xe5, 0x48, 0x4d, 12); }, 4000},
        ColourCase {"Canvas/Ok", "accent button", kAccent, 30000},
        // A hidden element is not drawn.
        ColourCase {"Canvas/Hidden", "magenta", kMagenta, -1}),
    [](const ::testing::TestParamInfo<ColourCase>& param) {
        return CaseName(std::string(param.param.path).substr(7) + " " + param.param.colour);
    });

TEST(SdlRender, LaterSiblingsLieOnTopAndCornersAreRound)
{
    Harness h(Harness::OffScreen());
    EXPECT_TRUE(Near(At(h, -350, -620), 0xe5, 0x48, 0x4d, 2));
    EXPECT_TRUE(Near(At(h, -250, -620), 0x2f, 0x9e, 0x44, 2)); // where they overlap
    // The card: white inside, background at its very corner (radius 24), a shadow under it.
    EXPECT_TRUE(Near(At(h, -480, 700), 0xff, 0xff, 0xff, 0));
    Rgb corner = At(h, -499.5f, 719.5f);
    EXPECT_LT(corner.r, 250);
    Rgb below = At(h, 0, 278), farther = At(h, 0, 240);
    EXPECT_LT(below.r + below.g + below.b, farther.r + farther.g + farther.b);
}

TEST(SdlRender, SliderShowsItsValue)
{
    Harness h(Harness::OffScreen());
    // Amount: 760 wide from x -290, value 0.25: the handle at x -100.
    EXPECT_TRUE(Near(At(h, -100, -60), 0xff, 0xff, 0xff, 3));
    EXPECT_TRUE(Near(At(h, -220, -60), 0x45, 0xb4, 0xbf, 3)); // filled part
    EXPECT_TRUE(Near(At(h, 300, -60), 0xcf, 0xe3, 0xe5, 3));  // rest of the track
    h.runtime->GetScene().FindPath("Canvas/Amount")->GetComponent<Slider>()->SetValue(1.0f);
    h.Frames(1);
    EXPECT_TRUE(Near(At(h, 300, -60), 0x45, 0xb4, 0xbf, 3));
}

TEST(SdlRender, HeldButtonIsDarkerAndSmallerAndDisabledIsFadedNotGrey)
{
    Harness h(Harness::OffScreen());
    // Ok spans x -450 to -50: a point just inside its left edge, and one well inside.
    Rgb edge = At(h, -444, -260);
    EXPECT_TRUE(Near(edge, 0x45, 0xb4, 0xbf, 1));
    EXPECT_TRUE(Near(At(h, -420, -260), 0x45, 0xb4, 0xbf, 1));
    Vec2 p = PixelsFromCanvas({-250, -260});
    SdlEvents::MouseButton(h.Sdl(), p.x, p.y, true);
    h.Frames(1);
    Rgb held = At(h, -420, -260);
    EXPECT_TRUE(Near(held, 0x45 * 86 / 100, 0xb4 * 86 / 100, 0xbf * 86 / 100, 2)) << held.r << "," << held.g << "," << held.b;
    Rgb shrunk = At(h, -444, -260);
    EXPECT_FALSE(Near(shrunk, 0x45 * 86 / 100, 0xb4 * 86 / 100, 0xbf * 86 / 100, 12)) << "the held button is drawn smaller";
    SdlEvents::MouseButton(h.Sdl(), p.x, p.y, false);
    h.Frames(1);
    EXPECT_TRUE(Near(At(h, -420, -260), 0x45, 0xb4, 0xbf, 1));
    EXPECT_TRUE(Near(At(h, -444, -260), 0x45, 0xb4, 0xbf, 1));
    // Faded towards what lies behind, keeping its hue: a paler accent, no darker and no greyer.
    Rgb faded = At(h, -420, -420);
    EXPECT_FALSE(Near(faded, 0x45, 0xb4, 0xbf, 12));
    EXPECT_GT(faded.b, faded.r + 40);
    EXPECT_GT(faded.r + faded.g + faded.b, 0x45 + 0xb4 + 0xbf) << faded.r << "," << faded.g << "," << faded.b;
}

TEST(SdlRender, OverlayLabelsAreDrawnAboveTheTree)
{
    Harness h(Harness::OffScreen());
    Picture before = h.Sdl().Frame();
    auto* probe = h.runtime->GetScene().FindRoot("Canvas")->GetComponent<RenderProbe>();
    probe->gui = "联网失败，请检查网络或授权联网！";
    h.Frames(1);
    Picture after = h.Sdl().Frame();
    int changedInside = 0, changedOutside = 0, white = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            if (after.At(x, y) == before.At(x, y))
                continue;
            bool inside = x >= 100 && y >= 960 && y < 1160;
            (inside ? changedInside : changedOutside)++;
            white += inside && Near(RgbOf(after.At(x, y)), 255, 255, 255, 0);
        }
    EXPECT_GT(changedInside, 2000);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(white, 1000);
    // The label's first line runs across the slider's track: the text is on top of it.
    EXPECT_GT(CountIn(h, "Canvas/Amount", [](Rgb c) { return Near(c, 255, 255, 255, 0); }),
        0);
}

TEST(SdlRender, NothingChangedMeansNothingDrawn)
{
    Harness h(Harness::OffScreen());
    h.Frames(2);
    int redraws = h.Sdl().Redraws();
    h.Frames(10);
    EXPECT_EQ(h.Sdl().Redraws(), redraws);
    EXPECT_EQ(h.Sdl().Presents(), 13);
    h.runtime->GetScene().FindPath("Canvas/Card/Cash")->GetComponent<Text>()->SetText("现金：<color=red>0</color>");
    h.Frames(3);
    EXPECT_EQ(h.Sdl().Redraws(), redraws + 1);
    // A window that needs it (exposed, resized) is drawn again without any change of the scene.
    SdlEvents::Window(h.Sdl(), SdlEvents::WindowChange::Exposed);
    h.Frames(1);
    EXPECT_EQ(h.Sdl().Redraws(), redraws + 2);
}

// Frames after a change are drawn only where they changed; what the picture then shows is what
// drawing the whole frame shows, pixel for pixel.
struct ChangeCase {
    const char* what;
    std::function<void(Harness&)> change;
    bool coversCanvas = false; // the change itself spans the whole canvas
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }
};

class SdlRenderChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SdlRenderChanges, DrawnInPartsAsIfDrawnWhole)
{
    Harness h(Harness::OffScreen());
    GetParam().change(h);
    h.Frames(1);
    const auto& drawn = h.Sdl().Renderer().LastDrawn();
    long area = 0;
    for (const PixelRect& r : drawn)
        area += static_cast<long>(r.w) * r.h;
    if (GetParam().coversCanvas)
        EXPECT_EQ(area, 1080L * 1920) << GetParam().what;
    else
        EXPECT_LT(area, 1080L * 1920 / 4) << GetParam().what;
    // What the change set going (a dialog opening) runs to its end, drawn in parts too.
    while (h.runtime->TransitionsUntil())
        h.Frames(1);
    Picture parts = h.Sdl().Frame();
    SdlEvents::Window(h.Sdl(), SdlEvents::WindowChange::Exposed);
    h.Frames(1);
    ASSERT_EQ(h.Sdl().Renderer().LastDrawn().size(), 1u);
    Picture whole = h.Sdl().Frame();
    ASSERT_EQ(parts.pixels.size(), whole.pixels.size());
    long different = 0;
    for (size_t i = 0; i < parts.pixels.size(); ++i)
        different += parts.pixels[i] != whole.pixels[i];
    EXPECT_EQ(different, 0) << GetParam().what;
}

Text* LabelAt(Harness& h, const char* path) { return h.runtime->GetScene().FindPath(path)->GetComponent<Text>(); }

// A window drawn in software shows, pixel for pixel, what a screenshot of its size shows: at its
// first frame, drawn in parts after changes (the window's surface keeps the rest), and whole after
// a resize, which gives it a new surface.
TEST(SdlRender, AWindowDrawnInSoftwareShowsTheScreenshotsPixels)
{
    Harness::Options windowed = Harness::OffScreen();
    windowed.window = true;
    Harness window(windowed);
    ASSERT_NE(window.Sdl().Window(), nullptr);
    auto settle = [](Harness& h) {
        h.Frames(2);
        while (h.runtime->TransitionsUntil())
            h.Frames(1);
    };
    struct Step {
        const char* what;
        std::function<void(Harness&)> change;
        bool resize = false;
    };
    const Step steps[] = {
        {"the first frame", [](Harness&) {}},
        {"a label's figures", [](Harness& h) { LabelAt(h, "Canvas/Card/Cash")->SetText("现金：<color=red>987,654</color>"); }},
        {"the dialog opens over a veil", [](Harness& h) { h.runtime->GetScene().FindPath("Canvas/Dialog")->SetActive(true); }},
        {"a resize", [](Harness&) {}, true},
        {"a slider moves after it", [](Harness& h) { h.runtime->GetScene().FindPath("Canvas/Amount")->GetComponent<Slider>()->SetValue(0.3f); }},
    };
    std::vector<const Step*> done;
    for (const Step& step : steps) {
        if (step.resize)
            SDL_SetWindowSize(window.Sdl().Window(), 431, 700);
        step.change(window);
        settle(window);
        done.push_back(&step);
        // The screenshot of the window's size, after the same changes.
        int width = 0, height = 0;
        SDL_GetWindowSize(window.Sdl().Window(), &width, &height);
        Harness shot(Harness::OffScreen("RenderFixture", width, height));
        for (const Step* earlier : done)
            earlier->change(shot);
        settle(shot);
        const Picture seen = window.Sdl().Frame(), expected = shot.Sdl().Frame();
        ASSERT_EQ(seen.width, expected.width) << step.what;
        ASSERT_EQ(seen.height, expected.height) << step.what;
        long different = 0;
        for (size_t i = 0; i < seen.pixels.size(); ++i)
            different += (seen.pixels[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF);
        EXPECT_EQ(different, 0) << step.what << " at " << width << " x " << height;
    }
}

// The fixture's chart shown: a rise to a high, a fall to a low, a last point marked, a reference
// line across the middle.
LineChart& ShowChart(Harness& h)
{
    Element* e = h.runtime->GetScene().FindPath("Canvas/Chart");
    e->SetActive(true);
    auto& chart = *e->GetComponent<LineChart>();
    chart.SetRange({0, 10, 0, 10});
    chart.SetReference(5.0f);
    chart.SetPoints({{0, 2, LineChart::Mark::None}, {3, 10, LineChart::Mark::High}, {6, 0, LineChart::Mark::Low},
        {10, 7, LineChart::Mark::Dot}});
    return chart;
}

INSTANTIATE_TEST_SUITE_P(Fixture, SdlRenderChanges,
    ::testing::Values(
        ChangeCase {"a label's figures", [](Harness& h) { LabelAt(h, "Canvas/Card/Cash")->SetText("现金：<color=red>987,654</color>"); }},
        ChangeCase {"a wrapped label grows a line",
            [](Harness& h) { LabelAt(h, "Canvas/Card/Wrap")->SetText("这是一段很长的文字，它会在卡片里换行，然后再换一行，最后还要再多一行才结束。"); }},
        ChangeCase {"a slider moves", [](Harness& h) { h.runtime->GetScene().FindPath("Canvas/Amount")->GetComponent<Slider>()->SetValue(0.8f); }},
        ChangeCase {"an element is hidden", [](Harness& h) { h.runtime->GetScene().FindPath("Canvas/Under")->SetActive(false); }},
        ChangeCase {"an element moves over others",
            [](Harness& h) {
                Element* icon = h.runtime->GetScene().FindPath("Canvas/Icon");
                Vec2 p = icon->LocalPosition();
                icon->SetLocalPosition({p.x + 60, p.y - 40});
            }},
        ChangeCase {"the dialog opens over a veil", [](Harness& h) { h.runtime->GetScene().FindPath("Canvas/Dialog")->SetActive(true); },
            true},
        ChangeCase {"an overlay label appears",
            [](Harness& h) { h.runtime->GetScene().FindRoot("Canvas")->GetComponent<RenderProbe>()->gui = "联网失败，请检查网络"; }},
        ChangeCase {"a chart appears", [](Harness& h) { ShowChart(h); }},
        ChangeCase {"a chart's points move",
            [](Harness& h) {
                LineChart& chart = ShowChart(h);
                h.Frames(1);
                chart.SetPoints({{0, 9, LineChart::Mark::Low}, {4, 1, LineChart::Mark::None}, {10, 9, LineChart::Mark::High}});
            }},
        ChangeCase {"several labels at once",
            [](Harness& h) {
                LabelAt(h, "Canvas/Title")->SetText("标题 42");
                LabelAt(h, "Canvas/Card/Latin")->SetText("Latin 0123");
                LabelAt(h, "Canvas/Card/Nested")->SetText("<color=green>绿</color>");
            }}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return CaseName(param.param.what); });

// The chart inside its element: the line, the reference line and the marks in their colours, the
// strokes smoothed at their edges, nothing outside the element.
TEST(SdlRender, AChartDrawsItsLineReferenceAndMarksInsideItsElement)
{
    Harness h(Harness::OffScreen());
    ShowChart(h);
    h.Frames(1);
    EXPECT_GT(CountIn(h, "Canvas/Chart", kAccent), 400) << "the line";
    EXPECT_GT(CountIn(h, "Canvas/Chart", kMarkupRed), 120) << "the high dot";
    EXPECT_GT(CountIn(h, "Canvas/Chart", kGreen), 120) << "the low dot";
    EXPECT_GT(CountIn(h, "Canvas/Chart", [](Rgb c) { return Near(c, 0x1f, 0x2d, 0x3a, 30); }), 150) << "the reference line";
    // Smoothed: between the line's colour and the card's white there are shades of both.
    EXPECT_GT(CountIn(h, "Canvas/Chart", [](Rgb c) { return c.r > 0x60 && c.r < 0xe0 && c.b > c.r + 20; }), 100);
    // The ends: the low dot at the bottom edge, the last point at the right edge, inside.
    Element* e = h.runtime->GetScene().FindPath("Canvas/Chart");
    PixelRect r = Letterbox::Fit(1080, 1920).ToPixels(e->WorldRect());
    EXPECT_TRUE(kGreen(RgbOf(h.Pixel(r.x + r.w * 6 / 10, r.y + r.h - 9)))) << "the low dot sits on the bottom edge";
    for (int x = r.x - 12; x < r.x + r.w + 12; ++x)
        for (int y : {r.y - 3, r.y + r.h + 2})
            ASSERT_TRUE(Near(RgbOf(h.Pixel(x, y)), 0xff, 0xff, 0xff, 60) || !Near(RgbOf(h.Pixel(x, y)), 0x45, 0xb4, 0xbf, 30))
                << x << "," << y << ": the chart draws outside its element";
}

// A renderer that draws the strokes as its own triangles (the window's on the graphics card) shows
// the same chart as the software target: each stroke with as much of its colour, where a renderer's
// own rule for the pixels of a triangle may put an edge half a pixel off.
TEST(SdlRender, TrianglesGiveTheChartTheSoftwareTargetDraws)
{
    Harness h(Harness::OffScreen());
    ShowChart(h);
    h.Frames(1);
    Picture target = h.Sdl().Frame();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SdlRenderer triangles(renderer, GlyphCache::FindFonts());
        triangles.Draw(h.runtime->GetScene(), {}, Letterbox::Fit(1080, 1920), true, SceneDrawer::AT_REST);
        SDL_RenderFlush(renderer);
        Element* e = h.runtime->GetScene().FindPath("Canvas/Chart");
        PixelRect r = Letterbox::Fit(1080, 1920).ToPixels(e->WorldRect());
        const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
        // How much is laid on the white card in all (each pixel by how dark it is), and how many
        // pixels show each stroke's own colour.
        struct Ink {
            const char* what;
            Predicate is;
            long target = 0, triangles = 0;
        } inks[] = {{"line", kAccent}, {"high dot", kMarkupRed}, {"low dot", kGreen},
            {"reference line", [](Rgb c) { return Near(c, 0x1f, 0x2d, 0x3a, 120) && c.b - c.r < 40; }}};
        long darkTarget = 0, darkTriangles = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                Rgb a = RgbOf(target.At(x, y)), b = RgbOf(pixels[static_cast<size_t>(y) * (surface->pitch / 4) + x]);
                darkTarget += 765 - a.r - a.g - a.b;
                darkTriangles += 765 - b.r - b.g - b.b;
                for (Ink& ink : inks) {
                    ink.target += ink.is(a);
                    ink.triangles += ink.is(b);
                }
            }
        EXPECT_NEAR(static_cast<double>(darkTriangles), static_cast<double>(darkTarget), darkTarget * 0.1);
        for (const Ink& ink : inks) {
            EXPECT_GT(ink.target, 20) << ink.what;
            EXPECT_NEAR(static_cast<double>(ink.triangles), static_cast<double>(ink.target), ink.target * 0.3) << ink.what;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(SdlRender, VectorSpritesCanBeRasterisedSmallAndScaledUp)
{
    Harness h(Harness::OffScreen());
    auto file = Content::SpriteFile("Sprites/比特币");
    ASSERT_FALSE(file.empty());
    TextureCache& textures = h.Sdl().Renderer().Textures();
    SizedTexture sharp = textures.Sprite(file, 300, 200);
    SizedTexture soft = textures.Sprite(file, 300, 200, {}, 0.5f);
    ASSERT_NE(sharp.texture, nullptr);
    ASSERT_NE(soft.texture, nullptr);
    EXPECT_NE(sharp.texture, soft.texture);
    EXPECT_EQ(soft.width, 300);
    EXPECT_EQ(soft.height, 200);
    EXPECT_EQ(textures.Sprite(file, 300, 200, {}, 0.5f).texture, soft.texture);
}

TEST(SdlRender, PicturesKeptSmallGiveTheSamePixelsInPartsAsWhole)
{
    Harness h(Harness::OffScreen());
    auto file = Content::SpriteFile("Sprites/比特币");
    const ScaledPicture* picture = h.Sdl().Renderer().Textures().Scaled(file, 301, 203, {}, 0.5f);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 301);
    ASSERT_EQ(picture->Height(), 203);
    std::vector<uint32_t> whole(301u * 203u), part(57u * 41u);
    picture->Rows(0, 203, 0, 301, whole.data(), 301);
    picture->Rows(77, 41, 120, 57, part.data(), 57);
    int different = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 57; ++x)
            different += part[static_cast<size_t>(y) * 57 + x] != whole[static_cast<size_t>(77 + y) * 301 + 120 + x];
    EXPECT_EQ(different, 0);
    // PNG sprites are never kept small.
    EXPECT_EQ(h.Sdl().Renderer().Textures().Scaled(Content::SpriteFile("Sprites/Checker"), 100, 100, {}, 0.5f), nullptr);
}

TEST(SdlRender, ScreenshotFileHoldsTheFrame)
{
    Harness h(Harness::OffScreen());
    Picture frame = h.Sdl().Frame();
    TempDir dir("velto-screenshot");
    auto file = dir / "roundtrip.png";
    std::string error;
    ASSERT_TRUE(h.Sdl().SavePng(file, error)) << error;
    auto read = Picture::ReadPng(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, frame.pixels);
    // The picture itself is as it was.
    EXPECT_EQ(h.Sdl().Frame().pixels, frame.pixels);
    std::filesystem::remove(file);
}

TEST(SdlRender, PngFilesReadBackAsExactlyTheirPixels)
{
    // Screenshots are written at the fastest settings, without an alpha channel when every pixel
    // is opaque: either way the file reads back pixel for pixel, translucent ones included.
    TempDir dir("velto-png");
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "opaque");
        Picture p;
        p.width = 67; // an odd width, and a pitch wider than the rows below
        p.height = 33;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t alpha = translucent ? static_cast<uint32_t>((x * 7 + y * 3) % 256) : 0xFF;
                p.pixels.push_back(alpha << 24 | static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 7) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF));
            }
        std::string error;
        ASSERT_TRUE(p.WritePng(dir / "p.png", error)) << error;
        auto read = Picture::ReadPng(dir / "p.png");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->width, p.width);
        EXPECT_EQ(read->pixels, p.pixels);
        // A part of a wider picture: only its rows' own pixels are written.
        ASSERT_TRUE(Picture::WritePng(p.pixels.data() + 5, 40, 20, p.width, dir / "part.png", error)) << error;
        auto part = Picture::ReadPng(dir / "part.png");
        ASSERT_TRUE(part);
        ASSERT_EQ(part->width, 40);
        ASSERT_EQ(part->height, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(part->At(x, y), p.At(x + 5, y)) << x << "," << y;
    }
    std::string error;
    EXPECT_FALSE(Picture().WritePng(dir / "no-such-folder" / "p.png", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST(SdlRender, CanvasIsLetterboxedInAnOutputOfAnotherShape)
{
    // 1000 × 1000: the canvas is 562.5 wide, centred, with bars left and right.
    Harness h(Harness::OffScreen("RenderFixture", 1000, 1000));
    Rgb bar = RgbOf(h.Pixel(100, 500));
    EXPECT_TRUE(Near(bar, SdlRenderer::BARS.r, SdlRenderer::BARS.g, SdlRenderer::BARS.b, 0));
    EXPECT_TRUE(Near(RgbOf(h.Pixel(900, 500)), SdlRenderer::BARS.r, SdlRenderer::BARS.g, SdlRenderer::BARS.b, 0));
    // The tinted coin, scaled: its centre in the scaled canvas is pure red.
    Vec2 c = h.Sdl().OutputFit().OutputFromCanvas({-210, 100});
    Rgb tinted = RgbOf(h.Pixel(static_cast<int>(c.x), static_cast<int>(c.y)));
    EXPECT_GT(tinted.r, 200);
    EXPECT_EQ(tinted.g, 0);
    EXPECT_EQ(tinted.b, 0);
}

// The fixture screen, pixel for pixel as it was looked at and approved. Small differences of
// anti-aliasing are tolerated (another FreeType or SDL build may round a few edge pixels
// differently); a missing, moved or recoloured element is not.
TEST(SdlRender, FixtureScreenMatchesItsGoldenImage)
{
    Harness h(Harness::OffScreen());
    auto golden = std::filesystem::path(VELTO_TEST_FIXTURES) / "golden" / "RenderFixture.png";
    Picture frame = h.Sdl().Frame();
    if (std::getenv("VELTO_UPDATE_GOLDEN")) {
        std::string error;
        ASSERT_TRUE(frame.WritePng(golden, error)) << error;
    }
    auto expected = Picture::ReadPng(golden);
    ASSERT_TRUE(expected) << golden;
    ASSERT_EQ(expected->width, frame.width);
    ASSERT_EQ(expected->height, frame.height);
    long different = 0;
    long total = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        Rgb a = RgbOf(frame.pixels[i]), b = RgbOf(expected->pixels[i]);
        int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        total += d;
        different += d > 24;
    }
    auto actual = std::filesystem::temp_directory_path() / "velto-RenderFixture-actual.png";
    std::string error;
    frame.WritePng(actual, error);
    EXPECT_LT(different, 2000) << "see " << actual;
    EXPECT_LT(static_cast<double>(total) / frame.pixels.size(), 0.5) << "see " << actual;
}

} // namespace
} // namespace velto::test
