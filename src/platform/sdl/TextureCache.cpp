#include "platform/sdl/TextureCache.h"

#include "platform/sdl/ScaledPicture.h"
#include "platform/sdl/SvgRasterizer.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace velto {

namespace {

// Past this, textures not drawn in the last frame are let go.
constexpr size_t BUDGET_BYTES = 48u << 20;
// At most this many threads rasterise at once.
constexpr unsigned MAX_THREADS = 8;

bool IsSvg(const std::filesystem::path& file)
{
    auto ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

bool Opaque(const SDL_Surface* s)
{
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) // ARGB8888
                return false;
    }
    return true;
}

uint32_t Packed(Color c) { return static_cast<uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; }

// Multiplies ARGB8888 pixels by a colour, as the renderer's colour and alpha modulation would.
void Tint(SDL_Surface* s, Color tint)
{
    if (tint == Color {})
        return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = ((p >> 24) * tint.a + 127) / 255;
            Uint32 r = ((p >> 16 & 0xFF) * tint.r + 127) / 255;
            Uint32 g = ((p >> 8 & 0xFF) * tint.g + 127) / 255;
            Uint32 b = ((p & 0xFF) * tint.b + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : mRenderer(renderer) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear()
{
    for (auto& [name, surface] : mPngs)
        if (surface)
            SDL_FreeSurface(surface);
    mPngs.clear();
    mSvgs.clear();
    for (auto& [key, entry] : mEntries)
        if (entry.texture.texture)
            SDL_DestroyTexture(entry.texture.texture);
    mEntries.clear();
    mBytes = 0;
}

TextureCache::Entry* TextureCache::Find(const Key& key)
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return nullptr;
    it->second.lastUsed = mFrame;
    return &it->second;
}

TextureCache::Entry& TextureCache::Store(const Key& key, SizedTexture texture)
{
    Entry& entry = mEntries[key];
    entry.texture = texture;
    entry.lastUsed = mFrame;
    entry.bytes = static_cast<size_t>(texture.width) * texture.height * 4;
    mBytes += entry.bytes;
    return entry;
}

void TextureCache::EndFrame()
{
    if (mBytes > BUDGET_BYTES) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->second.lastUsed < mFrame) {
                if (it->second.texture.texture)
                    SDL_DestroyTexture(it->second.texture.texture);
                mBytes -= it->second.bytes;
                it = mEntries.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++mFrame;
}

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
    mNaturalSizes[name] = size;
    return size;
}

int TextureCache::ScaleKey(float scale) { return static_cast<int>(std::lround(std::clamp(scale, 0.0f, 1.0f) * 1024)); }

void TextureCache::Prepare(const std::vector<Request>& requests)
{
    // The SVGs still to draw, each once, at their raster size (the drawn size, or a fraction of it
    // that is scaled up afterwards).
    struct Job {
        Key key;
        std::shared_ptr<SvgRasterizer> svg;
        int width, height;             // of the texture
        int rasterWidth, rasterHeight; // of the rasterised picture
        Color tint;
        bool keepSmall;            // kept as a scaled picture, not as a texture
        std::vector<Uint32> small; // the whole picture at raster size, when it is scaled up
    };
    std::vector<Job> jobs;
    for (auto& r : requests) {
        if (r.width <= 0 || r.height <= 0 || !IsSvg(r.file))
            continue;
        bool keepSmall = r.keepSmall && ScaleKey(r.scale) < 1024;
        Key key {r.file.string(), r.width, r.height, Packed(r.tint), keepSmall ? -ScaleKey(r.scale) : ScaleKey(r.scale)};
        if (mEntries.count(key) || std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; }))
            continue;
        auto svg = Svg(r.file);
        if (!svg) {
            if (!mReported[r.file.string()]++)
                Log::Error("image: cannot read the picture " + r.file.string());
            Store(key, {});
            continue;
        }
        int scale = std::abs(std::get<4>(key));
        int rw = scale >= 1024 ? r.width : std::max(1, (r.width * scale + 512) / 1024);
        int rh = scale >= 1024 ? r.height : std::max(1, (r.height * scale + 512) / 1024);
        jobs.push_back({key, svg, r.width, r.height, rw, rh, r.tint, keepSmall, {}});
    }
    if (jobs.empty())
        return;

    // Bands are drawn on worker threads and handed over in order; the main thread uploads each as
    // it arrives. Workers keep at most a few bands ahead of it, so only those are held in memory.
    struct Band {
        size_t job;
        int top, rows;
    };
    std::vector<Band> work;
    for (size_t j = 0; j < jobs.size(); ++j)
        for (int top = 0; top < jobs[j].rasterHeight; top += SvgRasterizer::BAND_ROWS)
            work.push_back({j, top, std::min(SvgRasterizer::BAND_ROWS, jobs[j].rasterHeight - top)});
    unsigned threads = std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), MAX_THREADS,
        static_cast<unsigned>(work.size())});
    const size_t ahead = threads;
    std::vector<SDL_Surface*> done(work.size(), nullptr);
    std::vector<char> finished(work.size(), 0);
    size_t uploaded = 0; // bands taken over by the main thread so far
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next {0};
    auto worker = [&] {
        for (;;) {
            size_t k = next++;
            if (k >= work.size())
                return;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return k < uploaded + ahead; });
            }
            const Band& b = work[k];
            const Job& job = jobs[b.job];
            SDL_Surface* s = job.svg->RasterizeBand(job.rasterWidth, job.rasterHeight, b.top, b.rows);
            if (s)
                Tint(s, job.tint);
            std::lock_guard lock(mutex);
            done[k] = s;
            finished[k] = 1;
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    if (threads == 1)
        worker();

    std::vector<SDL_Texture*> textures(jobs.size(), nullptr);
    std::vector<bool> opaque(jobs.size(), true), failed(jobs.size(), false);
    for (size_t k = 0; k < work.size(); ++k) {
        SDL_Surface* s = nullptr;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return finished[k] != 0; });
            s = done[k];
            done[k] = nullptr;
        }
        const Band& b = work[k];
        Job& job = jobs[b.job];
        if (!s)
            failed[b.job] = true;
        if (!textures[b.job] && !failed[b.job] && !job.keepSmall) {
            textures[b.job] = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, job.width, job.height);
            if (!textures[b.job])
                failed[b.job] = true;
        }
        if (s && !failed[b.job]) {
            if (opaque[b.job] && !Opaque(s))
                opaque[b.job] = false;
            if (job.rasterWidth == job.width && job.rasterHeight == job.height) {
                SDL_Rect rect {0, b.top, job.width, b.rows};
                SDL_UpdateTexture(textures[b.job], &rect, s->pixels, s->pitch);
            } else {
                job.small.resize(static_cast<size_t>(job.rasterWidth) * job.rasterHeight);
                for (int y = 0; y < b.rows; ++y)
                    std::memcpy(&job.small[static_cast<size_t>(b.top + y) * job.rasterWidth],
                        static_cast<const Uint8*>(s->pixels) + y * s->pitch, static_cast<size_t>(job.rasterWidth) * 4);
                if (b.top + b.rows == job.rasterHeight && !job.keepSmall) {
                    Upscale(ScaledPicture(std::move(job.small), job.rasterWidth, job.rasterHeight, job.width, job.height), textures[b.job]);
                    std::vector<Uint32>().swap(job.small);
                }
            }
        }
        if (s)
            SDL_FreeSurface(s);
        std::lock_guard lock(mutex);
        uploaded = k + 1;
        ready.notify_all();
    }
    for (auto& t : pool)
        t.join();

    for (size_t j = 0; j < jobs.size(); ++j) {
        if (jobs[j].keepSmall) {
            Job& job = jobs[j];
            std::unique_ptr<ScaledPicture> picture;
            if (!failed[j])
                picture = std::make_unique<ScaledPicture>(std::move(job.small), job.rasterWidth, job.rasterHeight, job.width, job.height);
            else if (!mReported[std::get<0>(job.key)]++)
                Log::Error("image: cannot draw the picture " + std::get<0>(job.key));
            Entry& e = Store(job.key, {});
            if (picture) {
                e.bytes = picture->Bytes();
                mBytes += e.bytes;
            }
            e.scaled = std::move(picture);
            continue;
        }
        SizedTexture t;
        if (textures[j] && !failed[j]) {
            // Opaque pictures (backgrounds) are copied, not blended: much faster in software.
            SDL_SetTextureBlendMode(textures[j], opaque[j] ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            t = {textures[j], jobs[j].width, jobs[j].height};
        } else {
            if (textures[j])
                SDL_DestroyTexture(textures[j]);
            auto& name = std::get<0>(jobs[j].key);
            if (!mReported[name]++)
                Log::Error("image: cannot draw the picture " + name);
        }
        Store(jobs[j].key, t);
    }
}

void TextureCache::Upscale(const ScaledPicture& picture, SDL_Texture* texture)
{
    // Written into the texture a band at a time.
    const int width = picture.Width(), rows = SvgRasterizer::BAND_ROWS;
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
    if (width <= 0 || height <= 0 || !IsSvg(file) || ScaleKey(scale) >= 1024)
        return nullptr;
    Key key {file.string(), width, height, Packed(tint), -ScaleKey(scale)};
    Entry* e = Find(key);
    if (!e) {
        Prepare({{file, width, height, tint, scale, true}});
        e = Find(key);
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
    Key key {file.string(), width, height, Packed(tint), ScaleKey(scale)};
    if (Entry* e = Find(key))
        return e->texture;
    if (IsSvg(file)) {
        Prepare({{file, width, height, tint, scale}});
        Entry* e = Find(key);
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
            Tint(sized, tint);
            t.texture = SDL_CreateTextureFromSurface(mRenderer, sized);
            t.width = width;
            t.height = height;
            if (t.texture)
                SDL_SetTextureBlendMode(t.texture, Opaque(sized) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(sized);
        }
    }
    return Store(key, t).texture;
}

SizedTexture TextureCache::RoundedBox(int radius, int blur, Color color)
{
    radius = std::max(radius, 0);
    blur = std::max(blur, 0);
    Key key {"#box", radius, blur, Packed(color), 1024};
    if (Entry* e = Find(key))
        return e->texture;
    int k = radius + blur;
    int size = 2 * k + BOX_MIDDLE;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SizedTexture t;
    if (s) {
        // Distance of a pixel's centre from the straight core of the box, per axis.
        auto axis = [&](int i) -> float {
            if (i < k)
                return static_cast<float>(k) - (i + 0.5f);
            if (i >= k + BOX_MIDDLE)
                return (i + 0.5f) - static_cast<float>(k + BOX_MIDDLE);
            return 0.0f;
        };
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < size; ++x) {
                float dx = std::max(axis(x), 0.0f), dy = std::max(axis(y), 0.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                float coverage;
                if (blur == 0) {
                    coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                } else {
                    // A soft edge: full inside radius - blur/2, fading to nothing at radius + blur/2.
                    float t0 = std::clamp((d - (radius - blur / 2.0f)) / blur, 0.0f, 1.0f);
                    coverage = 1.0f - t0 * t0 * (3 - 2 * t0);
                }
                auto alpha = static_cast<Uint32>(std::lround(coverage * color.a));
                row[x] = alpha << 24 | static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
            }
        }
        t.texture = SDL_CreateTextureFromSurface(mRenderer, s);
        t.width = t.height = size;
        SDL_FreeSurface(s);
        if (t.texture)
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    return Store(key, t).texture;
}

} // namespace velto
