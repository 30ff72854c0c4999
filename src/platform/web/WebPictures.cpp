#include "platform/web/WebPictures.h"

#include "platform/render/BoxPicture.h"
#include "platform/services/Log.h"
#include "platform/web/Browser.h"

namespace velto {

namespace {

// Past this, pictures not drawn in the last frame are let go (a full-screen background on a phone
// is some 12 MB).
constexpr size_t BUDGET_BYTES = 64u << 20;

uint32_t Packed(Color c) { return static_cast<uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; }

TextureId Id(int id) { return reinterpret_cast<TextureId>(static_cast<uintptr_t>(id)); }
int IdOf(TextureId texture) { return static_cast<int>(reinterpret_cast<uintptr_t>(texture)); }

} // namespace

WebPictures::~WebPictures()
{
    for (auto& [key, entry] : mEntries)
        velto_texture_free(IdOf(entry.texture.texture));
}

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
    Entry& entry = mEntries[key];
    entry.texture = texture;
    entry.lastUsed = mFrame;
    entry.bytes = static_cast<size_t>(texture.width) * texture.height * 4;
    mBytes += entry.bytes;
    return texture;
}

SizedTexture WebPictures::Sprite(const std::filesystem::path& file, int width, int height, Color tint, float)
{
    if (width <= 0 || height <= 0)
        return {};
    Key key {file.string(), width, height, Packed(tint)};
    if (auto it = mEntries.find(key); it != mEntries.end()) {
        it->second.lastUsed = mFrame;
        return it->second.texture;
    }
    int opaque = 0;
    int id = velto_picture_make(file.c_str(), width, height, Packed(tint), &opaque);
    if (id < 0) {
        mPending = true;
        return {};
    }
    if (!id) {
        if (!mReported[file.string()]++)
            Log::Error("image: cannot read the picture " + file.string());
        return Keep(key, {});
    }
    return Keep(key, {Id(id), width, height, opaque != 0});
}

SizedTexture WebPictures::RoundedBox(int radius, int blur, Color color)
{
    Key key {"#box", radius, blur, Packed(color)};
    if (auto it = mEntries.find(key); it != mEntries.end()) {
        it->second.lastUsed = mFrame;
        return it->second.texture;
    }
    const int size = BoxPicture::Size(radius, blur);
    const std::vector<uint8_t> alpha = BoxPicture::Alpha(radius, blur, color.a);
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4] = color.r;
        rgba[i * 4 + 1] = color.g;
        rgba[i * 4 + 2] = color.b;
        rgba[i * 4 + 3] = alpha[i];
    }
    return Keep(key, {Id(velto_pixels_make(rgba.data(), size, size)), size, size, false});
}

void WebPictures::EndFrame()
{
    if (mBytes > BUDGET_BYTES) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->second.lastUsed < mFrame) {
                velto_texture_free(IdOf(it->second.texture.texture));
                mBytes -= it->second.bytes;
                it = mEntries.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++mFrame;
}

} // namespace velto
