#pragma once

#include "platform/render/PictureCache.h"
#include "platform/render/PictureSource.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace velto {

// The pictures of the page: sprites decoded by the browser when first wanted (page.js: those the
// first screen shows as soon as the content is there, before the game starts), each drawn once at
// the exact size and tint it is shown with (whether it is opaque the build found), and the
// rounded-box pieces, whose pixels are the native backend's. Pictures not drawn for
// a while are let go when they hold more than a phone should spare.
class WebPictures : public PictureSource {
public:
    WebPictures();
    ~WebPictures() override;
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    std::pair<float, float> NaturalSize(const std::filesystem::path& file) override;
    // Nothing to do ahead: the browser draws a picture in one call.
    void Prepare(const std::vector<Request>&) override {}
    // A vector sprite is drawn at its full size whatever its raster scale: the browser draws it
    // sharp, and fast enough.
    SizedTexture Sprite(const std::filesystem::path& file, int width, int height, Color tint = {}, float scale = 1) override;
    // The page's canvas is not a target that writes pixels itself: no picture is kept small.
    const ScaledPicture* Scaled(const std::filesystem::path&, int, int, Color, float) override { return nullptr; }
    SizedTexture RoundedBox(int radius, int blur, Color color) override { return Box(radius, blur, color, BOX_MIDDLE); }
    SizedTexture RoundedCorners(int radius, Color color) override { return Box(radius, 0, color, 0); }

    // Whether a picture asked for since the last call is still being decoded by the page (the
    // frame that asked is then not shown: it would lack it).
    bool TakePending() { return std::exchange(mPending, false); }
    // Ends a frame: past the budget, lets go of what this frame did not draw.
    void EndFrame();
    size_t Bytes() const { return mPictures.Bytes(); }

private:
    using Key = std::tuple<std::string, int, int, uint32_t>;
    SizedTexture Keep(const Key& key, SizedTexture texture);
    // A box picture whose middle band is middle long (BoxPicture).
    SizedTexture Box(int radius, int blur, Color color, int middle);

    PictureCache<Key, SizedTexture> mPictures;
    std::map<std::string, std::pair<float, float>> mNaturalSizes;
    std::map<std::string, int> mReported;
    bool mPending = false;
};

} // namespace velto
