#pragma once

#include "platform/render/DrawList.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/render/Letterbox.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/TextureCache.h"
#include "platform/scene/Gui.h"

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
class ScaledPicture;
class Scene;
class Slider;

// Draws a scene onto an SDL renderer's current target: the canvas fitted into the output with bars
// around it, the roots in order with children after (on top of) their parents and later siblings
// on top of earlier ones, only what is visible, then the immediate-mode labels above everything.
// A frame is first written down as a draw list; when the target keeps its pixels from one frame to
// the next (a software target), only the areas where the list differs from the last frame's are
// drawn again, and a frame that changes nothing draws nothing. The pixels are the same as those of
// drawing the whole frame.
class SdlRenderer {
public:
    // Colours of the bars beside the canvas and of the canvas below everything drawn on it.
    static constexpr Color BARS {0x10, 0x18, 0x1e, 255};
    static constexpr Color CANVAS {0xea, 0xf6, 0xf7, 255};

    // softwareTarget: the surface a software renderer draws into, when there is one; translucent
    // fills are then blended straight into its pixels, much faster than the renderer blends them,
    // and frames are drawn only where they changed (the surface keeps the rest).
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontFile, SDL_Surface* softwareTarget = nullptr);

    // Draws one frame (without presenting it): where it differs from the last one, or all of it
    // when whole is set, when the output changed size, or when the target does not keep its pixels.
    void Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole = false);
    // The renderer lost its textures (a device reset): forget every cached one. The next frame is
    // drawn whole.
    void LoseTextures();
    // The areas the last Draw drew (output pixels); empty when it found nothing changed.
    const std::vector<PixelRect>& LastDrawn() const { return mLastDrawn; }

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
    void Tile(SDL_Texture* texture, PixelRect src, PixelRect dst);
    // Draws the nine parts of a rounded box texture (corners k × k) over dst; with solidInside the
    // middle is a plain fill (or blend) of inside rather than copies of the texture.
    void DrawNine(SDL_Texture* texture, int k, PixelRect dst, bool solidInside, Color inside);
    bool CoveredByFirstPicture(const Scene& scene);
    void Collect(const Element& e, std::vector<TextureCache::Request>& out);
    std::filesystem::path SpriteFile(const std::string& sprite);

    // Draws the commands of the list that touch area, clipped to it.
    void Replay(const DrawList& list, PixelRect area);
    // Writes a rectangle of one opaque colour into the software target.
    void OpaqueFill(PixelRect rect, Color color);
    // Blends a rectangle of one translucent colour into the software target.
    void BlendFill(PixelRect rect, Color color);
    // Writes the part of an opaque scaled picture placed at placed into the software target.
    void DrawScaled(const ScaledPicture& picture, PixelRect placed, PixelRect part);
    // Whether there is a software target to write pixels into.
    bool CanBlendFill() const;

    SDL_Renderer* mRenderer;
    SDL_Surface* mTarget;
    GlyphCache mGlyphs;
    TextureCache mTextures;
    TextRenderer mText;
    Letterbox mBox;
    std::map<std::filesystem::path, std::filesystem::path> mSpriteFiles;
    DrawList mList;  // the frame being drawn
    DrawList mShown; // the frame the target shows
    bool mShownValid = false;
    int mShownWidth = 0, mShownHeight = 0;
    std::vector<PixelRect> mLastDrawn;
    std::vector<TextureCache::Request> mRequests; // reused every frame
    std::vector<const DrawList::Command*> mVeils;  // reused by Replay
};

} // namespace velto
