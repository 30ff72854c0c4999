#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/GlyphKey.h"
#include "platform/render/GlyphSource.h"
#include "platform/scene/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace velto {

// One rendered character: where it goes, and its anti-aliased coverage.
struct Glyph : GlyphMetrics {
    SDL_Surface* coverage = nullptr; // white with the coverage as alpha; nullptr for blanks
};

// The label fonts (a regular and a bold face) at every pixel size in use, and a texture per character,
// size, weight and colour, so that a label whose text changes costs only the characters never seen
// before. The colour is in the texture rather than applied while drawing, because the software
// renderer copies plain textures many times faster than tinted ones. Belongs to one renderer;
// textures die with the cache.
class GlyphCache : public GlyphSource {
public:
    // The font file of each weight. When the bold is the regular's own file (a font given without
    // a bold), bold labels are that face emboldened by SDL_ttf.
    struct Fonts {
        std::filesystem::path regular, bold;
    };

    // Starts SDL_ttf, opening no font yet; throws std::runtime_error when a font file is not
    // there or SDL_ttf cannot start.
    GlyphCache(SDL_Renderer* renderer, Fonts fonts);
    ~GlyphCache() override;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The label fonts: $VELTO_FONT when set (with $VELTO_BOLD_FONT for bold, else the same file),
    // else the faces in fonts/ of the content folder, or of the game's own content when that
    // folder has none (a test's or a mod's content).
    static Fonts FindFonts();

    // The glyph of code at a pixel size (bold or regular). Characters the font lacks use its
    // replacement glyph.
    const Glyph& Get(char32_t code, int pixelSize, bool bold);
    const GlyphMetrics& Metrics(char32_t code, int pixelSize, bool bold) override { return Get(code, pixelSize, bold); }
    // The glyph's texture (an SDL_Texture) in a colour (alpha included); nullptr for blanks.
    TextureId Texture(char32_t code, int pixelSize, bool bold, Color color) override;
    int LineSkip(int pixelSize, bool bold) override;
    int LineHeight(int pixelSize, bool bold) override;

    // Forgets every texture (when the renderer lost them) and keeps the fonts.
    void Clear();
    size_t GlyphCount() const { return mGlyphs.size(); }

private:
    TTF_Font* Font(int pixelSize, bool bold);
    struct FontDeleter {
        void operator()(TTF_Font* font) const;
    };

    SDL_Renderer* mRenderer;
    Fonts mFonts;
    // One face per weight, set to the size in use: every size of a face shares its tables.
    std::unique_ptr<TTF_Font, FontDeleter> mFaces[2];
    int mFaceSize[2] = {0, 0};
    std::unordered_map<uint64_t, Glyph> mGlyphs; // by GlyphKey::Of
    GlyphPictures<SDL_Texture*> mTextures;
};

} // namespace velto
