#pragma once

#include "platform/render/Letterbox.h"
#include "platform/scene/Geometry.h"

#include <cstdint>
#include <vector>

namespace velto {

class ScaledPicture;

// The pixels a software renderer draws a frame into (0xAARRGGBB, rows pitch pixels apart), and the
// one place that writes them by hand: opaque fills, translucent fills and pictures kept small.
// Every write is clipped to the picture. Measured with scripts/bench on the game screen, against the
// SDL renderer's own fills and blended box textures: a frame that draws the whole canvas 3.37 ms
// against 10.2 ms, a frame in which every label changes 0.77 ms against 2.14 ms, peak memory
// 35.3 MB against 40.7 MB.
class SoftwareTarget {
public:
    SoftwareTarget(uint32_t* pixels, int width, int height, int pitch);

    // A rectangle in one opaque colour.
    void Fill(PixelRect rect, Color color);
    // A rectangle blended with a translucent colour: dst = (dst · (255 − a) + colour · a) / 255 per
    // channel, rounded (the alpha channel blends towards 255 the same way).
    void Blend(PixelRect rect, Color color);
    // The part of an opaque scaled picture placed at placed, written over what lies below, or at
    // an opacity below 255 blended with it as Blend blends.
    void Scaled(const ScaledPicture& picture, PixelRect placed, PixelRect part, uint8_t alpha = 255);
    // The part of a stroke with round ends (DrawList's Capsule: ends and width in 1/subpixel of a
    // pixel) blended in its colour, each pixel by how much of it the stroke covers, so a pixel is
    // the same however the frame is cut into parts.
    void Capsule(PixelRect ends, int width, int subpixel, Color color, PixelRect part);

private:
    PixelRect Clipped(PixelRect rect) const;
    uint32_t* Row(int y, int x) const { return mPixels + static_cast<ptrdiff_t>(y) * mPitch + x; }

    uint32_t* mPixels;
    int mWidth, mHeight, mPitch;
    std::vector<uint32_t> mRow; // one row of a picture being blended
};

} // namespace velto
