#include "platform/sdl/GlyphCache.h"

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
    // SDL_ttf counts its starts: it stays up while any cache needs it.
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

GlyphCache::~GlyphCache()
{
    Clear();
    mFaces[0].reset();
    mFaces[1].reset();
    TTF_Quit();
}

void GlyphCache::Clear()
{
    for (auto& [key, texture] : mTextures)
        if (texture)
            SDL_DestroyTexture(texture);
    mTextures.clear();
    for (auto& [key, glyph] : mGlyphs)
        if (glyph.coverage)
            SDL_FreeSurface(glyph.coverage);
    mGlyphs.clear();
}

TTF_Font* GlyphCache::Font(int pixelSize, bool bold)
{
    auto& face = mFaces[bold ? 1 : 0];
    int& size = mFaceSize[bold ? 1 : 0];
    if (!face) {
        TTF_Font* font = TTF_OpenFontIndex(mFontFile.c_str(), pixelSize, 0);
        if (!font)
            throw std::runtime_error("cannot open the label font " + mFontFile.string() + ": " + TTF_GetError());
        // Unhinted outlines: the same shapes at every size, and the fastest to render.
        TTF_SetFontHinting(font, TTF_HINTING_NONE);
        TTF_SetFontKerning(font, 0);
        if (bold)
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        face.reset(font);
        size = pixelSize;
    } else if (size != pixelSize) {
        TTF_SetFontSize(face.get(), pixelSize);
        size = pixelSize;
    }
    return face.get();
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
            glyph.coverage = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            glyph.width = surface->w;
            glyph.height = surface->h;
            // The glyph's surface starts at the pen, or at its left overhang when it has one.
            glyph.offsetX = minX < 0 ? minX : 0;
            glyph.blank = !glyph.coverage;
            SDL_FreeSurface(surface);
        }
    }
    return mGlyphs.emplace(key, glyph).first->second;
}

TextureId GlyphCache::Texture(char32_t code, int pixelSize, bool bold, Color color)
{
    uint64_t key = static_cast<uint64_t>(code) | static_cast<uint64_t>(pixelSize & 0x7FFF) << 32 | static_cast<uint64_t>(bold) << 48;
    uint32_t rgba = static_cast<uint32_t>(color.r) << 24 | color.g << 16 | color.b << 8 | color.a;
    ColouredKey ck {key, rgba};
    if (auto it = mTextures.find(ck); it != mTextures.end())
        return it->second;
    const Glyph& g = Get(code, pixelSize, bold);
    SDL_Texture* texture = nullptr;
    if (g.coverage) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, g.coverage->w, g.coverage->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            Uint32 rgb = static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
            for (int y = 0; y < s->h; ++y) {
                auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(g.coverage->pixels) + y * g.coverage->pitch);
                auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x)
                    out[x] = ((in[x] >> 24) * color.a + 127) / 255 << 24 | rgb;
            }
            texture = SDL_CreateTextureFromSurface(mRenderer, s);
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    mTextures.emplace(ck, texture);
    return texture;
}

} // namespace velto
