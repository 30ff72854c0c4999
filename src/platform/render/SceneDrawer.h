#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/PictureSource.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Motion.h"

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto {

class Element;
class GlyphSource;
class Image;
class LineChart;
class Scene;
class Slider;
class Text;

// The scene walk every drawing backend shares: writes a frame down as a draw list. The canvas is
// fitted into the output by the letterbox; the roots are drawn in order with children after (on
// top of) their parents and later siblings on top of earlier ones, only what is visible, then the
// immediate-mode labels above everything. Pictures come from the backend's PictureSource and
// GlyphSource, so the list names the backend's own textures.
//
// How things look also comes from here, the same for every backend: a held button is drawn darker
// and a little smaller, one that cannot be pressed faded; of the veils of stacked dialogs only one
// darkens what lies behind; and the scene's transitions (Motion) are drawn at the time given: a
// dialog scaling and fading in, one that closed fading out where it lay, the screen left fading
// out over the new one, a glow behind a figure that changed.
class SceneDrawer {
public:
    // The colour of the canvas below everything drawn on it.
    static constexpr Color CANVAS {0xea, 0xf6, 0xf7, 255};

    // writesPixels: the target is a SoftwareTarget, which takes Blend and Scaled commands: translucent
    // rectangles are blended straight into its pixels and pictures drawn at a fraction are kept
    // that small, instead of going through the backend's textures.
    SceneDrawer(PictureSource& pictures, GlyphSource& glyphs, bool writesPixels);

    // The time that draws every transition as finished: the scene at rest.
    static constexpr double AT_REST = std::numeric_limits<double>::infinity();

    // Writes the frame into out (cleared first), its transitions as they are at game time `time`.
    void Build(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, DrawList& out, double time);
    // Ends a frame: lets go of text layouts not used lately.
    void EndFrame() { mText.EndFrame(); }
    // Forgets what it knows of the backend's pictures (the backend lost them).
    void Clear() { mText.Clear(); }

    // How a label is drawn at a letterbox scale (output pixels per canvas pixel), before any tint;
    // and an immediate-mode label.
    static TextRenderer::Style LabelStyle(const Text& text, float scale);
    static TextRenderer::Style GuiStyle(const GuiLabel& label, float scale);

private:
    // How an element is drawn: darkened, and moved, scaled and faded by a transform of the draw list.
    struct Look {
        float brightness = 1;
        DrawList::Transform transform;
    };
    // An element's looks: its own image's, and its label's, slider's and children's.
    struct Looks {
        Look own, inner;
    };
    enum class Middle { Tiled, Solid, Skipped };
    // The running transitions by what they act on, for this frame.
    void IndexMotion(const Motion& motion);
    // Visits what is drawn in draw order: visible elements, dialogs fading out after they were
    // hidden, and the trees that are gone but still fading, each with its looks.
    template <class F>
    void Walk(const Element& e, const Look& look, F& visit);
    template <class F>
    void WalkChildren(const std::vector<std::shared_ptr<Element>>& children, const Element* parent, const Look& look, F& visit);
    template <class F>
    void WalkGhosts(const Motion::Transition& t, const Look& look, F& visit);
    Looks LooksOf(const Element& e, const Look& look) const;
    void Collect(const Element& e, const Looks& looks);
    // Which of the veils found by Collect darkens, and how much.
    void ChooseVeil();
    bool CoveredByFirstPicture(const Scene& scene);
    void DrawElement(const Element& e, const Looks& looks);
    void DrawImage(const Image& image, PixelRect rect, float brightness);
    void DrawSlider(const Slider& slider, PixelRect rect, float brightness);
    // The chart's reference line, then its line, then its marked points, inside rect.
    void DrawChart(const LineChart& chart, PixelRect rect, float brightness);
    // A glow behind a label's text, fading as its highlight runs.
    void DrawHighlight(const Text& text, PixelRect rect, float strength);
    // A rounded rectangle (radius in pixels) filled with colour.
    void DrawBox(PixelRect rect, int radius, Color color, float brightness);
    // The faint soft shadow under a card (opacity: the card's own).
    void DrawShadow(PixelRect rect, int radius, float opacity);
    // Draws the nine parts of a rounded box picture (corners k × k) over dst: the corners copied,
    // the edges tiled, the middle tiled, filled (or blended) with inside, or left out.
    void NineSlice(TextureId texture, int k, PixelRect dst, Middle middle, Color inside = {});
    // Repeats the src part of a texture over dst, unscaled, clipped to the canvas.
    void Tile(TextureId texture, PixelRect src, PixelRect dst);
    // The size a picture is drawn at inside rect, keeping its aspect when the image asks to.
    PixelRect Fitted(const Image& image, const std::filesystem::path& file, PixelRect rect);
    std::filesystem::path SpriteFile(const std::string& sprite);

    PictureSource& mPictures;
    TextRenderer mText;
    bool mWritesPixels;
    Letterbox mBox;
    DrawList* mList = nullptr; // the frame being built
    std::map<std::filesystem::path, std::filesystem::path> mSpriteFiles;
    std::vector<PictureSource::Request> mRequests; // reused every frame

    // This frame's transitions.
    double mTime = 0;
    std::unordered_map<const Element*, float> mOpening, mClosing, mHighlights; // eased progress
    std::vector<const Motion::Transition*> mGhosts;
    std::vector<char> mGhostDrawn;
    // The veils of this frame in draw order, with the opacity each would darken with, and the one
    // each is drawn with once only one may darken.
    struct Veil {
        const Element* element;
        float opacity;
    };
    std::vector<Veil> mVeils;
    std::unordered_map<const Element*, float> mVeilOpacity;
};

} // namespace velto
