#include "platform/render/TextRenderer.h"

#include "platform/render/DrawList.h"
#include "platform/render/GlyphSource.h"

#include <cmath>

namespace velto {

namespace {
constexpr size_t MAX_LAYOUTS = 1024;
}

TextRenderer::TextRenderer(GlyphSource& glyphs) : mGlyphs(glyphs) {}

const std::vector<TextLine>& TextRenderer::Layout(const std::string& text, const Style& style, int width)
{
    // Layouts are kept, so a frame that redraws unchanged labels only copies glyphs. Measured with
    // scripts/bench on the game screen: a frame in which one label changes 0.136 ms against
    // 0.146 ms laying every label out again. The key is the text, then its size, weight, width and
    // colour as raw bytes: no allocation once the key's buffer has grown.
    mKey.assign(text);
    mKey += '\0';
    const int numbers[3] = {style.pixelSize, style.bold ? 1 : 0, width};
    mKey.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    const uint8_t colour[4] = {style.color.r, style.color.g, style.color.b, style.color.a};
    mKey.append(reinterpret_cast<const char*>(colour), sizeof colour);
    auto it = mLayouts.find(mKey);
    if (it == mLayouts.end()) {
        auto chars = TextLayout::Parse(text, style.color);
        auto advance = [&](char32_t c) { return mGlyphs.Metrics(c, style.pixelSize, style.bold).advance; };
        it = mLayouts.emplace(mKey, Entry {TextLayout::Wrap(chars, static_cast<float>(width), advance), 0}).first;
    }
    it->second.lastUsed = mFrame;
    return it->second.lines;
}

void TextRenderer::Draw(const std::string& text, const Style& style, PixelRect rect, DrawList& out, float brightness)
{
    if (text.empty() || style.pixelSize <= 0)
        return;
    const auto& lines = Layout(text, style, rect.w);
    int skip = mGlyphs.LineSkip(style.pixelSize, style.bold);
    int height = mGlyphs.LineHeight(style.pixelSize, style.bold);
    int total = static_cast<int>(lines.size() - 1) * skip + height;
    int top = rect.y;
    if (style.valign == TextVAlign::Middle)
        top = rect.y + (rect.h - total) / 2;
    else if (style.valign == TextVAlign::Bottom)
        top = rect.y + rect.h - total;
    auto scale = [&](uint8_t channel) { return static_cast<uint8_t>(std::lround(channel * brightness)); };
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
            if (c.color.a == 0)
                continue;
            const GlyphMetrics& g = mGlyphs.Metrics(c.code, style.pixelSize, style.bold);
            if (g.blank)
                continue;
            TextureId texture = mGlyphs.Texture(c.code, style.pixelSize, style.bold,
                brightness == 1.0f ? c.color : Color {scale(c.color.r), scale(c.color.g), scale(c.color.b), c.color.a});
            if (!texture)
                continue;
            out.Copy(texture, {0, 0, g.width, g.height}, {pen + static_cast<int>(std::lround(c.x)) + g.offsetX, y, g.width, g.height});
        }
    }
}

void TextRenderer::EndFrame()
{
    if (mLayouts.size() > MAX_LAYOUTS) {
        for (auto it = mLayouts.begin(); it != mLayouts.end();)
            it = it->second.lastUsed < mFrame ? mLayouts.erase(it) : std::next(it);
    }
    ++mFrame;
}

} // namespace velto
