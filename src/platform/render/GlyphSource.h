#pragma once

#include "platform/render/DrawList.h"
#include "platform/scene/Geometry.h"

namespace velto {

// Where one rendered character goes: its size, from the pen position to its left edge (x), and
// the pen's advance. Blank characters (spaces) have no picture.
struct GlyphMetrics {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    float advance = 0;
    bool blank = true;
};

// The label font as a backend renders it: each character's metrics and its picture in a colour.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The character at a pixel size (bold or regular); characters the font lacks use its
    // replacement glyph.
    virtual const GlyphMetrics& Metrics(char32_t code, int pixelSize, bool bold) = 0;
    // The character's picture in a colour (alpha included); nullptr for blanks.
    virtual TextureId Texture(char32_t code, int pixelSize, bool bold, Color color) = 0;
    // Distance from one line's top to the next line's top, and the height of a line's glyphs.
    virtual int LineSkip(int pixelSize, bool bold) = 0;
    virtual int LineHeight(int pixelSize, bool bold) = 0;
};

} // namespace velto
