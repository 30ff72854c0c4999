#pragma once

#include "platform/render/GlyphKey.h"
#include "platform/render/GlyphSource.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velto {

// The label font as the browser draws it: a CJK sans-serif font stack (WenQuanYi Micro Hei where it
// is installed, the phone's own Chinese font elsewhere). Each character is measured by the browser
// and drawn once per size, weight and colour into a glyph atlas of the page; the layout itself
// (TextLayout) is the native one, so lines wrap by the same rules.
class WebGlyphs : public GlyphSource {
public:
    WebGlyphs() = default;
    ~WebGlyphs() override;
    WebGlyphs(const WebGlyphs&) = delete;
    WebGlyphs& operator=(const WebGlyphs&) = delete;

    const GlyphMetrics& Metrics(char32_t code, int pixelSize, bool bold) override;
    TextureId Texture(char32_t code, int pixelSize, bool bold, Color color) override;
    int LineSkip(int pixelSize, bool bold) override { return Lines(pixelSize, bold).height; }
    int LineHeight(int pixelSize, bool bold) override { return Lines(pixelSize, bold).height; }

    // Lets go of every glyph picture (the canvas lost them).
    void Clear();

private:
    struct FontLines {
        int ascent = 0;
        int height = 0;
    };
    const FontLines& Lines(int pixelSize, bool bold);

    std::unordered_map<uint64_t, FontLines> mLines;      // by GlyphKey::Of of character 0
    std::unordered_map<uint64_t, GlyphMetrics> mMetrics; // by GlyphKey::Of
    GlyphPictures<int> mTextures;                        // the page's picture numbers
};

} // namespace velto
