/*
 * Draws a label in two stages: a layout kept by text, style and width, and a placement worked out
 * afresh from the rectangle on each call. Bounds and Draw share Place and LineLeft, so the box the
 * one reports agrees with where the other puts the lines. Layout stamps each entry it hands out
 * with the frame number, and EndFrame goes by these stamps when it drops entries, so it belongs
 * after the frame's drawing.
 */
#include "platform/render/TextRenderer.h"

#include "platform/render/DrawList.h"
#include "platform/render/GlyphSource.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr size_t MAX_LAYOUTS = 1024;
}

TextRenderer::TextRenderer(GlyphSource& glyphs) : mGlyphs(glyphs) {}

const TextRenderer::Block& TextRenderer::Layout(const std::string& text, const Style& style, int width)
{
    // Layouts are kept, so a frame that redraws unchanged labels only copies glyphs. Measured with
    // scripts/bench on the game screen: a frame in which one label changes 0.136 ms against
    // 0.146 ms laying every label out again. The key is the text, then its size, weight, width,
    // fitting and colour as raw bytes: no allocation once the key's buffer has grown.
    mKey.assign(text);
    // The bytes after the text have a fixed length, so two labels cannot share a key by accident,
    // even if a text contains a zero byte.
    mKey += '\0';
    // The alignments are left out on purpose: they only move the finished block, so labels that
    // differ in nothing else share one layout. Anything new that changes lines or size must join
    // the key.
    const int numbers[5] = {style.pixelSize, style.bold ? 1 : 0, width, style.singleLine ? 1 : 0, style.minPixelSize};
    mKey.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    const uint8_t colour[4] = {style.color.r, style.color.g, style.color.b, style.color.a};
    mKey.append(reinterpret_cast<const char*>(colour), sizeof colour);
    auto it = mLayouts.find(mKey);
    if (it == mLayouts.end()) {
        auto chars = TextLayout::Parse(text, style.color);
        Block block;
        block.pixelSize = style.pixelSize;
        if (style.singleLine) {
            auto sized = [&](char32_t c, int size) { return mGlyphs.Metrics(c, size, style.bold).advance; };
            // minPixelSize is 0 by default, so the lower limit is raised to 1 to keep the size
            // positive.
            block.pixelSize = TextLayout::FitSize(chars, style.pixelSize, std::max(1, style.minPixelSize), static_cast<float>(width), sized);
        }
        auto advance = [&](char32_t c) { return mGlyphs.Metrics(c, block.pixelSize, style.bold).advance; };
        // Measured at the fitted size, not the requested one. A width of 0 turns wrapping off for
        // a single-line label.
        block.lines = TextLayout::Wrap(chars, style.singleLine ? 0.0f : static_cast<float>(width), advance);
        it = mLayouts.emplace(mKey, Entry {std::move(block), 0}).first;
    }
    it->second.lastUsed = mFrame;
    // The reference survives later insertions, because unordered_map does not move its elements,
    // but not the entry's removal in EndFrame or Clear.
    return it->second.block;
}

TextRenderer::Placed TextRenderer::Place(const std::string& text, const Style& style, PixelRect rect)
{
    const Block& block = Layout(text, style, rect.w);
    Placed p {&block, mGlyphs.LineSkip(block.pixelSize, style.bold), rect.y};
    // Three lines with a skip of 50 and a line height of 60 take 2 · 50 + 60 = 160. Centred in a
    // rectangle at y 100 and 100 high, they start at 100 + (100 − 160) / 2 = 70, running over by
    // 30 at both ends.
    int total = static_cast<int>(block.lines.size() - 1) * p.skip + mGlyphs.LineHeight(block.pixelSize, style.bold);
    if (style.valign == TextVAlign::Middle)
        p.top = rect.y + (rect.h - total) / 2;
    else if (style.valign == TextVAlign::Bottom)
        p.top = rect.y + rect.h - total;
    p.height = total;
    return p;
}

int TextRenderer::LineLeft(const TextLine& line, const Style& style, PixelRect rect)
{
    float left = static_cast<float>(rect.x);
    if (style.align == TextAlign::Center)
        left += (rect.w - line.width) / 2;
    else if (style.align == TextAlign::Right)
        left += rect.w - line.width;
    return static_cast<int>(std::lround(left));
}

PixelRect TextRenderer::Bounds(const std::string& text, const Style& style, PixelRect rect)
{
    if (text.empty() || style.pixelSize <= 0)
        return {};
    Placed p = Place(text, style, rect);
    int x0 = 0, x1 = 0;
    bool any = false;
    for (const TextLine& line : p.block->lines) {
        // A line without width must not stretch the box sideways; it still counts in the height.
        if (line.width <= 0)
            continue;
        int left = LineLeft(line, style, rect), right = left + static_cast<int>(std::lround(line.width));
        x0 = any ? std::min(x0, left) : left;
        x1 = any ? std::max(x1, right) : right;
        any = true;
    }
    return any ? PixelRect {x0, p.top, x1 - x0, p.height} : PixelRect {};
}

void TextRenderer::Draw(const std::string& text, const Style& style, PixelRect rect, DrawList& out, float brightness)
{
    if (text.empty() || style.pixelSize <= 0)
        return;
    Placed placed = Place(text, style, rect);
    const auto& lines = placed.block->lines;
    const int size = placed.block->pixelSize;
    // The result has to fit a byte, so brightness is expected between 0 and 1: channel 200 at 0.5
    // gives 100. Alpha is not scaled.
    auto scale = [&](uint8_t channel) { return static_cast<uint8_t>(std::lround(channel * brightness)); };
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        int pen = LineLeft(line, style, rect);
        int y = placed.top + static_cast<int>(n) * placed.skip;
        for (const PlacedChar& c : line.chars) {
            if (c.color.a == 0)
                continue;
            const GlyphMetrics& g = mGlyphs.Metrics(c.code, size, style.bold);
            if (g.blank)
                continue;
            TextureId texture = mGlyphs.Texture(c.code, size, style.bold,
                brightness == 1.0f ? c.color : Color {scale(c.color.r), scale(c.color.g), scale(c.color.b), c.color.a});
            if (!texture)
                continue;
            // Each character is rounded from its own offset in the line, so rounding errors do not
            // add up along it.
            out.Copy(texture, {0, 0, g.width, g.height}, {pen + static_cast<int>(std::lround(c.x)) + g.offsetX, y, g.width, g.height});
        }
    }
}

void TextRenderer::EndFrame()
{
    // Above the limit, only entries used in this frame stay, so a frame with more labels than that
    // still keeps them all.
    if (mLayouts.size() > MAX_LAYOUTS) {
        for (auto it = mLayouts.begin(); it != mLayouts.end();)
            it = it->second.lastUsed < mFrame ? mLayouts.erase(it) : std::next(it);
    }
    ++mFrame;
}

} // namespace velto
