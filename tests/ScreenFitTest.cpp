// Every screen and dialog state of the game (the contact sheet's list) laid out as a player meets
// it, each showing the dialog it is there for: every button a thumb can hit, clear of its
// neighbours; every label inside its box and clear of the others, at the scale of the window and
// of phones from 360 to 430 CSS pixels wide at two and three device pixels a CSS pixel; a
// comparison never parted from its number.
#include "support/Harness.h"
#include "support/ScreenStates.h"

#include "platform/render/Letterbox.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Button.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/ElementPath.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Motion.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"
#include "platform/services/Context.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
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

template <class R>
std::string Describe(R r)
{
    std::ostringstream s;
    s << r.w << " x " << r.h << " at (" << r.x << ", " << r.y << ")";
    return s.str();
}

bool IsAncestor(const Element* a, const Element* b)
{
    for (const Element* e = b->Parent(); e; e = e->Parent())
        if (e == a)
            return true;
    return false;
}

// What a test found, each finding once with where it was found (the states, and the scales for
// labels) and the details of the first time: the same button row fails in every state that shows
// it, the same label at many scales.
class Findings {
public:
    void Add(const std::string& finding, const std::string& where, const std::string& detail = {}, float scale = 0)
    {
        Found& found = mFound[finding];
        if (found.where.empty())
            found.detail = detail;
        found.where.insert(where);
        if (scale > 0)
            found.scales.insert(scale);
    }
    void Report() const
    {
        for (const auto& [finding, found] : mFound) {
            std::string in;
            for (const std::string& where : found.where)
                in += (in.empty() ? "" : ", ") + where;
            std::ostringstream at;
            for (float scale : found.scales)
                at << (at.tellp() ? ", " : "") << scale;
            ADD_FAILURE() << finding << (found.detail.empty() ? "" : " (" + found.detail + ")") << "\n    in: " << in
                          << (found.scales.empty() ? "" : "\n    at scales: " + at.str());
        }
    }

private:
    struct Found {
        std::set<std::string> where;
        std::set<float> scales;
        std::string detail;
    };
    std::map<std::string, Found> mFound;
};

// The room between two rectangles: along the axis where they lie apart (the larger, when both).
float Gap(Rect a, Rect b)
{
    float dx = std::max(std::abs(a.x - b.x) - (a.w + b.w) / 2, 0.0f);
    float dy = std::max(std::abs(a.y - b.y) - (a.h + b.h) / 2, 0.0f);
    return std::max(dx, dy);
}

TEST(ScreenFit, EveryButtonIsAThumbsTargetClearOfItsNeighbours)
{
    ASSERT_GT(ScreenStates().size(), 30u);
    Findings findings;
    for (const ScreenState& state : ScreenStates()) {
        std::string error;
        auto h = PlayState(state, false, error);
        ASSERT_EQ(error, "") << state.name;
        if (!state.shows.empty()) {
            std::string missing;
            Element* shown = ElementPath::FindByTail(h->scene(), state.shows, missing);
            EXPECT_TRUE(shown && shown->ActiveInHierarchy()) << state.name << " does not show " << state.shows << ": " << (missing.empty() ? "it is hidden" : missing);
        }
        // The buttons a tap can reach now (those under a veil cannot).
        std::vector<Element*> buttons;
        ForEachVisible(h->scene(), [&](Element& e) {
            auto* button = e.GetComponent<Button>();
            if (button && button->Interactable() && ControlQuery::Reachable(h->scene(), *button))
                buttons.push_back(&e);
        });
        for (Element* e : buttons) {
            Rect r = ControlQuery::TargetRect(*e);
            // The part a finger can reach: inside the canvas.
            float x0 = std::max(r.x - r.w / 2, -CANVAS_WIDTH / 2), x1 = std::min(r.x + r.w / 2, CANVAS_WIDTH / 2);
            float y0 = std::max(r.y - r.h / 2, -CANVAS_HEIGHT / 2), y1 = std::min(r.y + r.h / 2, CANVAS_HEIGHT / 2);
            if (x1 - x0 < ControlQuery::MIN_TARGET - 0.01f || y1 - y0 < ControlQuery::MIN_TARGET - 0.01f)
                findings.Add(e->Path() + ": a target less than a thumb's", state.name, Describe(r));
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t k = i + 1; k < buttons.size(); ++k) {
                if (IsAncestor(buttons[i], buttons[k]) || IsAncestor(buttons[k], buttons[i]))
                    continue;
                Rect a = ControlQuery::TargetRect(*buttons[i]), b = ControlQuery::TargetRect(*buttons[k]);
                if (float gap = Gap(a, b); gap < ControlQuery::MIN_TARGET_GAP - 0.01f)
                    findings.Add(buttons[i]->Path() + " and " + buttons[k]->Path() + ": too close", state.name,
                        Describe(a) + " and " + Describe(b) + ", " + std::to_string(static_cast<int>(std::floor(gap))) + " units apart");
            }
    }
    findings.Report();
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

// A label as drawn at one scale: its box, and where its lines' letters lie (output pixels).
struct Drawn {
    const Element* element = nullptr;
    const Element* layer = nullptr; // the dialog (or the root) it is drawn in
    std::string text;
    PixelRect box, letters;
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

// The part of a label's line boxes its letters fill: a line box holds the font's whole line
// spacing, above and below the letters; Chinese letters fill the font's size, centred in it.
PixelRect Letters(PixelRect lines, int lineCount, int pixelSize)
{
    if (lines.Empty() || lineCount <= 0)
        return lines;
    const int skip = lines.h / lineCount;
    const int spare = std::max(0, skip - pixelSize) / 2;
    return {lines.x, lines.y + spare, lines.w, std::max(1, lines.h - 2 * spare)};
}

std::string Scale(float scale)
{
    std::ostringstream s;
    s << scale;
    return s.str();
}

TEST(ScreenFit, EveryLabelFitsItsBoxAndClearsTheOthersAtEveryScale)
{
    ASSERT_GT(ScreenStates().size(), 30u);
    Findings findings;
    // The window's fonts, measured once for every state: a state's own harness need not draw.
    Harness::Options fonts = Harness::Game(7);
    fonts.backend = Harness::Kind::Sdl;
    Harness fontHost(fonts);
    TextRenderer renderer(fontHost.Sdl().Renderer().Glyphs());
    for (const ScreenState& state : ScreenStates()) {
        std::string error;
        auto h = PlayState(state, false, error);
        ASSERT_EQ(error, "") << state.name;
        std::vector<std::pair<const Element*, const Text*>> labels;
        ForEachVisible(h->scene(), [&](Element& e) {
            if (auto* text = e.GetComponent<Text>(); text && !text->PlainText().empty())
                labels.push_back({&e, text});
        });
        std::vector<GuiLabel> overlay;
        {
            Context::Scope scope(h->runtime->GetContext());
            overlay = Gui::Labels();
        }
        for (float scale : Scales()) {
            Letterbox box = Letterbox::Fit(static_cast<int>(std::lround(CANVAS_WIDTH * scale)), static_cast<int>(std::lround(CANVAS_HEIGHT * scale)));
            std::vector<Drawn> drawn;
            auto add = [&](const Element* e, const std::string& text, const TextRenderer::Style& style, PixelRect rect) {
                Drawn d {e, e ? LayerOf(*e) : nullptr, text, rect, {}};
                const TextRenderer::Block& block = renderer.Layout(text, style, rect.w);
                d.letters = Letters(renderer.Bounds(text, style, rect), static_cast<int>(block.lines.size()), block.pixelSize);
                // A comparison stays with its number: no line ends in one while the next goes on.
                for (size_t n = 0; n + 1 < block.lines.size(); ++n)
                    if (!block.lines[n].chars.empty() && TextLayout::IsComparison(block.lines[n].chars.back().code))
                        findings.Add((e ? e->Path() : std::string("an overlay label")) + " \"" + text + "\": breaks after a comparison", state.name, {}, scale);
                drawn.push_back(d);
            };
            for (auto [e, text] : labels)
                add(e, text->GetText(), SceneDrawer::LabelStyle(*text, box.Scale()), box.ToPixels(e->WorldRect()));
            for (const GuiLabel& label : overlay)
                add(nullptr, label.text, SceneDrawer::GuiStyle(label, box.Scale()), box.ToPixels(label.rect));
            for (const Drawn& d : drawn) {
                const std::string what = (d.element ? d.element->Path() : std::string("an overlay label")) + " \"" + d.text + "\"";
                const std::string at = "at scale " + Scale(scale) + ": ";
                if (d.letters.x < d.box.x - 1 || d.letters.x + d.letters.w > d.box.x + d.box.w + 1)
                    findings.Add(what + ": wider than its box", state.name,
                        at + std::to_string(d.letters.w) + " px wide in a box of " + std::to_string(d.box.w), scale);
                if (d.letters.y < d.box.y - 1 || d.letters.y + d.letters.h > d.box.y + d.box.h + 1)
                    findings.Add(what + ": taller than its box", state.name,
                        at + std::to_string(d.letters.h) + " px tall in a box of " + std::to_string(d.box.h), scale);
            }
            for (size_t i = 0; i < drawn.size(); ++i)
                for (size_t k = i + 1; k < drawn.size(); ++k) {
                    const Drawn &a = drawn[i], &b = drawn[k];
                    if (!a.element || !b.element || a.layer != b.layer || a.letters.Empty() || b.letters.Empty())
                        continue;
                    if (IsAncestor(a.element, b.element) || IsAncestor(b.element, a.element))
                        continue;
                    PixelRect both = a.letters.Clipped(b.letters);
                    if (both.w > 1 && both.h > 1)
                        findings.Add(a.element->Path() + " \"" + a.text + "\" and " + b.element->Path() + " \"" + b.text + "\" overlap", state.name, {}, scale);
                }
        }
    }
    findings.Report();
}

} // namespace
} // namespace velto::test
