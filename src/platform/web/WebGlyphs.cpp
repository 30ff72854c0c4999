/*
 * Measures and draws characters through calls to the page and keeps the answers, so that a
 * repeated request does not cross to the page again. Texture takes a picture's size from Metrics,
 * which takes its height from Lines, so one call can fill all three maps. Pictures are also kept
 * apart by colour.
 */
#include "platform/web/WebGlyphs.h"

#include "platform/web/Browser.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

bool IsBlank(char32_t code) { return code == ' ' || code == '\t' || code == 0x3000; }

} // namespace

WebGlyphs::~WebGlyphs() { Clear(); }

void WebGlyphs::Clear()
{
    // Only the pictures go: the measurements hold without them, and Texture draws a character
    // again when it is next wanted.
    for (auto& [key, id] : mTextures)
        velto_texture_free(id);
    mTextures.clear();
}

const WebGlyphs::FontLines& WebGlyphs::Lines(int pixelSize, bool bold)
{
    uint64_t key = GlyphKey::Of(0, pixelSize, bold);
    auto it = mLines.find(key);
    if (it == mLines.end()) {
        int out[2] = {0, 0};
        velto_font_lines(pixelSize, bold ? 1 : 0, out);
        // A reported height of 0 becomes 1, so no line is without height.
        it = mLines.emplace(key, FontLines {out[0], std::max(out[1], 1)}).first;
    }
    return it->second;
}

const GlyphMetrics& WebGlyphs::Metrics(char32_t code, int pixelSize, bool bold)
{
    uint64_t key = GlyphKey::Of(code, pixelSize, bold);
    auto it = mMetrics.find(key);
    if (it != mMetrics.end())
        return it->second;
    struct {
        float advance, left, right;
        int32_t blank;
    } m {};
    velto_glyph_measure(static_cast<uint32_t>(code), pixelSize, bold ? 1 : 0, &m);
    GlyphMetrics g;
    g.advance = m.advance;
    g.blank = m.blank != 0 || IsBlank(code);
    if (!g.blank) {
        // The picture starts at the pen, or at the ink's left overhang when it has one, and reaches
        // the further of the advance and the ink's right edge; it is a line high, as the native one.
        int overhang = m.left > 0 ? static_cast<int>(std::ceil(m.left)) : 0;
        g.offsetX = -overhang;
        // With left 1.2, advance 10.4 and right 11.1, the overhang is 2 and the width 2 + 12 + 1 =
        // 15.
        g.width = overhang + static_cast<int>(std::ceil(std::max(m.advance, m.right))) + 1;
        g.height = Lines(pixelSize, bold).height;
    }
    return mMetrics.emplace(key, g).first->second;
}

TextureId WebGlyphs::Texture(char32_t code, int pixelSize, bool bold, Color color)
{
    GlyphKey key(code, pixelSize, bold, color);
    if (auto it = mTextures.find(key); it != mTextures.end())
        return reinterpret_cast<TextureId>(static_cast<uintptr_t>(it->second));
    const GlyphMetrics& g = Metrics(code, pixelSize, bold);
    int id = 0;
    if (!g.blank && color.a > 0)
        id = velto_glyph_make(static_cast<uint32_t>(code), pixelSize, bold ? 1 : 0, color.Packed(), g.width, g.height, -g.offsetX,
            Lines(pixelSize, bold).ascent);
    // A blank or fully transparent character is kept as 0, so the next request finds it here.
    mTextures.emplace(key, id);
    return reinterpret_cast<TextureId>(static_cast<uintptr_t>(id));
}

} // namespace velto
