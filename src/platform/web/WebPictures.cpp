/*
 * Turns files and rounded boxes into pictures held by the page, and keeps their numbers in a cache
 * that counts their bytes. Sprite and Box look up the key first, ask the page only on a miss, and
 * store the result through Keep. EndFrame gives the cache its chance to free pictures.
 */
#include "platform/web/WebPictures.h"

#include "platform/render/BoxPicture.h"
#include "platform/services/Log.h"
#include "platform/web/Browser.h"

namespace velto {

namespace {

// Past this, pictures not drawn in the last frame are let go (a full-screen background on a phone
// is some 12 MB).
constexpr size_t BUDGET_BYTES = 64u << 20;

TextureId Id(int id) { return reinterpret_cast<TextureId>(static_cast<uintptr_t>(id)); }
int IdOf(TextureId texture) { return static_cast<int>(reinterpret_cast<uintptr_t>(texture)); }

void Release(SizedTexture& texture) { velto_texture_free(IdOf(texture.texture)); }

} // namespace

WebPictures::WebPictures() : mPictures(BUDGET_BYTES) {}

WebPictures::~WebPictures() { mPictures.Clear(Release); }

std::pair<float, float> WebPictures::NaturalSize(const std::filesystem::path& file)
{
    auto name = file.string();
    if (auto it = mNaturalSizes.find(name); it != mNaturalSizes.end())
        return it->second;
    float size[2] = {0, 0};
    velto_picture_size(name.c_str(), size);
    return mNaturalSizes[name] = {size[0], size[1]};
}

SizedTexture WebPictures::Keep(const Key& key, SizedTexture texture)
{
    // Four bytes a pixel: 1080 by 1920 counts as 8294400. The cast comes first so that the product
    // is not computed in int.
    return mPictures.Store(key, texture, static_cast<size_t>(texture.width) * texture.height * 4);
}

SizedTexture WebPictures::Sprite(const std::filesystem::path& file, int width, int height, Color tint, float)
{
    if (width <= 0 || height <= 0)
        return {};
    Key key {file.string(), width, height, tint.Packed()};
    if (SizedTexture* kept = mPictures.Find(key))
        return *kept;
    int opaque = 0;
    int id = velto_picture_make(file.c_str(), width, height, tint.Packed(), &opaque);
    // Still being decoded: nothing is kept, because an empty texture stored under this key would
    // be found by the next frame in place of the picture.
    if (id < 0) {
        mPending = true;
        return {};
    }
    if (!id) {
        // Counted by file, not by key, so a file wanted in several sizes or tints is reported
        // once.
        if (!mReported[file.string()]++)
            Log::Error("image: cannot read the picture " + file.string());
        return Keep(key, {});
    }
    return Keep(key, {Id(id), width, height, opaque != 0});
}

SizedTexture WebPictures::Box(int radius, int blur, Color color, int middle)
{
    // The key tells only whether middle is 0, so all callers with a middle must pass the same
    // length.
    Key key {middle ? "#box" : "#corners", radius, blur, color.Packed()};
    if (SizedTexture* kept = mPictures.Find(key))
        return *kept;
    const int size = BoxPicture::Size(radius, blur, middle);
    // The page's pixels are RGBA bytes: red lowest.
    const std::vector<uint32_t> rgba = BoxPicture::Pixels(radius, blur, color.a, middle,
        static_cast<uint32_t>(color.r) | static_cast<uint32_t>(color.g) << 8 | static_cast<uint32_t>(color.b) << 16);
    return Keep(key, {Id(velto_pixels_make(reinterpret_cast<const uint8_t*>(rgba.data()), size, size)), size, size, false});
}

// Must follow velto_draw, whose commands name these pictures by number.
void WebPictures::EndFrame() { mPictures.EndFrame(Release); }

} // namespace velto
