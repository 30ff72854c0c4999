#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/FrameDiff.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/SoftwareTarget.h"
#include "platform/scene/Gui.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/TextureCache.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>

namespace velto {

class Scene;

// Draws a scene onto an SDL renderer's current target: the scene walk (SceneDrawer) writes the
// frame down as a draw list over this renderer's textures and glyphs, and the list is replayed
// here. When the target keeps its pixels from one frame to the next (a software target), only the
// areas where the list differs from the last frame's are drawn again, and a frame that changes
// nothing draws nothing; the pixels are the same as those of drawing the whole frame.
class SdlRenderer {
public:
    // The colour of the bars beside the canvas.
    static constexpr Color BARS {0x10, 0x18, 0x1e, 255};

    // The surface a software renderer draws into now: off screen the picture, in a window drawn in
    // software the window's surface (which a resize replaces, so it is asked for at every frame).
    using TargetSurface = std::function<SDL_Surface*()>;

    // softwareTarget, when there is one and its surface's pixels are 32-bit xRGB (0xAARRGGBB, or
    // with the top byte unused): the pixel writes of the list (fills, translucent fills, pictures
    // kept small, strokes) go straight into it, and frames are drawn only where they changed (the
    // surface keeps the rest). Without one, everything goes through the SDL renderer's own calls
    // and every frame is drawn whole.
    SdlRenderer(SDL_Renderer* renderer, const GlyphCache::Fonts& fonts, TargetSurface softwareTarget = {});

    // Draws one frame (without presenting it), its transitions as they are at game time `time`
    // (SceneDrawer::AT_REST: finished): where it differs from the last one, or all of it when whole
    // is set, when the output changed size, or when the target does not keep its pixels.
    void Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole, double time);
    // The renderer lost its textures (a device reset): forget every cached one. The next frame is
    // drawn whole.
    void LoseTextures();
    // The areas the last Draw drew (output pixels); empty when it found nothing changed.
    const std::vector<PixelRect>& LastDrawn() const { return mFrames.Areas(); }

    TextureCache& Textures() { return mTextures; }
    GlyphCache& Glyphs() { return mGlyphs; }

private:
    // Draws the commands of the list that touch area, clipped to it.
    void Replay(const DrawList& list, PixelRect area);
    // The software target, once what the SDL renderer has queued has landed in it.
    SoftwareTarget& Pixels();
    // A capsule through the renderer's own triangles (a renderer without a software target).
    void DrawCapsule(const DrawList::Command& c);

    SDL_Renderer* mRenderer;
    TargetSurface mTargetSurface; // empty: no software target
    std::optional<SoftwareTarget> mTarget; // this frame's
    const void* mTargetPixels = nullptr;   // the last frame's pixels, to see that the surface changed
    GlyphCache mGlyphs;
    TextureCache mTextures;
    SceneDrawer mDrawer;
    std::vector<SDL_Vertex> mVertices; // a capsule's triangles, reused
    FrameDiff mFrames;
};

} // namespace velto
