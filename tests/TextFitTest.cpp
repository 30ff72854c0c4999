// Single-line labels: the size they shrink to so that they fit their box, the floor they stop at,
// the renderer drawing them on one line at that size while other labels keep wrapping, and the
// game's own figure labels holding the widest texts play can give them.
#include "support/Harness.h"

#include "platform/render/DrawList.h"
#include "platform/render/GlyphSource.h"
#include "platform/render/SceneDrawer.h"
#include "platform/scene/TextLayout.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "game/MainMenu.h"
#include "game/YearCycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace velto::test {
namespace {

bool Wide(char32_t c) { return c >= 0x2E80; }

// A font whose Chinese characters are as wide as the size and everything else 0.55 of it, rounded
// to whole pixels as a hinted font rounds its advances.
float FakeAdvance(char32_t c, int size)
{
    if (c == ' ')
        return std::round(size * 0.3f);
    return Wide(c) ? static_cast<float>(size) : std::round(size * 0.55f);
}

// ---------------------------------------------------------------------------------------------
// The floor.

TEST(TextFit, TheFloorIsSixtyPercentOfTheSetSizeButNeverBelow24UnlessSetSmaller)
{
    const std::pair<int, int> cases[] = {
        {100, 60}, {72, 44}, {64, 39}, {48, 29}, {40, 24}, {34, 24}, {24, 24}, {20, 20}, {1, 1},
    };
    for (auto [size, floor] : cases)
        EXPECT_EQ(TextLayout::ShrinkFloor(size), floor) << "size " << size;
}

// ---------------------------------------------------------------------------------------------
// The size a single-line label is drawn at.

struct FitCase {
    const char* what;
    const char* text;
    int size, floor;
    float width;
    int fitted;
};

std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.what; }

class TextFitSize : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitSize, IsTheLargestThatFitsDownToTheFloor)
{
    const FitCase& c = GetParam();
    auto chars = TextLayout::Parse(c.text, {});
    int fitted = TextLayout::FitSize(chars, c.size, c.floor, c.width, FakeAdvance);
    EXPECT_EQ(fitted, c.fitted);
    // Whatever it picks, the rule holds: it fits, or it is the floor; and one size larger does not fit.
    auto widthAt = [&](int s) { return TextLayout::WidestLine(chars, [&](char32_t ch) { return FakeAdvance(ch, s); }); };
    if (c.width > 0 && fitted > c.floor) {
        EXPECT_LE(widthAt(fitted), c.width);
    }
    if (c.width > 0 && fitted < c.size) {
        EXPECT_GT(widthAt(fitted + 1), c.width);
    }
}

// Digits at size s are round(0.55 s) wide: 13 of them fit 200 px up to size 28 (15 px each).
INSTANTIATE_TEST_SUITE_P(Cases, TextFitSize,
    ::testing::Values(FitCase {"a short figure keeps its size", "12,345", 40, 24, 200, 40},
        FitCase {"the largest cash shrinks until it fits", "2,147,483,647", 40, 24, 200, 28},
        FitCase {"the smallest cash too", "-2,147,483,648", 40, 24, 200, 26},
        FitCase {"a figure that fits exactly keeps its size", "100", 72, 44, 120, 72},
        FitCase {"one pixel short is one size smaller", "100", 72, 44, 119, 71},
        FitCase {"no further than the floor", "2,147,483,647", 40, 24, 100, 24},
        FitCase {"markup is not measured", "<color=red>2,147,483,647</color>", 40, 24, 200, 28},
        FitCase {"Chinese and figures together", "合计 2,147,483,647", 40, 24, 300, 31},
        FitCase {"the widest line counts", "12\n2,147,483,647", 40, 24, 200, 28},
        FitCase {"no width, no fitting", "2,147,483,647", 40, 24, 0, 40},
        FitCase {"a floor not below the size leaves it", "2,147,483,647", 20, 20, 100, 20},
        FitCase {"an empty label keeps its size", "", 40, 24, 10, 40}),
    [](const ::testing::TestParamInfo<FitCase>& param) {
        std::string name;
        bool upper = true;
        for (const char* p = param.param.what; *p; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });

// ---------------------------------------------------------------------------------------------
// The renderer, over the fake font: where the glyphs of a label land.

class FakeGlyphs : public GlyphSource {
public:
    const GlyphMetrics& Metrics(char32_t code, int pixelSize, bool) override
    {
        GlyphMetrics& m = mMetrics[{code, pixelSize}];
        m.advance = FakeAdvance(code, pixelSize);
        m.width = static_cast<int>(m.advance);
        m.height = pixelSize;
        m.blank = code == ' ';
        sizes.insert(pixelSize);
        return m;
    }
    TextureId Texture(char32_t, int, bool, Color) override { return this; }
    int LineSkip(int pixelSize, bool) override { return pixelSize * 5 / 4; }
    int LineHeight(int pixelSize, bool) override { return pixelSize; }

    std::set<int> sizes;

private:
    std::map<std::pair<char32_t, int>, GlyphMetrics> mMetrics;
};

struct Drawn {
    PixelRect bounds;    // of every glyph
    std::set<int> rows;  // the tops of the glyphs: one per line
    size_t glyphs = 0;
};

Drawn Draw(TextRenderer& renderer, const std::string& text, TextRenderer::Style style, PixelRect rect)
{
    DrawList list;
    list.Clear({-10000, -10000, 20000, 20000});
    list.BeginGroup(&renderer);
    renderer.Draw(text, style, rect, list);
    Drawn out;
    int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
    for (const auto& c : list.Commands()) {
        left = std::min(left, c.dst.x);
        right = std::max(right, c.dst.x + c.dst.w);
        top = std::min(top, c.dst.y);
        bottom = std::max(bottom, c.dst.y + c.dst.h);
        out.rows.insert(c.dst.y);
        ++out.glyphs;
    }
    out.bounds = {left, top, right - left, bottom - top};
    return out;
}

// A 40 px label that may shrink to 24 px if it is single-line.
TextRenderer::Style FigureStyle(bool singleLine)
{
    TextRenderer::Style style;
    style.pixelSize = 40;
    style.minPixelSize = 24;
    style.singleLine = singleLine;
    return style;
}

TEST(TextFit, ASingleLineLabelIsDrawnOnOneLineInsideItsBoxAsItsAlignmentPlacesIt)
{
    FakeGlyphs glyphs;
    TextRenderer renderer(glyphs);
    const PixelRect box {100, 50, 200, 60};
    TextRenderer::Style style = FigureStyle(true);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.align = align;
        Drawn d = Draw(renderer, "-2,147,483,648", style, box);
        EXPECT_EQ(d.glyphs, 14u);
        EXPECT_EQ(d.rows.size(), 1u) << "one line";
        EXPECT_GE(d.bounds.x, box.x);
        EXPECT_LE(d.bounds.x + d.bounds.w, box.x + box.w);
        EXPECT_EQ(d.bounds.h, 26) << "drawn at the fitted size";
        EXPECT_EQ(d.bounds.y, box.y + (box.h - 26) / 2) << "still centred in the box's height";
    }
    // At the floor a line too long for the box runs over both edges evenly when centred.
    style.align = TextAlign::Center;
    Drawn over = Draw(renderer, "2,147,483,647 2,147,483,647", style, box);
    EXPECT_EQ(over.rows.size(), 1u);
    EXPECT_EQ(over.bounds.h, 24);
    EXPECT_LT(over.bounds.x, box.x);
    EXPECT_NEAR(box.x - over.bounds.x, over.bounds.x + over.bounds.w - (box.x + box.w), 1);
}

TEST(TextFit, OtherLabelsKeepTheirSizeAndWrap)
{
    FakeGlyphs glyphs;
    TextRenderer renderer(glyphs);
    const PixelRect box {0, 0, 200, 60};
    TextRenderer::Style style = FigureStyle(false);
    Drawn wrapped = Draw(renderer, "2,147,483,647", style, box);
    EXPECT_GT(wrapped.rows.size(), 1u) << "a label not marked single-line wraps";
    EXPECT_EQ(glyphs.sizes, (std::set<int> {40}));
    // The same text and box as a single-line label is laid out apart, not taken from the cache.
    style.singleLine = true;
    EXPECT_EQ(Draw(renderer, "2,147,483,647", style, box).rows.size(), 1u);
    EXPECT_EQ(renderer.Layout("2,147,483,647", style, box.w).pixelSize, 28);
}

// ---------------------------------------------------------------------------------------------
// The game's figure labels, in the real font, with the widest texts play can put in them.

struct GameLabel {
    const char* screen;   // the screen it is on
    const char* prefab;   // the template it belongs to, created under the screen's Canvas ("" none)
    const char* path;     // the label's element
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const GameLabel& c) { return os << c.path << " " << c.text; }

const GameLabel kGameLabels[] = {
    // The top bar: the age with 30 extra years, cash and total assets at the 32-bit bounds.
    {"Main", "", "Canvas/TopBar/AgeInfo/Image/CurrentAge", "100"},
    {"Main", "", "Canvas/TopBar/AgeInfo/Image/TotalAge", "/100"},
    {"Main", "", "Canvas/TopBar/Money/mCashText", "2,147,483,647"},
    {"Main", "", "Canvas/TopBar/Money/mCashText", "-2,147,483,648"},
    {"Main", "", "Canvas/TopBar/Money/mStoreText", "-2,147,483,648"},
    // The warehouse with all the room the start screen can sell, full.
    {"Main", "", "Canvas/Warehouse/mCapacityNumber", "(214748464/214748464)"},
    // The consumption and dating menus' figures.
    {"Main", "", "Canvas/MenuXiaofei/meilizhi", "魅力值：2147483647"},
    {"Main", "", "Canvas/MenuXiaofei/zongliang", "拥有：2147483647"},
    {"Main", "", "Canvas/HangqingInfo/History/Goods1/Price", "<color=red>124,999</color>"},
    {"Main", "", "Canvas/HangqingInfo/History/Goods1/Name", "公交车"},
    {"Main", "", "Canvas/HangqingInfo/History/Legend", "<color=red>●</color> 暴涨　<color=#2f9e44>●</color> 暴跌　<color=#9fc3c7>—</color> 基准价"},
    {"Main", "", "Canvas/MenuXiaofei/list/item4/Detail", "消费：17500000  <color=#45b4bf>魅力值+2500</color>"},
    {"Main", "", "Canvas/MenuYueHui/haogandu", "好感度：100"},
    // The rows: the dearest goods price, a full warehouse of one kind, stocks at the bounds.
    {"Main", "Prefabs/TouZiListItem", "TouZiListItem/Price/mPrice", "124,999"},
    {"Main", "Prefabs/StoreListItem", "StoreListItem/Number/mNumber", "214748464"},
    {"Main", "Prefabs/StoreListItem", "StoreListItem/Price/mPrice", "124,999"},
    {"Main", "Prefabs/StoreListItem", "StoreListItem/Market/mMarketPrice", "124,999"},
    {"Main", "Prefabs/StoreListItem", "StoreListItem/Market/mChange", "市价 <color=red>+525.0%</color>"},
    {"Main", "Prefabs/StoreListItem", "StoreListItem/Market/mChange", "市价 <color=#2f9e44>-84.0%</color>"},
    {"Main", "Prefabs/StockListItem", "StockListItem/CurPrice/mCurPrice", "21,474,836.0"},
    {"Main", "Prefabs/StockListItem", "StockListItem/BasePrice/mBasePrice", "21,474,836.0"},
    {"Main", "Prefabs/StockListItem", "StockListItem/StoreNumber/mStoreNumber", "2,147,483,647"},
    // The dialogs' prices, counts and totals.
    {"Main", "Prefabs/BuyDialog", "BuyDialog/Card/mPrice", "单价 124,999，最多可买 2,147,483,647"},
    {"Main", "Prefabs/BuyDialog", "BuyDialog/Card/Count/mText", "2147483647"},
    {"Main", "Prefabs/BuyDialog", "BuyDialog/Card/mTotal", "合计 2,147,483,647"},
    {"Main", "Prefabs/SellDialog", "SellDialog/Card/mPrice", "今年市价 124,999，持有 214,748,464"},
    {"Main", "Prefabs/SellDialog", "SellDialog/Card/mTotal", "合计 -2,147,483,648"},
    {"Main", "Prefabs/BuyStoreDialog", "BuyStoreDialog/Card/mPrice", "每格 2,147,483,647，现金满 2,147,483,647 才能扩充"},
    {"Main", "Prefabs/BuyStoreDialog", "BuyStoreDialog/Card/mName", "当前容量 214748464，本局最多 214748464"},
    {"Main", "Prefabs/NumberPickDialog", "NumberPickDialog/Card/mPrice", "现价 21,474,836.0，最多可买 2,147,483,647"},
    {"Main", "Prefabs/NumberPickDialog", "NumberPickDialog/Card/mTotal", "合计 2,147,483,647"},
    // The start screen's balance and upgrades.
    {"Launcher", "", "Canvas/StartView/zhuanshiInfo/Text", "2147483647"},
    {"Launcher", "", "Canvas/StartView/BestResult/mValue", "2147483647"},
    {"Launcher", "", "Canvas/StartView/goumaiUI/landi1/info", "已增加：42949672年"},
    {"Launcher", "", "Canvas/StartView/goumaiUI/landi2/info", "已增加：2147483647"},
    {"Launcher", "", "Canvas/StartView/goumaiUI/landi3/info", "已增加：214748364个"},
};

class GameLabelFit : public ::testing::TestWithParam<GameLabel> {};

TEST_P(GameLabelFit, StaysOnOneLineInsideItsBox)
{
    const GameLabel& c = GetParam();
    Harness::Options options = Harness::Game();
    options.backend = Harness::Kind::Sdl;
    Harness h(options);
    h.runtime->StartScreen(c.screen);
    Element* canvas = h.scene().FindRoot("Canvas");
    ASSERT_NE(canvas, nullptr);
    if (*c.prefab) {
        ASSERT_NE(Content::Instantiate(c.prefab, canvas), nullptr);
    }
    Element* e = h.Find(c.path);
    ASSERT_NE(e, nullptr);
    Text* label = e->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->SingleLine()) << "a figure label is marked single-line";

    const float scale = 1.0f; // the canvas at its own size, as screenshots draw it
    PixelRect box = Letterbox::Fit(1080, 1920).ToPixels(e->WorldRect());
    TextRenderer renderer(h.Sdl().Renderer().Glyphs());
    TextRenderer::Style style = SceneDrawer::LabelStyle(*label, scale);
    const TextRenderer::Block& block = renderer.Layout(c.text, style, box.w);
    ASSERT_EQ(block.lines.size(), 1u);
    EXPECT_LE(block.lines[0].width, static_cast<float>(box.w)) << "drawn at " << block.pixelSize << " px";
    EXPECT_GE(block.pixelSize, style.minPixelSize);
}

INSTANTIATE_TEST_SUITE_P(Game, GameLabelFit, ::testing::ValuesIn(kGameLabels));

} // namespace
} // namespace velto::test

namespace velto::test {
namespace {

// The headlines' panel is as tall as the year's headlines and the charts under them: the five
// longest headlines, in the real font, fit the room it gives them, and the card still fits the
// canvas inside its safe margins with the charts in it.
TEST(HeadlinesFit, TheFiveLongestHeadlinesFitTheRoomThePanelKeepsForThem)
{
    Harness::Options options = Harness::Game(7);
    options.backend = Harness::Kind::Sdl;
    Harness h(options);
    h.Open();
    // The longest five, by their width in characters.
    std::vector<std::string> all(YearCycle::Zhang.begin(), YearCycle::Zhang.end());
    all.insert(all.end(), YearCycle::Die.begin(), YearCycle::Die.end());
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string text = all[0];
    for (int i = 1; i < 5; ++i)
        text += "\n\n" + all[static_cast<size_t>(i)];
    ASSERT_EQ(h.Run("press startInfoClose\npress hangqingClose\npress nextYear"), "");
    ASSERT_TRUE(h.Visible("HangqingInfo"));
    Text& label = h.ComponentAt<Text>("HangqingInfo/Content");
    label.SetText(text);
    ASSERT_EQ(h.Run("frames 1"), "");
    Element* content = h.Find("HangqingInfo/Content");
    const PixelRect box = Letterbox::Fit(1080, 1920).ToPixels(content->WorldRect());
    TextRenderer renderer(h.Sdl().Renderer().Glyphs());
    TextRenderer::Style style = SceneDrawer::LabelStyle(label, 1.0f);
    const TextRenderer::Block& block = renderer.Layout(text, style, box.w);
    EXPECT_EQ(block.lines.size(), 14u) << "two lines a headline, one between two";
    EXPECT_LE(static_cast<float>(block.lines.size()) * static_cast<float>(h.Sdl().Renderer().Glyphs().LineHeight(style.pixelSize, style.bold)),
        static_cast<float>(box.h));
    const Rect card = h.Find("HangqingInfo/Card")->WorldRect(), history = h.Find("HangqingInfo/History")->WorldRect();
    EXPECT_LE(card.y + card.h / 2, 960 - 40.0f) << "inside the canvas's safe margin";
    EXPECT_GE(card.y - card.h / 2, -960 + 40.0f);
    EXPECT_LE(history.y + history.h / 2, content->WorldRect().y - content->WorldRect().h / 2) << "the charts below the text";
    EXPECT_GE(history.y - history.h / 2, card.y - card.h / 2) << "the charts inside the card";
}

} // namespace
} // namespace velto::test
