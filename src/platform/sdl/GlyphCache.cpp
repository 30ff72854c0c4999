/*
 * Renders label characters with SDL_ttf and keeps the results in two layers. Get measures a
 * character and stores its white coverage by code, size and weight; Texture colours that coverage
 * and stores an SDL texture per colour as well. Both draw on Font, which keeps one open face per
 * weight and resizes it on demand. Clear empties both layers but leaves the faces open, so later
 * requests fill them again.
 */
#include "platform/sdl/GlyphCache.h"

#include "platform/scene/Content.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>

namespace velto {

void GlyphCache::FontDeleter::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

GlyphCache::Fonts GlyphCache::FindFonts()
{
    if (const char* env = std::getenv("VELTO_FONT"); env && *env) {
        const char* bold = std::getenv("VELTO_BOLD_FONT");
        // A missing or empty bold setting repeats the regular path, and that equality is what
        // makes Font embolden the face.
        return {env, bold && *bold ? bold : env};
    }
    // Noto Sans CJK SC cut down to the game's characters (scripts/make-fonts).
    auto in = [](const std::filesystem::path& content) {
        return Fonts {content / "fonts" / "NotoSansCJKsc-Regular.otf", content / "fonts" / "NotoSansCJKsc-Bold.otf"};
    };
    Fonts fonts = in(Content::Dir());
    std::error_code ec;
    // Falls back only when both faces are missing. A folder with just one of them is kept, and the
    // constructor then throws for the other.
    if (!std::filesystem::exists(fonts.regular, ec) && !std::filesystem::exists(fonts.bold, ec))
        fonts = in(VELTO_CONTENT_DIR);
    return fonts;
}

GlyphCache::GlyphCache(SDL_Renderer* renderer, Fonts fonts) : mRenderer(renderer), mFonts(std::move(fonts))
{
    // Checked before TTF_Init because a constructor that throws never runs its destructor: a start
    // made earlier would have no matching TTF_Quit.
    for (const auto* file : {&mFonts.regular, &mFonts.bold}) {
        std::error_code ec;
        if (file->empty() || !std::filesystem::is_regular_file(*file, ec))
            throw std::runtime_error("label font " + (file->empty() ? std::string("(none)") : file->string()) +
                " not found (scripts/make-fonts makes the game's; VELTO_FONT names another)");
    }
    // SDL_ttf counts its starts: it stays up while any cache needs it.
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

GlyphCache::~GlyphCache()
{
    // The renderer must still exist here, since SDL frees a renderer's textures along with it.
    Clear();
    // The faces are closed by hand because members are destroyed after this body, which would be
    // after TTF_Quit.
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
    // References returned by Get end here, so callers must not hold them across a Clear.
    mGlyphs.clear();
}

TTF_Font* GlyphCache::Font(int pixelSize, bool bold)
{
    auto& face = mFaces[bold ? 1 : 0];
    int& size = mFaceSize[bold ? 1 : 0];
    if (!face) {
        const std::filesystem::path& file = bold ? mFonts.bold : mFonts.regular;
        TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
        if (!font)
            throw std::runtime_error("cannot open the label font " + file.string() + ": " + TTF_GetError());
        // Unhinted outlines: the same shapes at every size, and the fastest to render.
        TTF_SetFontHinting(font, TTF_HINTING_NONE);
        TTF_SetFontKerning(font, 0);
        // A font given without its bold: the only way to tell bold labels apart.
        if (bold && mFonts.bold == mFonts.regular)
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        face.reset(font);
        size = pixelSize;
    } else if (size != pixelSize) {
        // The face is shared by all sizes of its weight, so a returned font holds its size only
        // until the next call for that weight with another size.
        TTF_SetFontSize(face.get(), pixelSize);
        size = pixelSize;
    }
    return face.get();
}

int GlyphCache::LineSkip(int pixelSize, bool bold) { return TTF_FontLineSkip(Font(pixelSize, bold)); }
int GlyphCache::LineHeight(int pixelSize, bool bold) { return TTF_FontHeight(Font(pixelSize, bold)); }

const Glyph& GlyphCache::Get(char32_t code, int pixelSize, bool bold)
{
    uint64_t key = GlyphKey::Of(code, pixelSize, bold);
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
    // Spaces and glyphs without any width keep their advance but get no coverage, which Texture
    // turns into nullptr.
    if (ch != ' ' && ch != '\t' && ch != 0x3000 && maxX > minX) {
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, ch, SDL_Color {255, 255, 255, 255})) {
            // Texture reads the pixels as 32-bit values with alpha in the top byte, so the format
            // is fixed here.
            glyph.coverage = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            glyph.width = surface->w;
            glyph.height = surface->h;
            // The glyph's surface starts at the pen, or at its left overhang when it has one.
            glyph.offsetX = minX < 0 ? minX : 0;
            glyph.blank = !glyph.coverage;
            SDL_FreeSurface(surface);
        }
    }
    // An unordered_map does not move its elements when it grows, so the reference stays good while
    // other glyphs are added.
    return mGlyphs.emplace(key, glyph).first->second;
}

TextureId GlyphCache::Texture(char32_t code, int pixelSize, bool bold, Color color)
{
    GlyphKey ck(code, pixelSize, bold, color);
    if (auto it = mTextures.find(ck); it != mTextures.end())
        return it->second;
    const Glyph& g = Get(code, pixelSize, bold);
    SDL_Texture* texture = nullptr;
    if (g.coverage) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, g.coverage->w, g.coverage->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            Uint32 rgb = static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
            for (int y = 0; y < s->h; ++y) {
                // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond
                // the width.
                auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(g.coverage->pixels) + y * g.coverage->pitch);
                auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                // Coverage times the colour's alpha, rounded and moved to the top byte: coverage
                // 128 with alpha 128 gives (16384 + 127) / 255 = 64.
                for (int x = 0; x < s->w; ++x)
                    out[x] = ((in[x] >> 24) * color.a + 127) / 255 << 24 | rgb;
            }
            texture = SDL_CreateTextureFromSurface(mRenderer, s);
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    // A nullptr is stored too, so a blank is settled by the lookup next time.
    mTextures.emplace(ck, texture);
    return texture;
}

} // namespace velto
