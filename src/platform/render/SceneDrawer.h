#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/PictureSource.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Gui.h"

#include <filesystem>
#include <map>
#include <string>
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
class SceneDrawer {
public:
    // The colour of the canvas below everything drawn on it.
    static constexpr Color CANVAS {0xea, 0xf6, 0xf7, 255};

    // writesPixels: the target is a SoftwareTarget, which takes Blend and Scaled commands: translucent
    // rectangles are blended straight into its pixels and pictures drawn at a fraction are kept
    // that small, instead of going through the backend's textures.
    SceneDrawer(PictureSource& pictures, GlyphSource& glyphs, bool writesPixels);

    // Writes the frame into out (cleared first).
    void Build(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, DrawList& out);
    // Ends a frame: lets go of text layouts not used lately.
    void EndFrame() { mText.EndFrame(); }
    // Forgets what it knows of the backend's pictures (the backend lost them).
    void Clear() { mText.Clear(); }

    // How a label is drawn at a letterbox scale (output pixels per canvas pixel), before any tint.
    static TextRenderer::Style LabelStyle(const Text& text, float scale);

private:
    struct Tint {
        float brightness = 1;
        float alpha = 1;
    };
    enum class Middle { Tiled, Solid, Skipped };
    void Collect(const Element& e, std::vector<PictureSource::Request>& out);
    bool CoveredByFirstPicture(const Scene& scene);
    void DrawElement(const Element& e, Tint tint);
    void DrawImage(const Image& image, PixelRect rect, Tint tint);
    void DrawSlider(const Slider& slider, PixelRect rect, Tint tint);
    // The chart's reference line, then its line, then its marked points, inside rect.
    void DrawChart(const LineChart& chart, PixelRect rect, Tint tint);
    // A rounded rectangle (radius in pixels) filled with colour.
    void DrawBox(PixelRect rect, int radius, Color color, Tint tint);
    // The faint soft shadow under a card.
    void DrawShadow(PixelRect rect, int radius, Tint tint);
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
};

} // namespace velto
