#pragma once

#include "platform/render/PictureCache.h"
#include "platform/render/PictureSource.h"
#include "platform/scene/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace velto {

class ScaledPicture;
class SvgRasterizer;

// The pictures of one renderer, each made at the exact pixel size and in the tint it is drawn with,
// so that drawing is a plain copy (the software renderer copies plain textures many times faster
// than scaled or tinted ones). SVG sprites are rasterised at that size (sharp at every window size);
// PNG sprites are read once and scaled smoothly. Also makes the rounded-corner pieces that cards and
// their shadows are drawn from. Pictures that were not drawn for a while are dropped when the cache
// grows large.
class TextureCache : public PictureSource {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A sprite's natural size in its own units (the SVG's width/height or viewBox, the PNG's
    // pixels); {0, 0} when the file cannot be read.
    std::pair<float, float> NaturalSize(const std::filesystem::path& file) override;

    // Rasterises the SVG sprites of a frame that are not cached yet at their size, all at once.
    void Prepare(const std::vector<Request>& requests) override;

    // The sprite's texture at width × height, multiplied by the tint. An SVG with a scale below 1
    // is rasterised at that fraction of the size and scaled up smoothly (Image::RenderScale). Empty
    // when the file cannot be read (said once in the log).
    SizedTexture Sprite(const std::filesystem::path& file, int width, int height, Color tint = {}, float scale = 1) override;

    // An SVG with a scale below 1, rasterised at that fraction of width × height and kept that
    // small, to be scaled up where it is drawn (by a renderer that writes pixels itself). nullptr
    // for other sprites and when the file cannot be read.
    const ScaledPicture* Scaled(const std::filesystem::path& file, int width, int height, Color tint, float scale) override;

    SizedTexture RoundedBox(int radius, int blur, Color color) override { return Box(radius, blur, color, BOX_MIDDLE); }
    SizedTexture RoundedCorners(int radius, Color color) override { return Box(radius, 0, color, 0); }

    // Ends a frame: when the cache holds more than its budget, forgets what was not used in it.
    void EndFrame();
    // Forgets every texture (when the renderer lost them).
    void Clear();
    size_t Bytes() const { return mPictures.Bytes(); }

private:
    struct Kept {
        SizedTexture texture;
        std::unique_ptr<ScaledPicture> scaled; // a picture kept small, for keepSmall keys
    };
    // File, width, height, tint, raster scale in 1/1024, and whether it is kept small as a scaled
    // picture rather than as a texture.
    using Key = std::tuple<std::string, int, int, uint32_t, int, bool>;
    // An SVG to draw at its raster size (the drawn size, or a fraction of it scaled up after).
    struct Job {
        Key key;
        std::shared_ptr<SvgRasterizer> svg;
        int width, height;             // of the texture
        int rasterWidth, rasterHeight; // of the rasterised picture
        Color tint;
        bool keepSmall; // kept as a scaled picture, not as a texture
    };
    static int ScaleKey(float scale);
    // A box picture whose middle band is middle long (BoxPicture).
    SizedTexture Box(int radius, int blur, Color color, int middle);
    // The pictures of the requests that are not made yet, each once.
    std::vector<Job> Plan(const std::vector<Request>& requests);
    // Draws, uploads and stores one picture.
    void Make(const Job& job);
    SDL_Surface* PngSurface(const std::filesystem::path& file);
    // The file read once (nullptr when it cannot be), for its size and for every raster of it.
    std::shared_ptr<SvgRasterizer> Svg(const std::filesystem::path& file);
    static void Upscale(const ScaledPicture& picture, SDL_Texture* texture);
    static void Release(Kept& kept);
    Kept& Store(const Key& key, SizedTexture texture);

    SDL_Renderer* mRenderer;
    PictureCache<Key, Kept> mPictures;
    std::map<std::string, std::pair<float, float>> mNaturalSizes;
    std::map<std::string, SDL_Surface*> mPngs;
    std::map<std::string, std::shared_ptr<SvgRasterizer>> mSvgs;
    std::map<std::string, int> mReported;
};

} // namespace velto
