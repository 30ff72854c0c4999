/*
 * Draws wrapped and aligned text glyph by glyph. Draw gets its lines from Layout, which keeps
 * parsed and wrapped text from one frame to the next, and its measures and coloured textures from
 * the GlyphCache. EndFrame belongs after a frame's drawing, since it advances the frame number
 * that Layout stamps on each entry it hands out.
 */
#include "TextRenderer.h"

#include "GlyphCache.h"

#include <SDL.h>

#include <cmath>

namespace velto {

namespace {
// The count above which EndFrame starts clearing, not a hard limit: a single frame may use more.
constexpr size_t MAX_LAYOUTS = 1024;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, GlyphCache& glyphs) : mRenderer(renderer), mGlyphs(glyphs) {}

const std::vector<TextLine>& TextRenderer::Layout(const std::string& text, const Style& style, int width)
{
    std::string key;
    key.reserve(text.size() + 24);
    key += text;
    key += '\0';
    // Everything that shapes the lines or their colours goes into the key. The letter also keeps
    // the numbers apart: bold 24 at width 300 reads "24b300". Brightness is left out because Draw
    // applies it later.
    key += std::to_string(style.pixelSize) + (style.bold ? "b" : "r") + std::to_string(width) + style.color.ToString();
    auto it = mLayouts.find(key);
    if (it == mLayouts.end()) {
        auto chars = TextLayout::Parse(text, style.color);
        auto advance = [&](char32_t c) { return mGlyphs.Advance(c, style.pixelSize, style.bold); };
        it = mLayouts.emplace(std::move(key), Entry {TextLayout::Wrap(chars, static_cast<float>(width), advance), 0}).first;
    }
    it->second.lastUsed = mFrame;
    return it->second.lines;
}

void TextRenderer::Draw(const std::string& text, const Style& style, PixelRect rect, float brightness)
{
    if (text.empty() || style.pixelSize <= 0)
        return;
    const auto& lines = Layout(text, style, rect.w);
    int skip = mGlyphs.LineSkip(style.pixelSize, style.bold);
    int height = mGlyphs.LineHeight(style.pixelSize, style.bold);
    // The last line counts with its height, not its skip: 3 lines with skip 30 and height 28 make
    // 88. In a rect 100 high, Middle then starts 6 below its top; in one 60 high, 14 above it.
    int total = static_cast<int>(lines.size() - 1) * skip + height;
    int top = rect.y;
    if (style.valign == TextVAlign::Middle)
        top = rect.y + (rect.h - total) / 2;
    else if (style.valign == TextVAlign::Bottom)
        top = rect.y + rect.h - total;
    // Only the colour channels are scaled, alpha is passed on as it is: at brightness 0.5 a
    // channel of 200 becomes 100.
    auto scale = [&](uint8_t channel) { return static_cast<Uint8>(std::lround(channel * brightness)); };
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        float left = static_cast<float>(rect.x);
        if (style.align == TextAlign::Center)
            left += (rect.w - line.width) / 2;
        else if (style.align == TextAlign::Right)
            left += rect.w - line.width;
        int pen = static_cast<int>(std::lround(left));
        int y = top + static_cast<int>(n) * skip;
        for (const PlacedChar& c : line.chars) {
            // Positions were fixed by the layout, so a skipped character still leaves its gap.
            if (c.color.a == 0)
                continue;
            const Glyph& g = mGlyphs.Get(c.code, style.pixelSize, style.bold);
            if (!g.coverage)
                continue;
            SDL_Texture* texture = mGlyphs.Texture(c.code, style.pixelSize, style.bold,
                brightness == 1.0f ? c.color : Color {scale(c.color.r), scale(c.color.g), scale(c.color.b), c.color.a});
            if (!texture)
                continue;
            SDL_Rect dst {pen + static_cast<int>(std::lround(c.x)) + g.offsetX, y, g.width, g.height};
            SDL_RenderCopy(mRenderer, texture, nullptr, &dst);
        }
    }
}

void TextRenderer::EndFrame()
{
    // This must come before the frame number moves on, or the layouts just used would look old and
    // be dropped too.
    if (mLayouts.size() > MAX_LAYOUTS) {
        for (auto it = mLayouts.begin(); it != mLayouts.end();)
            it = it->second.lastUsed < mFrame ? mLayouts.erase(it) : std::next(it);
    }
    ++mFrame;
}

} // namespace velto
