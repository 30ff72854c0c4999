#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace velto {

Letterbox Letterbox::Fit(int width, int height)
{
    Letterbox box;
    box.mWidth = std::max(width, 1);
    box.mHeight = std::max(height, 1);
    box.mScale = std::min(box.mWidth / CANVAS_WIDTH, box.mHeight / CANVAS_HEIGHT);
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
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

Vec2 Letterbox::CanvasFromOutput(float x, float y) const
{
    return CanvasFromPixels((x - mOffsetX) / mScale, (y - mOffsetY) / mScale);
}

} // namespace velto
