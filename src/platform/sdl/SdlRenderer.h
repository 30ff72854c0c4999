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
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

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

    // softwareTarget: the surface a software renderer draws into, when there is one; translucent
    // fills are then blended straight into its pixels, much faster than the renderer blends them.
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontFile, SDL_Surface* softwareTarget = nullptr);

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
    // Repeats the src part of a texture over dst, unscaled, clipped to the canvas.
    void Tile(SDL_Texture* texture, SDL_Rect src, SDL_Rect dst);
    // Draws the nine parts of a rounded box texture (corners k × k) over dst.
    void DrawNine(SDL_Texture* texture, int k, SDL_Rect dst, bool solidInside, Color inside);
    bool CoveredByFirstPicture(const Scene& scene);
    void Collect(const Element& e, std::vector<TextureCache::Request>& out);
    std::filesystem::path SpriteFile(const std::string& sprite);

    // Blends a rectangle of one translucent colour into the software target; false without one.
    bool BlendFill(SDL_Rect rect, Color color);

    SDL_Renderer* mRenderer;
    SDL_Surface* mTarget;
    GlyphCache mGlyphs;
    TextureCache mTextures;
    TextRenderer mText;
    Letterbox mBox;
    std::map<std::filesystem::path, std::filesystem::path> mSpriteFiles;
};

} // namespace velto
