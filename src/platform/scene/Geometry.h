#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>

namespace velto {

// Canvas of the portrait game: 1080 × 1920 reference pixels, origin at the centre, y up.
constexpr float CANVAS_WIDTH = 1080.0f;
constexpr float CANVAS_HEIGHT = 1920.0f;

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// An axis-aligned rectangle in canvas units: centre and size.
struct Rect {
    float x = 0; // centre
    float y = 0;
    float w = 0;
    float h = 0;
    bool Contains(Vec2 p) const { return p.x >= x - w / 2 && p.x <= x + w / 2 && p.y >= y - h / 2 && p.y <= y + h / 2; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Converts between canvas units (centre origin, y up) and screenshot pixels (top-left origin, y down).
inline Vec2 CanvasFromPixels(float px, float py) { return {px - CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2 - py}; }
inline Vec2 PixelsFromCanvas(Vec2 c) { return {c.x + CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2 - c.y}; }

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
    // Parses "#rgb", "#rrggbb", "#rrggbbaa" and the names used by label markup (red and green are
    // the palette's gain #e5484d and loss #2f9e44; blue, white, black, yellow, grey/gray, orange,
    // cyan, magenta, clear).
    static std::optional<Color> Parse(std::string_view text);
    std::string ToString() const;
    // 0xRRGGBBAA: the colour as one number (for keys of pictures drawn in it, and for the page).
    uint32_t Packed() const { return static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(b) << 8 | a; }
};

} // namespace velto
