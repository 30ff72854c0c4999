#include "platform/sdl/SdlRenderer.h"

#include "platform/sdl/ScaledPicture.h"
#include "platform/sdl/WideVectors.h"

#include "platform/scene/Button.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/services/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// A held button is drawn darker; a button that cannot be pressed is drawn faded and grey.
constexpr float HELD_BRIGHTNESS = 0.8f;
constexpr float DISABLED_BRIGHTNESS = 0.78f;
constexpr float DISABLED_ALPHA = 0.5f;
// The faint shadow under cards: how soft, how far down and how dark (at full card opacity).
constexpr float SHADOW_BLUR = 18;
constexpr float SHADOW_DROP = 6;
constexpr float SHADOW_ALPHA = 0.14f;

Uint8 Channel(uint8_t value, float factor) { return static_cast<Uint8>(std::clamp(std::lround(value * factor), 0L, 255L)); }

// x / 255 without a division, exact for 0 <= x <= 255 * 255 + 127 (every blend sum below).
inline Uint8 Div255(uint16_t x) { return static_cast<Uint8>((x + 1u + (x >> 8)) >> 8); }

// Where each channel of an ARGB8888 pixel lies in memory.
constexpr int BYTE_B = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0 : 3;
constexpr int BYTE_G = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 1 : 2;
constexpr int BYTE_R = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 2 : 1;
constexpr int BYTE_A = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;

// BlendFill's rows are blended this many channels at a time.
constexpr int BLEND_LANES = 32;

// row[i] = (row[i] * keep + pattern[i % BLEND_LANES]) / 255 over bytes bytes of each of rows rows.
VELTO_WIDE_VECTORS void BlendRows(Uint8* first, int pitch, int rows, int bytes, uint16_t keep, const uint16_t* pattern)
{
    for (int y = 0; y < rows; ++y) {
        Uint8* row = first + static_cast<ptrdiff_t>(y) * pitch;
        int i = 0;
        for (; i + BLEND_LANES <= bytes; i += BLEND_LANES)
            for (int k = 0; k < BLEND_LANES; ++k)
                row[i + k] = Div255(static_cast<uint16_t>(row[i + k] * keep + pattern[k]));
        for (; i < bytes; ++i)
            row[i] = Div255(static_cast<uint16_t>(row[i] * keep + pattern[i % BLEND_LANES]));
    }
}

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

// A picture with veils over it is drawn and veiled this many rows at a time.
constexpr int VEIL_BAND_ROWS = 16;

// Output areas are drawn again one by one; past this many they are joined.
constexpr size_t MAX_AREAS = 24;

PixelRect Clip(PixelRect r, PixelRect area)
{
    int x0 = std::max(r.x, area.x), y0 = std::max(r.y, area.y);
    int x1 = std::min(r.x + r.w, area.x + area.w), y1 = std::min(r.y + r.h, area.y + area.h);
    return x1 > x0 && y1 > y0 ? PixelRect {x0, y0, x1 - x0, y1 - y0} : PixelRect {};
}

bool Intersects(PixelRect r, PixelRect area)
{
    return r.w > 0 && r.h > 0 && r.x < area.x + area.w && r.x + r.w > area.x && r.y < area.y + area.h && r.y + r.h > area.y;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontFile, SDL_Surface* softwareTarget)
    : mRenderer(renderer), mTarget(softwareTarget), mGlyphs(renderer, fontFile), mTextures(renderer), mText(mGlyphs)
{
}

void SdlRenderer::LoseTextures()
{
    // The lists name the textures: they go too, and nothing is known any more of what is shown.
    mList.Clear({});
    mShown.Clear({});
    mShownValid = false;
    mGlyphs.Clear();
    mTextures.Clear();
}

std::filesystem::path SdlRenderer::SpriteFile(const std::string& sprite)
{
    auto key = Content::Dir() / sprite;
    auto it = mSpriteFiles.find(key);
    if (it == mSpriteFiles.end()) {
        // A sprite with no file was reported when it was set (Image::SetSprite).
        it = mSpriteFiles.emplace(key, Content::SpriteFile(sprite)).first;
    }
    return it->second;
}

void SdlRenderer::Collect(const Element& e, std::vector<TextureCache::Request>& out)
{
    if (!e.ActiveSelf())
        return;
    if (auto* image = e.GetComponent<Image>(); image && !image->Sprite().empty() && image->GetColor().a > 0) {
        auto file = SpriteFile(image->Sprite());
        PixelRect r = mBox.ToPixels(e.WorldRect());
        if (!file.empty() && Intersects(r, mBox.CanvasArea())) {
            if (image->PreserveAspect()) {
                auto [w, h] = mTextures.NaturalSize(file);
                if (w > 0 && h > 0) {
                    float s = std::min(r.w / w, r.h / h);
                    r.w = std::max(1, static_cast<int>(std::lround(w * s)));
                    r.h = std::max(1, static_cast<int>(std::lround(h * s)));
                }
            }
            Color c = image->GetColor();
            // The tint a button's look gives it is left to Sprite(); most sprites are drawn as they are.
            // On a software target, pictures drawn at a fraction are kept that small (see DrawImage).
            out.push_back({file, r.w, r.h, c, image->RenderScale(), CanBlendFill()});
        }
    }
    for (size_t i = 0; i < e.ChildCount(); ++i)
        Collect(*e.GetChild(i), out);
}

bool SdlRenderer::CoveredByFirstPicture(const Scene& scene)
{
    // An opaque full-screen background hides the canvas colour: no need to fill it first.
    Element* first = scene.RootCount() ? scene.GetRoot(0) : nullptr;
    auto* image = first && first->ActiveSelf() ? first->GetComponent<Image>() : nullptr;
    if (!image || image->Sprite().empty() || image->GetColor().a != 255 || image->PreserveAspect())
        return false;
    PixelRect r = mBox.ToPixels(first->WorldRect()), canvas = mBox.CanvasArea();
    if (r.x > canvas.x || r.y > canvas.y || r.x + r.w < canvas.x + canvas.w || r.y + r.h < canvas.y + canvas.h)
        return false;
    auto file = SpriteFile(image->Sprite());
    if (file.empty())
        return false;
    if (CanBlendFill())
        if (const ScaledPicture* p = mTextures.Scaled(file, r.w, r.h, image->GetColor(), image->RenderScale()))
            return p->Opaque();
    SizedTexture t = mTextures.Sprite(file, r.w, r.h, image->GetColor(), image->RenderScale());
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    return t.texture && SDL_GetTextureBlendMode(t.texture, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
}

void SdlRenderer::Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole)
{
    mBox = box;
    // Pictures first seen in this frame are drawn together, on several threads.
    mRequests.clear();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        Collect(*scene.GetRoot(i), mRequests);
    mTextures.Prepare(mRequests);

    // The frame, written down.
    PixelRect canvas = mBox.CanvasArea();
    mList.Clear(canvas);
    if (!CoveredByFirstPicture(scene))
        mList.Fill(canvas, CANVAS);
    for (size_t i = 0; i < scene.RootCount(); ++i)
        DrawElement(*scene.GetRoot(i), {});
    for (size_t i = 0; i < labels.size(); ++i) {
        const GuiLabel& label = labels[i];
        // Overlay labels are told apart by their place in the list (no element's address is odd).
        mList.BeginGroup(static_cast<uintptr_t>(i) << 1 | 1);
        TextRenderer::Style style;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(label.style.fontSize * mBox.Scale())));
        style.color = label.style.color;
        style.align = label.style.center ? TextAlign::Center : TextAlign::Left;
        style.valign = label.style.center ? TextVAlign::Middle : TextVAlign::Top;
        mText.Draw(label.text, style, mBox.ToPixels(label.rect), mList);
    }

    // What to draw of it: everything, or where it differs from what the target shows.
    whole = whole || !mTarget || !mShownValid || mShownWidth != mBox.OutputWidth() || mShownHeight != mBox.OutputHeight();
    if (whole) {
        mLastDrawn.assign(1, canvas);
        if (canvas.x > 0 || canvas.y > 0 || canvas.w < mBox.OutputWidth() || canvas.h < mBox.OutputHeight()) {
            SDL_RenderSetClipRect(mRenderer, nullptr);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, BARS.r, BARS.g, BARS.b, 255);
            SDL_RenderClear(mRenderer);
        }
    } else {
        mLastDrawn = DrawList::Changes(mShown, mList, MAX_AREAS);
    }
    for (const PixelRect& area : mLastDrawn)
        Replay(mList, area);
    SDL_RenderSetClipRect(mRenderer, nullptr);

    std::swap(mShown, mList);
    mShownValid = true;
    mShownWidth = mBox.OutputWidth();
    mShownHeight = mBox.OutputHeight();
    mTextures.EndFrame();
    mText.EndFrame();
}

void SdlRenderer::Replay(const DrawList& list, PixelRect area)
{
    SDL_Rect clip = ToSdl(area);
    SDL_RenderSetClipRect(mRenderer, &clip);
    const auto& commands = list.Commands();
    for (size_t n = 0; n < commands.size(); ++n) {
        const DrawList::Command& c = commands[n];
        if (!Intersects(c.dst, area))
            continue;
        switch (c.kind) {
        case DrawList::Kind::Copy: {
            SDL_Rect s = ToSdl(c.src), d = ToSdl(c.dst);
            SDL_RenderCopy(mRenderer, c.texture, &s, &d);
            break;
        }
        case DrawList::Kind::Fill: {
            if (CanBlendFill()) {
                OpaqueFill(Clip(c.dst, area), c.color);
                break;
            }
            SDL_Rect d = ToSdl(c.dst);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, c.color.r, c.color.g, c.color.b, 255);
            SDL_RenderFillRect(mRenderer, &d);
            break;
        }
        case DrawList::Kind::Blend:
            BlendFill(Clip(c.dst, area), c.color);
            break;
        case DrawList::Kind::Scaled: {
            // Veils laid straight over the picture (the game screen's background) are blended
            // into it a band at a time, while its rows are still in the cache.
            mVeils.clear();
            size_t next = n + 1;
            for (; next < commands.size(); ++next) {
                const DrawList::Command& v = commands[next];
                if (!Intersects(v.dst, area))
                    continue;
                if (v.kind != DrawList::Kind::Blend)
                    break;
                mVeils.push_back(&v);
            }
            if (mVeils.empty()) {
                DrawScaled(*c.picture, c.src, Clip(c.dst, area));
                break;
            }
            PixelRect part = Clip(c.dst, area);
            for (int top = area.y; top < area.y + area.h; top += VEIL_BAND_ROWS) {
                PixelRect band = Clip(area, {area.x, top, area.w, VEIL_BAND_ROWS});
                DrawScaled(*c.picture, c.src, Clip(part, band));
                for (const DrawList::Command* v : mVeils)
                    BlendFill(Clip(v->dst, band), v->color);
            }
            n = next - 1;
            break;
        }
        }
    }
}

void SdlRenderer::DrawElement(const Element& e, Tint tint)
{
    if (!e.ActiveSelf())
        return;
    mList.BeginGroup(reinterpret_cast<uintptr_t>(&e));
    PixelRect rect = mBox.ToPixels(e.WorldRect());
    Tint own = tint;
    if (auto* button = e.GetComponent<Button>()) {
        if (!button->Interactable()) {
            own.brightness *= DISABLED_BRIGHTNESS;
            own.alpha *= DISABLED_ALPHA;
        } else if (button->IsHeld()) {
            tint.brightness *= HELD_BRIGHTNESS;
            own = tint;
        }
    }
    bool onCanvas = Intersects(rect, mBox.CanvasArea());
    if (onCanvas) {
        if (auto* image = e.GetComponent<Image>())
            DrawImage(*image, rect, own);
        if (auto* slider = e.GetComponent<Slider>())
            DrawSlider(*slider, rect, tint);
    }
    if (auto* text = e.GetComponent<Text>()) {
        TextRenderer::Style style;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(text->FontSize() * mBox.Scale())));
        style.bold = text->Bold();
        style.color = text->GetColor();
        style.color.a = Channel(style.color.a, tint.alpha);
        style.align = text->Align();
        style.valign = text->VAlign();
        mText.Draw(text->GetText(), style, rect, mList, tint.brightness);
    }
    for (size_t i = 0; i < e.ChildCount(); ++i)
        DrawElement(*e.GetChild(i), tint);
}

void SdlRenderer::DrawImage(const Image& image, PixelRect rect, Tint tint)
{
    Color color = image.GetColor();
    if (color.a == 0)
        return;
    if (image.Sprite().empty()) {
        int radius = static_cast<int>(std::lround(image.Radius() * mBox.Scale()));
        if (image.Shadow())
            DrawShadow(rect, radius, {tint.brightness, tint.alpha * color.a / 255.0f});
        DrawBox(rect, radius, color, tint);
        return;
    }
    auto file = SpriteFile(image.Sprite());
    if (file.empty())
        return;
    PixelRect dst = rect;
    if (image.PreserveAspect()) {
        auto [w, h] = mTextures.NaturalSize(file);
        if (w > 0 && h > 0) {
            float s = std::min(rect.w / w, rect.h / h);
            dst.w = std::max(1, static_cast<int>(std::lround(w * s)));
            dst.h = std::max(1, static_cast<int>(std::lround(h * s)));
            dst.x = rect.x + (rect.w - dst.w) / 2;
            dst.y = rect.y + (rect.h - dst.h) / 2;
        }
    }
    Color shade {Channel(color.r, tint.brightness), Channel(color.g, tint.brightness), Channel(color.b, tint.brightness),
        Channel(color.a, tint.alpha)};
    if (CanBlendFill()) {
        // On a software target an opaque picture drawn at a fraction of its size is kept that
        // small and scaled up only where it is drawn: no full-size copy of it is ever held.
        const ScaledPicture* p = mTextures.Scaled(file, dst.w, dst.h, shade, image.RenderScale());
        if (p && p->Opaque()) {
            mList.Scaled(p, dst);
            return;
        }
    }
    SizedTexture t = mTextures.Sprite(file, dst.w, dst.h, shade, image.RenderScale());
    if (!t.texture)
        return;
    mList.Copy(t.texture, {0, 0, t.width, t.height}, dst);
}

void SdlRenderer::Tile(SDL_Texture* texture, PixelRect src, PixelRect dst)
{
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0)
        return;
    // Only the part inside the canvas: a full-screen veil is a few hundred small copies, not more.
    PixelRect visible = Clip(dst, mBox.CanvasArea());
    if (visible.w <= 0)
        return;
    int firstCol = (visible.x - dst.x) / src.w, firstRow = (visible.y - dst.y) / src.h;
    for (int y = dst.y + firstRow * src.h; y < visible.y + visible.h; y += src.h)
        for (int x = dst.x + firstCol * src.w; x < visible.x + visible.w; x += src.w) {
            int w = std::min(src.w, dst.x + dst.w - x), h = std::min(src.h, dst.y + dst.h - y);
            mList.Copy(texture, {src.x, src.y, w, h}, {x, y, w, h});
        }
}

void SdlRenderer::DrawNine(SDL_Texture* texture, int k, PixelRect dst, bool solidInside, Color inside)
{
    const int m = TextureCache::BOX_MIDDLE;
    int w = dst.w, h = dst.h;
    int xs[3] = {dst.x, dst.x + k, dst.x + w - k}, ws[3] = {k, w - 2 * k, k};
    int ys[3] = {dst.y, dst.y + k, dst.y + h - k}, hs[3] = {k, h - 2 * k, k};
    int ss[3] = {0, k, k + m}, sl[3] = {k, m, k};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0)
                continue;
            PixelRect d {xs[col], ys[row], ws[col], hs[row]};
            if (row == 1 && col == 1 && solidInside)
                inside.a == 255 ? mList.Fill(d, inside) : mList.Blend(d, inside);
            else if (row != 1 && col != 1)
                mList.Copy(texture, {ss[col], ss[row], sl[col], sl[row]}, d);
            else
                Tile(texture, {ss[col], ss[row], sl[col], sl[row]}, d);
        }
}

void SdlRenderer::DrawBox(PixelRect rect, int radius, Color color, Tint tint)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    Color c {Channel(color.r, tint.brightness), Channel(color.g, tint.brightness), Channel(color.b, tint.brightness),
        Channel(color.a, tint.alpha)};
    if (c.a == 0)
        return;
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    if (c.a == 255) {
        // Opaque: the inside and the straight edges are plain fills, only the corners are copied.
        if (radius == 0) {
            mList.Fill(rect, c);
            return;
        }
        PixelRect middle[3] = {
            {rect.x + radius, rect.y, rect.w - 2 * radius, rect.h},
            {rect.x, rect.y + radius, radius, rect.h - 2 * radius},
            {rect.x + rect.w - radius, rect.y + radius, radius, rect.h - 2 * radius},
        };
        for (auto& m : middle)
            if (m.w > 0 && m.h > 0)
                mList.Fill(m, c);
        SizedTexture box = mTextures.RoundedBox(radius, 0, c);
        if (!box.texture)
            return;
        int k = radius, far = radius + TextureCache::BOX_MIDDLE;
        PixelRect src[4] = {{0, 0, k, k}, {far, 0, k, k}, {0, far, k, k}, {far, far, k, k}};
        PixelRect dst[4] = {{rect.x, rect.y, k, k}, {rect.x + rect.w - k, rect.y, k, k}, {rect.x, rect.y + rect.h - k, k, k},
            {rect.x + rect.w - k, rect.y + rect.h - k, k, k}};
        for (int i = 0; i < 4; ++i)
            mList.Copy(box.texture, src[i], dst[i]);
        return;
    }
    // Translucent (veils, faded cards): straight into the software target's pixels when square,
    // else copies of a box texture in the colour, which the software renderer blends far faster
    // than it fills a translucent rectangle.
    if (radius == 0 && CanBlendFill()) {
        mList.Blend(rect, c);
        return;
    }
    SizedTexture box = mTextures.RoundedBox(radius, 0, c);
    if (box.texture)
        DrawNine(box.texture, radius, rect, CanBlendFill(), c);
}

void SdlRenderer::DrawScaled(const ScaledPicture& picture, PixelRect placed, PixelRect part)
{
    SDL_Rect r = ToSdl(part), whole {0, 0, mTarget->w, mTarget->h}, area;
    if (!SDL_IntersectRect(&r, &whole, &area))
        return;
    // What was queued must land first.
    SDL_RenderFlush(mRenderer);
    auto* first = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(mTarget->pixels) + area.y * mTarget->pitch) + area.x;
    picture.Rows(area.y - placed.y, area.h, area.x - placed.x, area.w, first, mTarget->pitch / 4);
}

bool SdlRenderer::CanBlendFill() const { return mTarget && mTarget->format->format == SDL_PIXELFORMAT_ARGB8888; }

void SdlRenderer::OpaqueFill(PixelRect rect, Color c)
{
    SDL_Rect r = ToSdl(rect), whole {0, 0, mTarget->w, mTarget->h}, area;
    if (!SDL_IntersectRect(&r, &whole, &area))
        return;
    // What was queued must land first.
    SDL_RenderFlush(mRenderer);
    const uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(mTarget->pixels) + y * mTarget->pitch) + area.x;
        std::fill(row, row + area.w, pixel);
    }
}

void SdlRenderer::BlendFill(PixelRect rect, Color c)
{
    SDL_Rect r = ToSdl(rect), whole {0, 0, mTarget->w, mTarget->h}, area;
    if (!SDL_IntersectRect(&r, &whole, &area))
        return;
    // What was queued must land first.
    SDL_RenderFlush(mRenderer);
    // dst = (dst * (255 - a) + src * a) / 255 per channel, rounded; the alpha channel blends
    // towards 255 the same way. Written over the bytes of a row, so the compiler can do many
    // channels at a time; the division by 255 is exact for every value the sum can take.
    const Uint32 a = c.a;
    const uint16_t keep = static_cast<uint16_t>(255 - a);
    uint16_t add[4];
    add[BYTE_B] = static_cast<uint16_t>(c.b * a + 127);
    add[BYTE_G] = static_cast<uint16_t>(c.g * a + 127);
    add[BYTE_R] = static_cast<uint16_t>(c.r * a + 127);
    add[BYTE_A] = static_cast<uint16_t>(255 * a + 127);
    uint16_t pattern[BLEND_LANES];
    for (int i = 0; i < BLEND_LANES; ++i)
        pattern[i] = add[i & 3];
    BlendRows(static_cast<Uint8*>(mTarget->pixels) + area.y * mTarget->pitch + area.x * 4, mTarget->pitch, area.h, area.w * 4, keep,
        pattern);
}

void SdlRenderer::DrawShadow(PixelRect rect, int radius, Tint tint)
{
    int blur = std::max(1, static_cast<int>(std::lround(SHADOW_BLUR * mBox.Scale())));
    int drop = static_cast<int>(std::lround(SHADOW_DROP * mBox.Scale()));
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    Uint8 a = Channel(255, SHADOW_ALPHA * tint.alpha);
    if (a == 0)
        return;
    SizedTexture box = mTextures.RoundedBox(radius, blur, {0, 0, 0, a});
    if (!box.texture)
        return;
    // The soft box around the card's rectangle, grown by the blur and dropped a little. Its inside
    // lies under the card and is not drawn, unless the card is smaller than the blur.
    int k = radius + blur;
    PixelRect d {rect.x - blur, rect.y - blur + drop, rect.w + 2 * blur, rect.h + 2 * blur};
    const int m = TextureCache::BOX_MIDDLE;
    int xs[3] = {d.x, d.x + k, d.x + d.w - k}, ws[3] = {k, d.w - 2 * k, k};
    int ys[3] = {d.y, d.y + k, d.y + d.h - k}, hs[3] = {k, d.h - 2 * k, k};
    int ss[3] = {0, k, k + m}, sl[3] = {k, m, k};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0 || (row == 1 && col == 1))
                continue;
            PixelRect dst {xs[col], ys[row], ws[col], hs[row]};
            if (row != 1 && col != 1)
                mList.Copy(box.texture, {ss[col], ss[row], sl[col], sl[row]}, dst);
            else
                Tile(box.texture, {ss[col], ss[row], sl[col], sl[row]}, dst);
        }
}

void SdlRenderer::DrawSlider(const Slider& slider, PixelRect rect, Tint tint)
{
    if (!slider.Interactable())
        tint.alpha *= DISABLED_ALPHA;
    float value = std::clamp(slider.Value(), 0.0f, 1.0f);
    int track = std::max(4, rect.h * 3 / 10);
    PixelRect bar {rect.x, rect.y + (rect.h - track) / 2, rect.w, track};
    DrawBox(bar, track / 2, slider.TrackColor(), tint);
    int handleX = rect.x + static_cast<int>(std::lround(value * rect.w));
    PixelRect fill {bar.x, bar.y, handleX - bar.x, bar.h};
    if (fill.w > 0)
        DrawBox(fill, track / 2, slider.FillColor(), tint);
    int d = std::max(track, rect.h);
    PixelRect handle {handleX - d / 2, rect.y + (rect.h - d) / 2, d, d};
    DrawShadow(handle, d / 2, tint);
    DrawBox(handle, d / 2, slider.HandleColor(), tint);
}

} // namespace velto
