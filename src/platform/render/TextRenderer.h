#pragma once

#include "platform/render/Letterbox.h"
#include "platform/scene/TextLayout.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Text.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto {

class DrawList;
class GlyphSource;

// Draws labels: markup colours, line breaks and wrapping (or, for a single-line label, shrinking)
// inside a rectangle, aligned both ways.
// Keeps the line layout of every label drawn recently, so a redraw of unchanged labels only copies
// glyph textures. Draws into a draw list, as copies of one texture per character.
class TextRenderer {
public:
    struct Style {
        int pixelSize = 48;
        bool bold = false;
        Color color;
        TextAlign align = TextAlign::Center;
        TextVAlign valign = TextVAlign::Middle;
        // A single-line label never wraps: it is drawn smaller, down to minPixelSize, until its
        // widest line fits the rectangle's width (TextLayout::FitSize).
        bool singleLine = false;
        int minPixelSize = 0;
    };
    // A label laid out: its lines and the pixel size they are drawn at.
    struct Block {
        std::vector<TextLine> lines;
        int pixelSize = 0;
    };

    explicit TextRenderer(GlyphSource& glyphs);

    // Adds the copies that draw text inside rect (output pixels) to out. Lines that do not fit the height run over it (up,
    // down or both, as the vertical alignment says), as the game's layouts expect. brightness
    // darkens every colour (1 = as given).
    void Draw(const std::string& text, const Style& style, PixelRect rect, DrawList& out, float brightness = 1.0f);
    // The laid-out lines of a label and their size, as Draw places them.
    const Block& Layout(const std::string& text, const Style& style, int width);
    // Where Draw puts the lines' boxes inside rect: from the left of the widest line to the right
    // of it, from the top of the first line to the bottom of the last. Empty for an empty text.
    PixelRect Bounds(const std::string& text, const Style& style, PixelRect rect);

    // Ends a frame: drops layouts not used lately when there are many.
    void EndFrame();
    void Clear() { mLayouts.clear(); }

private:
    struct Placed {
        const Block* block = nullptr;
        int skip = 0;   // from one line's top to the next
        int top = 0;    // of the first line
        int height = 0; // of all the lines
    };
    Placed Place(const std::string& text, const Style& style, PixelRect rect);
    static int LineLeft(const TextLine& line, const Style& style, PixelRect rect);
    struct Entry {
        Block block;
        uint64_t lastUsed = 0;
    };
    GlyphSource& mGlyphs;
    std::string mKey; // reused for each lookup
    std::unordered_map<std::string, Entry> mLayouts;
    uint64_t mFrame = 1;
};

} // namespace velto
