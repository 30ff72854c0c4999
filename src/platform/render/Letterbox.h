#pragma once

#include "platform/scene/Geometry.h"

namespace velto {

// A rectangle in output pixels (top-left origin, y down).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;

    bool Empty() const { return w <= 0 || h <= 0; }
    // The part inside area (empty when they do not overlap).
    PixelRect Clipped(PixelRect area) const;
    bool Overlaps(PixelRect area) const;
};

// How the 1080 × 1920 canvas sits in an output of another size: scaled uniformly to fit and
// centred, with bars on the two sides that are too long. The same fit serves drawing (in drawable
// pixels) and pointer input (in window coordinates, which differ from drawable pixels on HiDPI
// screens), so a point maps back to where it was drawn.
class Letterbox {
public:
    Letterbox() = default;
    // The fit of the canvas into an output of width × height (both at least 1).
    static Letterbox Fit(int width, int height);

    float Scale() const { return mScale; }
    int OutputWidth() const { return mWidth; }
    int OutputHeight() const { return mHeight; }
    // The canvas area inside the output.
    PixelRect CanvasArea() const { return ToPixels({0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}); }
    // A canvas rectangle (centre origin, y up) in output pixels. Edges are rounded on their own,
    // so rectangles that touch on the canvas touch in the output, without gaps or overlaps.
    PixelRect ToPixels(Rect canvas) const;
    // A point of the output in canvas units (centre origin, y up); points in the bars lie outside
    // the canvas.
    Vec2 CanvasFromOutput(float x, float y) const;
    // A canvas point in output pixels (fractional).
    Vec2 OutputFromCanvas(Vec2 canvas) const;

private:
    float mScale = 1;
    float mOffsetX = 0;
    float mOffsetY = 0;
    int mWidth = static_cast<int>(CANVAS_WIDTH);
    int mHeight = static_cast<int>(CANVAS_HEIGHT);
};

} // namespace velto
