#include "GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>

namespace velto {

void GlyphCache::FontDeleter::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

std::filesystem::path GlyphCache::FindFont()
{
    if (const char* env = std::getenv("VELTO_FONT"); env && *env)
        return env;
    static const char* const kPlaces[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/TTF/wqy-microhei.ttc",
        "/usr/local/share/fonts/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    for (const char* place : kPlaces) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec))
            return place;
    }
    return {};
}

GlyphCache::GlyphCache(SDL_Renderer* renderer, std::filesystem::path fontFile) : mRenderer(renderer), mFontFile(std::move(fontFile))
{
    std::error_code ec;
    if (mFontFile.empty() || !std::filesystem::is_regular_file(mFontFile, ec))
        throw std::runtime_error(mFontFile.empty() ? "no label font found (install fonts-wqy-microhei or set VELTO_FONT)"
                                                   : "label font " + mFontFile.string() + " not found");
}

GlyphCache::~GlyphCache() { Clear(); }

void GlyphCache::Clear()
{
    for (auto& [key, glyph] : mGlyphs)
        if (glyph.texture)
            SDL_DestroyTexture(glyph.texture);
    mGlyphs.clear();
}

TTF_Font* GlyphCache::Font(int pixelSize, bool bold)
{
    auto key = std::make_pair(pixelSize, bold);
    auto it = mFonts.find(key);
    if (it != mFonts.end())
        return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(mFontFile.c_str(), pixelSize, 0);
    if (!font)
        throw std::runtime_error("cannot open the label font " + mFontFile.string() + ": " + TTF_GetError());
    // Unhinted outlines: the same shapes at every size, and the fastest to render.
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    TTF_SetFontKerning(font, 0);
    if (bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    mFonts.emplace(key, std::unique_ptr<TTF_Font, FontDeleter>(font));
    return font;
}

int GlyphCache::LineSkip(int pixelSize, bool bold) { return TTF_FontLineSkip(Font(pixelSize, bold)); }
int GlyphCache::LineHeight(int pixelSize, bool bold) { return TTF_FontHeight(Font(pixelSize, bold)); }

const Glyph& GlyphCache::Get(char32_t code, int pixelSize, bool bold)
{
    uint64_t key = static_cast<uint64_t>(code) | static_cast<uint64_t>(pixelSize & 0x7FFF) << 32 | static_cast<uint64_t>(bold) << 48;
    auto it = mGlyphs.find(key);
    if (it != mGlyphs.end())
        return it->second;
    TTF_Font* font = Font(pixelSize, bold);
    Glyph glyph;
    Uint32 ch = code;
    if (!TTF_GlyphIsProvided32(font, ch))
        ch = TTF_GlyphIsProvided32(font, 0xFFFD) ? 0xFFFD : '?';
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, ch, &minX, &maxX, &minY, &maxY, &advance) == 0)
        glyph.advance = static_cast<float>(advance);
    if (ch != ' ' && ch != '\t' && ch != 0x3000 && maxX > minX) {
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, ch, SDL_Color {255, 255, 255, 255})) {
            glyph.texture = SDL_CreateTextureFromSurface(mRenderer, surface);
            if (glyph.texture)
                SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            glyph.width = surface->w;
            glyph.height = surface->h;
            // The glyph's surface starts at the pen, or at its left overhang when it has one.
            glyph.offsetX = minX < 0 ? minX : 0;
            SDL_FreeSurface(surface);
        }
    }
    return mGlyphs.emplace(key, glyph).first->second;
}

} // namespace velto
