// Every screen and dialog state of the game (the contact sheet's list) laid out as a player meets
// it: every button a thumb can hit, clear of its neighbours; every label inside its box and clear
// of the others, at the scale of the window and of phones from 360 to 430 CSS pixels wide at two
// and three device pixels a CSS pixel; a comparison never parted from its number.
#include "support/Harness.h"
#include "support/ScreenStates.h"

#include "platform/render/Letterbox.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Button.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Motion.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velto::test {
namespace {

template <class F>
void ForEachVisible(Element& e, F& f)
{
    if (!e.ActiveSelf())
        return;
    f(e);
    for (size_t i = 0; i < e.ChildCount(); ++i)
        ForEachVisible(*e.GetChild(i), f);
}

template <class F>
void ForEachVisible(Scene& scene, F f)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        ForEachVisible(*scene.GetRoot(i), f);
}

std::string Describe(Rect r)
{
    std::ostringstream s;
    s << r.w << " x " << r.h << " at (" << r.x << ", " << r.y << ")";
    return s.str();
}

// The room between two rectangles: along the axis where they lie apart (the larger, when both).
float Gap(Rect a, Rect b)
{
    float dx = std::max(std::abs(a.x - b.x) - (a.w + b.w) / 2, 0.0f);
    float dy = std::max(std::abs(a.y - b.y) - (a.h + b.h) / 2, 0.0f);
    return std::max(dx, dy);
}

bool IsAncestor(const Element* a, const Element* b)
{
    for (const Element* e = b->Parent(); e; e = e->Parent())
        if (e == a)
            return true;
    return false;
}

TEST(ScreenFit, EveryButtonIsAThumbsTargetClearOfItsNeighbours)
{
    const Rect canvas {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};
    ASSERT_GT(ScreenStates().size(), 30u);
    for (const ScreenState& state : ScreenStates()) {
        SCOPED_TRACE(state.name);
        std::string error;
        auto h = PlayState(state, false, error);
        ASSERT_EQ(error, "");
        // The buttons a tap can reach now (those under a veil cannot).
        std::vector<Element*> buttons;
        ForEachVisible(h->scene(), [&](Element& e) {
            auto* button = e.GetComponent<Button>();
            if (button && button->Interactable() && ControlQuery::Reachable(h->scene(), *button))
                buttons.push_back(&e);
        });
        EXPECT_FALSE(buttons.empty());
        for (Element* e : buttons) {
            Rect r = ControlQuery::TargetRect(*e);
            // The part a finger can reach: inside the canvas.
            float x0 = std::max(r.x - r.w / 2, -canvas.w / 2), x1 = std::min(r.x + r.w / 2, canvas.w / 2);
            float y0 = std::max(r.y - r.h / 2, -canvas.h / 2), y1 = std::min(r.y + r.h / 2, canvas.h / 2);
            EXPECT_GE(x1 - x0, ControlQuery::MIN_TARGET - 0.01f) << e->Path() << ": " << Describe(r);
            EXPECT_GE(y1 - y0, ControlQuery::MIN_TARGET - 0.01f) << e->Path() << ": " << Describe(r);
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t k = i + 1; k < buttons.size(); ++k) {
                if (IsAncestor(buttons[i], buttons[k]) || IsAncestor(buttons[k], buttons[i]))
                    continue;
                Rect a = ControlQuery::TargetRect(*buttons[i]), b = ControlQuery::TargetRect(*buttons[k]);
                EXPECT_GE(Gap(a, b), ControlQuery::MIN_TARGET_GAP - 0.01f)
                    << buttons[i]->Path() << " (" << Describe(a) << ") and " << buttons[k]->Path() << " (" << Describe(b) << ")";
            }
    }
}

// The scales a label is drawn at: the window on a small and a large display, the screenshots,
// and phones 360 to 430 CSS pixels wide at two and three device pixels a CSS pixel.
std::vector<float> Scales()
{
    std::vector<float> scales {0.45f, 0.5f, 1.0f};
    for (int width : {360, 375, 390, 393, 412, 414, 428, 430})
        for (int dpr : {2, 3})
            scales.push_back(static_cast<float>(width * dpr) / CANVAS_WIDTH);
    return scales;
}

// A label as drawn at one scale: its box and where its lines lie (output pixels).
struct Drawn {
    const Element* element = nullptr;
    const Element* layer = nullptr; // the dialog (or the root) it is drawn in
    std::string text;
    PixelRect box, lines;
};

const Element* LayerOf(const Element& e)
{
    const Element* layer = &e;
    for (const Element* at = &e; at; at = at->Parent()) {
        layer = at;
        if (at->Parent() && Motion::IsDialog(*at))
            break;
    }
    return layer;
}

bool IsComparison(char32_t c) { return c == '<' || c == '>' || c == '=' || c == U'≤' || c == U'≥' || c == U'≠'; }

TEST(ScreenFit, EveryLabelFitsItsBoxAndClearsTheOthersAtEveryScale)
{
    ASSERT_GT(ScreenStates().size(), 30u);
    for (const ScreenState& state : ScreenStates()) {
        SCOPED_TRACE(state.name);
        std::string error;
        auto h = PlayState(state, true, error);
        ASSERT_EQ(error, "");
        std::vector<std::pair<const Element*, const Text*>> labels;
        ForEachVisible(h->scene(), [&](Element& e) {
            if (auto* text = e.GetComponent<Text>(); text && !text->PlainText().empty())
                labels.push_back({&e, text});
        });
        TextRenderer renderer(h->Sdl().Renderer().Glyphs());
        for (float scale : Scales()) {
            Letterbox box = Letterbox::Fit(static_cast<int>(std::lround(CANVAS_WIDTH * scale)), static_cast<int>(std::lround(CANVAS_HEIGHT * scale)));
            std::vector<Drawn> drawn;
            for (auto [e, text] : labels) {
                Drawn d {e, LayerOf(*e), text->GetText(), box.ToPixels(e->WorldRect()), {}};
                TextRenderer::Style style = SceneDrawer::LabelStyle(*text, box.Scale());
                d.lines = renderer.Bounds(d.text, style, d.box);
                // A comparison stays with its number: no line ends in one while the next goes on.
                const auto& block = renderer.Layout(d.text, style, d.box.w);
                for (size_t n = 0; n + 1 < block.lines.size(); ++n)
                    if (!block.lines[n].chars.empty() && IsComparison(block.lines[n].chars.back().code))
                        ADD_FAILURE() << e->Path() << " at scale " << scale << ": \"" << d.text << "\" breaks after a comparison";
                drawn.push_back(d);
            }
            for (const GuiLabel& label : Gui::Labels()) {
                Drawn d {nullptr, nullptr, label.text, box.ToPixels(label.rect), {}};
                d.lines = renderer.Bounds(d.text, SceneDrawer::GuiStyle(label, box.Scale()), d.box);
                drawn.push_back(d);
            }
            for (const Drawn& d : drawn) {
                std::string what = (d.element ? d.element->Path() : std::string("overlay label")) + " \"" + d.text + "\" at scale " +
                    std::to_string(scale);
                EXPECT_LE(d.lines.w, d.box.w + 1) << what << ": its lines are wider than its box";
                EXPECT_LE(d.lines.x + d.lines.w, d.box.x + d.box.w + 1) << what << ": it runs over its box's right edge";
                EXPECT_GE(d.lines.x, d.box.x - 1) << what << ": it runs over its box's left edge";
                EXPECT_LE(d.lines.h, d.box.h + 2) << what << ": its lines (" << d.lines.h << " px) are taller than its box (" << d.box.h << " px)";
            }
            for (size_t i = 0; i < drawn.size(); ++i)
                for (size_t k = i + 1; k < drawn.size(); ++k) {
                    const Drawn &a = drawn[i], &b = drawn[k];
                    if (!a.element || !b.element || a.layer != b.layer || a.lines.Empty() || b.lines.Empty())
                        continue;
                    if (IsAncestor(a.element, b.element) || IsAncestor(b.element, a.element))
                        continue;
                    PixelRect both = a.lines.Clipped(b.lines);
                    EXPECT_FALSE(both.w > 1 && both.h > 1)
                        << a.element->Path() << " \"" << a.text << "\" and " << b.element->Path() << " \"" << b.text << "\" overlap at scale "
                        << scale;
                }
        }
    }
}

} // namespace
} // namespace velto::test
