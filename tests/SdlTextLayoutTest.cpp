// Label markup and line breaking, with every character one unit wide.
#include "platform/render/Letterbox.h"
#include "platform/scene/TextLayout.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

std::vector<std::string> Lines(const std::string& text, float width)
{
    auto lines = TextLayout::Wrap(TextLayout::Parse(text, {}), width, [](char32_t) { return 1.0f; });
    std::vector<std::string> out;
    for (auto& line : lines) {
        std::u32string s;
        for (auto& c : line.chars)
            s += c.code;
        std::string utf8;
        for (char32_t c : s) {
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | c >> 6);
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | c >> 12);
                utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        out.push_back(utf8);
    }
    return out;
}

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class SdlTextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(SdlTextWrap, BreaksWhereReadersExpect)
{
    EXPECT_EQ(Lines(GetParam().text, GetParam().width), GetParam().lines) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlTextWrap,
    ::testing::Values(WrapCase {"ab cd ef", 5, {"ab cd", "ef"}},              // words at spaces, the space dropped
        WrapCase {"中文文字测试", 4, {"中文文字", "测试"}},                      // Chinese between any characters
        WrapCase {"中文，文字", 2, {"中", "文，", "文字"}},                       // no comma at a line's start
        WrapCase {"买（一）个", 3, {"买", "（一）", "个"}},                       // nor an opening bracket at its end
        WrapCase {"买（一）个", 2, {"买", "（一", "）个"}},                      // unless nothing else fits
        WrapCase {"longword", 3, {"lon", "gwo", "rd"}},                           // too long a word breaks anywhere
        WrapCase {"现金<color=red>12345</color>元", 6, {"现金", "12345元"}},    // figures stay whole
        WrapCase {"需 >= 10", 5, {"需", ">= 10"}},                                // a comparison keeps its number
        WrapCase {"好感度≥10", 4, {"好感度", "≥10"}},                             // with no space between too
        WrapCase {"a\nb\n", 0, {"a", "b", ""}},                                   // breaks, also a last empty line
        WrapCase {"no wrap at all here", 0, {"no wrap at all here"}},
        WrapCase {"", 10, {""}}));

TEST(SdlTextMarkup, ColoursNestAndBadTagsShowAsWritten)
{
    Color base {10, 20, 30, 200};
    auto chars = TextLayout::Parse("a<color=red>b<color=#00ff00>c</color>d</color>e", base);
    ASSERT_EQ(chars.size(), 5u);
    Color red {0xe5, 0x48, 0x4d, 200}, green {0, 255, 0, 200}; // markup's red is the palette's
    EXPECT_EQ(chars[0].color, base);
    EXPECT_EQ(chars[1].color, red); // the markup keeps the label's fade
    EXPECT_EQ(chars[2].color, green);
    EXPECT_EQ(chars[3].color, red);
    EXPECT_EQ(chars[4].color, base);

    struct Literal {
        const char* text;
        size_t shown;
    };
    const Literal literals[] = {
        {"<color=nope>x", 13},      // not a colour
        {"x</color>", 9},           // nothing to close
        {"<color=red", 10},         // never closed
        {"<b>x</b>", 8},            // not our markup
        {"<color=\"#45b4bf\">x", 1}, // quoted values are markup
    };
    for (auto& l : literals)
        EXPECT_EQ(TextLayout::Parse(l.text, base).size(), l.shown) << l.text;
    // Bad UTF-8 is shown as replacement characters, never skipped silently or read past the end.
    auto bad = TextLayout::Parse("a\xE4\xB8", base);
    ASSERT_EQ(bad.size(), 3u);
    EXPECT_EQ(bad[1].code, U'\uFFFD');
}

TEST(SdlLetterbox, FitsTheCanvasAndMapsPointsBack)
{
    struct Case {
        int w, h;
        float scale;
        PixelRect area;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {0, 0, 1080, 1920}},
        {540, 960, 0.5f, {0, 0, 540, 960}},
        {1000, 1000, 1000 / 1920.0f, {219, 0, 562, 1000}},
        {2160, 1920, 1.0f, {540, 0, 1080, 1920}},
        {1080, 2400, 1.0f, {0, 240, 1080, 1920}},
    };
    for (auto& c : cases) {
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.Scale(), c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(box.CanvasArea(), c.area) << c.w << "x" << c.h;
        for (Vec2 p : {Vec2 {0, 0}, Vec2 {-540, 960}, Vec2 {300, -700}}) {
            Vec2 out = box.OutputFromCanvas(p);
            Vec2 back = box.CanvasFromOutput(out.x, out.y);
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // A point in a bar lies outside the canvas.
        if (c.area.x > 0) {
            Vec2 bar = box.CanvasFromOutput(c.area.x / 2.0f, c.h / 2.0f);
            EXPECT_LT(bar.x, -CANVAS_WIDTH / 2);
        }
    }
    // Touching rectangles stay touching at any scale.
    Letterbox odd = Letterbox::Fit(777, 1381);
    PixelRect a = odd.ToPixels({-100, 0, 200, 50}), b = odd.ToPixels({100, 0, 200, 50});
    EXPECT_EQ(a.x + a.w, b.x);
}

} // namespace
} // namespace velto::test
