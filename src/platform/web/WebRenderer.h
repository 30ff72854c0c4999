#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/FrameDiff.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneDrawer.h"
#include "platform/scene/Gui.h"
#include "platform/web/WebGlyphs.h"
#include "platform/web/WebPictures.h"

#include <cstdint>
#include <vector>

namespace velto {

class Scene;

// Draws a scene on the page's canvas through Canvas 2D: the scene walk (SceneDrawer) writes the
// frame as a draw list over the page's pictures and glyphs, and the page replays it. The canvas
// keeps its pixels between frames, so only the areas where the list differs from the last frame's
// are drawn again; a resized canvas is drawn whole.
class WebRenderer {
public:
    // The colour of the bars beside the canvas (the window's too).
    static constexpr Color BARS {0x10, 0x18, 0x1e, 255};

    WebRenderer();

    // Draws one frame, its transitions as they are at game time `time`: where it differs from the last one, or all of it when whole is set or the
    // output changed size. Returns false, drawing nothing, while a picture of the frame is still
    // being decoded by the page.
    bool Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole, double time);
    // The areas the last Draw drew (canvas pixels).
    const std::vector<PixelRect>& LastDrawn() const { return mFrames.Areas(); }
    // The commands the last Draw replayed.
    size_t LastCommands() const { return mLastCommands; }

    WebPictures& Pictures() { return mPictures; }

private:
    WebGlyphs mGlyphs;
    WebPictures mPictures;
    SceneDrawer mDrawer;
    FrameDiff mFrames;
    std::vector<int32_t> mCommands; // reused every frame
    std::vector<int32_t> mAreas;
    size_t mLastCommands = 0;
};

} // namespace velto
