#pragma once

#include "GlyphCache.h"
#include "Letterbox.h"
#include "TextRenderer.h"
#include "TextureCache.h"
#include "platform/Gui.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace velto {

class Element;
class Image;
class Scene;
class Slider;

// Draws a scene onto an SDL renderer's current target: the canvas fitted into the output with bars
// around it, the roots in order with children after (on top of) their parents and later siblings
// on top of earlier ones, only what is visible, then the immediate-mode labels above everything.
class SdlRenderer {
public:
    // Colours of the bars beside the canvas and of the canvas below everything drawn on it.
    static constexpr Color BARS {0x10, 0x18, 0x1e, 255};
    static constexpr Color CANVAS {0xea, 0xf6, 0xf7, 255};

    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontFile);

    // Draws one whole frame (without presenting it).
    void Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box);
    // The renderer lost its textures (a device reset): forget every cached one.
    void LoseTextures();

    TextureCache& Textures() { return mTextures; }
    GlyphCache& Glyphs() { return mGlyphs; }

private:
    struct Tint {
        float brightness = 1;
        float alpha = 1;
    };
    void DrawElement(const Element& e, Tint tint);
    void DrawImage(const Image& image, PixelRect rect, Tint tint);
    void DrawSlider(const Slider& slider, PixelRect rect, Tint tint);
    // A rounded rectangle (radius in pixels) filled with colour, optionally with a soft shadow.
    void DrawBox(PixelRect rect, int radius, Color color, Tint tint);
    void DrawShadow(PixelRect rect, int radius, Tint tint);
    void Collect(const Element& e, std::vector<TextureCache::Request>& out);
    std::filesystem::path SpriteFile(const std::string& sprite);

    SDL_Renderer* mRenderer;
    GlyphCache mGlyphs;
    TextureCache mTextures;
    TextRenderer mText;
    Letterbox mBox;
    std::map<std::filesystem::path, std::filesystem::path> mSpriteFiles;
};

} // namespace velto
