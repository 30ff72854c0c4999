/*
 * Fits the canvas into an output and maps points and rectangles between the two. Fit sets one
 * scale and two offsets, which the mappings in both directions share.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace velto {

PixelRect PixelRect::Clipped(PixelRect area) const
{
    int x0 = std::max(x, area.x), y0 = std::max(y, area.y);
    int x1 = std::min(x + w, area.x + area.w), y1 = std::min(y + h, area.y + area.h);
    // Rectangles that only touch give the all-zero rectangle.
    return x1 > x0 && y1 > y0 ? PixelRect {x0, y0, x1 - x0, y1 - y0} : PixelRect {};
}

bool PixelRect::Overlaps(PixelRect area) const
{
    return !Empty() && x < area.x + area.w && x + w > area.x && y < area.y + area.h && y + h > area.y;
}

Letterbox Letterbox::Fit(int width, int height)
{
    Letterbox box;
    // At least 1 keeps the scale above zero, since CanvasFromOutput divides by it.
    box.mWidth = std::max(width, 1);
    box.mHeight = std::max(height, 1);
    box.mScale = std::min(box.mWidth / CANVAS_WIDTH, box.mHeight / CANVAS_HEIGHT);
    // For 1920 × 1920 the scale is min(1.78, 1) = 1, so each side bar is (1920 - 1080) / 2 = 420
    // wide.
    box.mOffsetX = (box.mWidth - CANVAS_WIDTH * box.mScale) / 2;
    box.mOffsetY = (box.mHeight - CANVAS_HEIGHT * box.mScale) / 2;
    return box;
}

Vec2 Letterbox::OutputFromCanvas(Vec2 canvas) const
{
    Vec2 p = PixelsFromCanvas(canvas);
    return {mOffsetX + p.x * mScale, mOffsetY + p.y * mScale};
}

PixelRect Letterbox::ToPixels(Rect canvas) const
{
    Vec2 topLeft = OutputFromCanvas({canvas.x - canvas.w / 2, canvas.y + canvas.h / 2});
    Vec2 bottomRight = OutputFromCanvas({canvas.x + canvas.w / 2, canvas.y - canvas.h / 2});
    int left = static_cast<int>(std::lround(topLeft.x));
    int top = static_cast<int>(std::lround(topLeft.y));
    int right = static_cast<int>(std::lround(bottomRight.x));
    int bottom = static_cast<int>(std::lround(bottomRight.y));
    // The size comes from the rounded edges: 10.4 and 20.6 become 10 and 21, so 11 wide, not 10.
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

Vec2 Letterbox::CanvasFromOutput(float x, float y) const
{
    return CanvasFromPixels((x - mOffsetX) / mScale, (y - mOffsetY) / mScale);
}

} // namespace velto
