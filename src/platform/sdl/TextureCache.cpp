/*
 * Makes SDL textures from picture files and computed rounded boxes at the size and tint they are
 * drawn with, and keeps them under a key of what shaped them. SVG requests go through Plan, which
 * picks what is still to be made, and Make, which rasterises it in bands; PNG sprites and boxes
 * are built whole on a surface. A picture that cannot be made is kept as an empty entry, so it is
 * not tried again while that entry lasts. The textures belong to one renderer, which must outlive
 * the cache.
 */
#include "platform/sdl/TextureCache.h"

#include "platform/render/BoxPicture.h"
#include "platform/render/ScaledPicture.h"
#include "platform/sdl/SvgRasterizer.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace velto {

namespace {

// Past this, textures not drawn in the last frame are let go.
constexpr size_t BUDGET_BYTES = 48u << 20;

bool IsSvg(const std::filesystem::path& file)
{
    auto ext = file.extension().string();
    // std::tolower is undefined for negative values, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

bool Opaque(const SDL_Surface* s)
{
    // Rows are found through the pitch, since SDL may pad them.
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) // ARGB8888
                return false;
    }
    return true;
}

SDL_Texture* Sdl(TextureId texture) { return static_cast<SDL_Texture*>(texture); }

// Multiplies ARGB8888 pixels by a colour, as the renderer's colour and alpha modulation would.
void Tint(SDL_Surface* s, Color tint)
{
    if (tint == Color {})
        return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            // Adding 127 rounds to the nearest value: alpha 255 under a tint alpha of 128 gives
            // (32640 + 127) / 255 = 128. 255 by 255 stays 255, so no channel spills into its
            // neighbour.
            Uint32 a = ((p >> 24) * tint.a + 127) / 255;
            Uint32 r = ((p >> 16 & 0xFF) * tint.r + 127) / 255;
            Uint32 g = ((p >> 8 & 0xFF) * tint.g + 127) / 255;
            Uint32 b = ((p & 0xFF) * tint.b + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : mRenderer(renderer), mPictures(BUDGET_BYTES) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Release(Kept& kept)
{
    // A failed picture's entry holds no texture; a scaled picture is freed by its unique_ptr.
    if (kept.texture.texture)
        SDL_DestroyTexture(Sdl(kept.texture.texture));
}

void TextureCache::Clear()
{
    // Unreadable files are held as null surfaces. Natural sizes and reported names stay, since
    // neither depends on the renderer.
    for (auto& [name, surface] : mPngs)
        if (surface)
            SDL_FreeSurface(surface);
    mPngs.clear();
    mSvgs.clear();
    mPictures.Clear(Release);
}

TextureCache::Kept& TextureCache::Store(const Key& key, SizedTexture texture)
{
    // Charged at 4 bytes a pixel: 1920 × 1080 counts as 8294400. Widening to size_t first keeps
    // the product from overflowing int.
    return mPictures.Store(key, {texture, nullptr}, static_cast<size_t>(texture.width) * texture.height * 4);
}

void TextureCache::EndFrame() { mPictures.EndFrame(Release); }

std::pair<float, float> TextureCache::NaturalSize(const std::filesystem::path& file)
{
    auto name = file.string();
    if (auto it = mNaturalSizes.find(name); it != mNaturalSizes.end())
        return it->second;
    std::pair<float, float> size {0.0f, 0.0f};
    if (IsSvg(file)) {
        if (auto svg = Svg(file))
            size = {svg->NaturalWidth(), svg->NaturalHeight()};
    } else if (SDL_Surface* png = PngSurface(file)) {
        size = {static_cast<float>(png->w), static_cast<float>(png->h)};
    }
    // The {0, 0} of an unreadable file is remembered too, so asking again does not touch the disk.
    mNaturalSizes[name] = size;
    return size;
}

// Keys compare scales as whole 1024ths, so nearly equal ones share a picture: 0.5 becomes 512, and
// 0.9996 becomes 1024, which counts as full size.
int TextureCache::ScaleKey(float scale) { return static_cast<int>(std::lround(std::clamp(scale, 0.0f, 1.0f) * 1024)); }

std::vector<TextureCache::Job> TextureCache::Plan(const std::vector<Request>& requests)
{
    // The SVGs still to draw, each once, at their raster size (the drawn size, or a fraction of it
    // that is scaled up afterwards).
    std::vector<Job> jobs;
    for (auto& r : requests) {
        if (r.width <= 0 || r.height <= 0 || !IsSvg(r.file))
            continue;
        // A scale that rounds to full size leaves nothing to keep small, so the request takes an
        // ordinary texture's key.
        bool keepSmall = r.keepSmall && ScaleKey(r.scale) < 1024;
        Key key {r.file.string(), r.width, r.height, r.tint.Packed(), ScaleKey(r.scale), keepSmall};
        if (mPictures.Contains(key) || std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; }))
            continue;
        auto svg = Svg(r.file);
        if (!svg) {
            if (!mReported[r.file.string()]++)
                Log::Error("image: cannot read the picture " + r.file.string());
            // The empty entry stops later requests with this key at the check above.
            Store(key, {});
            continue;
        }
        int scale = std::get<4>(key);
        // Adding 512 rounds to the nearest pixel: 101 wide at 512 gives (51712 + 512) / 1024 = 51.
        // 10 wide at 40 would round to 0, so at least 1 is kept.
        int rw = scale >= 1024 ? r.width : std::max(1, (r.width * scale + 512) / 1024);
        int rh = scale >= 1024 ? r.height : std::max(1, (r.height * scale + 512) / 1024);
        jobs.push_back({key, svg, r.width, r.height, rw, rh, r.tint, keepSmall});
    }
    return jobs;
}

void TextureCache::Prepare(const std::vector<Request>& requests)
{
    for (const Job& job : Plan(requests))
        Make(job);
}

void TextureCache::Make(const Job& job)
{
    // Drawn a band at a time, each band uploaded (or kept) before the next is drawn, so no more
    // than a band is held beside the texture. (Drawing the bands on a pool of threads was measured
    // on the game screen's first frame: a screenshot run's wall time 0.98 of this, its CPU time
    // 1.03, its peak memory 0.7 MB more: within the noise, so it was dropped.)
    const bool direct = job.rasterWidth == job.width && job.rasterHeight == job.height;
    TextureHandle texture;
    if (!job.keepSmall) {
        texture.reset(SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, job.width, job.height));
    }
    // A picture kept small has no texture, so a null one is a failure only for the others.
    bool failed = !job.keepSmall && !texture;
    bool opaque = true;
    std::vector<Uint32> small; // the whole picture at raster size, when it is scaled up
    for (int top = 0; top < job.rasterHeight && !failed; top += SvgRasterizer::BAND_ROWS) {
        int rows = std::min(SvgRasterizer::BAND_ROWS, job.rasterHeight - top);
        SurfaceHandle band(job.svg->RasterizeBand(job.rasterWidth, job.rasterHeight, top, rows));
        if (!band) {
            failed = true;
            break;
        }
        // Tinted before the opacity test, because a tint with alpha below 255 makes a solid
        // picture translucent.
        Tint(band.get(), job.tint);
        opaque = opaque && Opaque(band.get());
        if (direct) {
            SDL_Rect rect {0, top, job.width, rows};
            SDL_UpdateTexture(texture.get(), &rect, band->pixels, band->pitch);
            continue;
        }
        // Takes its full size at the first band; later calls keep the rows already copied. Rows
        // are copied singly because the surface's pitch may exceed the packed width.
        small.resize(static_cast<size_t>(job.rasterWidth) * job.rasterHeight);
        for (int y = 0; y < rows; ++y)
            std::memcpy(&small[static_cast<size_t>(top + y) * job.rasterWidth], static_cast<const Uint8*>(band->pixels) + y * band->pitch,
                static_cast<size_t>(job.rasterWidth) * 4);
    }
    const std::string& name = std::get<0>(job.key);
    if (failed) {
        if (!mReported[name]++)
            Log::Error("image: cannot draw the picture " + name);
        Store(job.key, {});
        return;
    }
    if (job.keepSmall) {
        auto picture = std::make_unique<ScaledPicture>(std::move(small), job.rasterWidth, job.rasterHeight, job.width, job.height);
        // Read before the call below moves the picture away, as the order in which arguments are
        // evaluated is not fixed.
        const size_t bytes = picture->Bytes();
        mPictures.Store(job.key, {{}, std::move(picture)}, bytes);
        return;
    }
    if (!direct)
        Upscale(ScaledPicture(std::move(small), job.rasterWidth, job.rasterHeight, job.width, job.height), texture.get());
    // Opaque pictures (backgrounds) are copied, not blended. Measured in a software window under
    // Xvfb on the game screen: exec to the first frame 108.9 ms against 117.6 ms blending them.
    SDL_SetTextureBlendMode(texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // release() passes the texture to the cache, which destroys it through Release.
    Store(job.key, {texture.release(), job.width, job.height, opaque});
}

void TextureCache::Upscale(const ScaledPicture& picture, SDL_Texture* texture)
{
    // Written into the texture a band at a time.
    const int width = picture.Width(), rows = SvgRasterizer::BAND_ROWS;
    // One buffer serves all the bands; its rows are packed, hence the pitch of width * 4 below.
    std::vector<Uint32> band(static_cast<size_t>(width) * rows);
    for (int top = 0; top < picture.Height(); top += rows) {
        int n = std::min(rows, picture.Height() - top);
        picture.Rows(top, n, 0, width, band.data(), width);
        SDL_Rect rect {0, top, width, n};
        SDL_UpdateTexture(texture, &rect, band.data(), width * 4);
    }
}

const ScaledPicture* TextureCache::Scaled(const std::filesystem::path& file, int width, int height, Color tint, float scale)
{
    // Full size is refused here, because Plan would file it as a texture and the key below would
    // not be found.
    if (width <= 0 || height <= 0 || !IsSvg(file) || ScaleKey(scale) >= 1024)
        return nullptr;
    Key key {file.string(), width, height, tint.Packed(), ScaleKey(scale), true};
    Kept* e = mPictures.Find(key);
    if (!e) {
        // Prepare leaves an entry even for a file that fails, so the result is then nullptr. The
        // cache owns the picture, and a later EndFrame or Clear may free it.
        Prepare({{file, width, height, tint, scale, true}});
        e = mPictures.Find(key);
    }
    return e ? e->scaled.get() : nullptr;
}

std::shared_ptr<SvgRasterizer> TextureCache::Svg(const std::filesystem::path& file)
{
    auto name = file.string();
    if (auto it = mSvgs.find(name); it != mSvgs.end())
        return it->second;
    auto svg = std::make_shared<SvgRasterizer>();
    if (!svg->Load(file))
        svg.reset();
    // Null is kept too, so a broken file is read once until Clear.
    mSvgs[name] = svg;
    return svg;
}

SDL_Surface* TextureCache::PngSurface(const std::filesystem::path& file)
{
    auto name = file.string();
    if (auto it = mPngs.find(name); it != mPngs.end())
        return it->second;
    SDL_Surface* argb = nullptr;
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        // SDL_SoftStretchLinear wants both surfaces in the same 32-bit format, so every PNG is
        // brought to the one Sprite draws into.
        argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!argb && !mReported[name]++)
        Log::Error("image: cannot read the picture " + name + ": " + IMG_GetError());
    mPngs[name] = argb;
    return argb;
}

SizedTexture TextureCache::Sprite(const std::filesystem::path& file, int width, int height, Color tint, float scale)
{
    if (width <= 0 || height <= 0)
        return {};
    // Only vector sprites are drawn at a fraction of their size.
    if (!IsSvg(file))
        scale = 1;
    // With the scale set to 1, PNG requests that differ only in it share an entry. The false keeps
    // this key apart from those of Scaled.
    Key key {file.string(), width, height, tint.Packed(), ScaleKey(scale), false};
    if (Kept* e = mPictures.Find(key))
        return e->texture;
    if (IsSvg(file)) {
        Prepare({{file, width, height, tint, scale}});
        Kept* e = mPictures.Find(key);
        return e ? e->texture : SizedTexture {};
    }
    SizedTexture t;
    if (SDL_Surface* png = PngSurface(file)) {
        // Scaled once, smoothly, to the size it is drawn at.
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            SDL_SetSurfaceBlendMode(png, SDL_BLENDMODE_NONE);
            SDL_Rect dst {0, 0, width, height};
            SDL_SoftStretchLinear(png, nullptr, sized, &dst);
            // Only the sized copy is tinted; the surface from PngSurface must stay as read for
            // other sizes and tints.
            Tint(sized, tint);
            t.texture = SDL_CreateTextureFromSurface(mRenderer, sized);
            t.width = width;
            t.height = height;
            t.opaque = Opaque(sized);
            if (t.texture)
                SDL_SetTextureBlendMode(Sdl(t.texture), t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(sized);
        }
    }
    return Store(key, t).texture;
}

SizedTexture TextureCache::Box(int radius, int blur, Color color, int middle)
{
    radius = std::max(radius, 0);
    blur = std::max(blur, 0);
    // Radius and blur take the places of width and height. They are clamped first, so a negative
    // blur finds the entry for 0.
    Key key {middle ? "#box" : "#corners", radius, blur, color.Packed(), 1024, false};
    if (Kept* e = mPictures.Find(key))
        return e->texture;
    int size = BoxPicture::Size(radius, blur, middle);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SizedTexture t;
    if (s) {
        const std::vector<uint8_t> alpha = BoxPicture::Alpha(radius, blur, color.a, middle);
        // The colour's alpha goes into BoxPicture::Alpha, which gives one byte a pixel. Red 16,
        // green 32 and blue 48 pack to 0x102030, leaving the top byte for it.
        const Uint32 rgb = static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < size; ++x)
                row[x] = static_cast<Uint32>(alpha[static_cast<size_t>(y) * size + x]) << 24 | rgb;
        }
        t.texture = SDL_CreateTextureFromSurface(mRenderer, s);
        t.width = t.height = size;
        SDL_FreeSurface(s);
        if (t.texture)
            SDL_SetTextureBlendMode(Sdl(t.texture), SDL_BLENDMODE_BLEND);
    }
    return Store(key, t).texture;
}

} // namespace velto
