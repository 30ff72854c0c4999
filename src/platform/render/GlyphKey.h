#pragma once

#include "platform/scene/Geometry.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace velto {

// A character at a pixel size and weight as one number, and with the colour it is drawn in: what a
// backend keeps its glyphs' metrics and pictures by.
struct GlyphKey {
    static uint64_t Of(char32_t code, int pixelSize, bool bold)
    {
        return static_cast<uint64_t>(code) | static_cast<uint64_t>(pixelSize & 0x7FFF) << 32 | static_cast<uint64_t>(bold) << 48;
    }

    uint64_t glyph = 0;
    uint32_t color = 0; // Color::Packed
    GlyphKey(char32_t code, int pixelSize, bool bold, Color c) : glyph(Of(code, pixelSize, bold)), color(c.Packed()) {}
    bool operator==(const GlyphKey&) const = default;
    struct Hash {
        size_t operator()(const GlyphKey& k) const { return std::hash<uint64_t>()(k.glyph * 31 + k.color); }
    };
};

// A backend's glyph pictures (T: its texture handle), one per character, size, weight and colour.
template <class T>
using GlyphPictures = std::unordered_map<GlyphKey, T, GlyphKey::Hash>;

} // namespace velto
