#include "SdlRenderer.h"

#include "platform/Button.h"
#include "platform/Content.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"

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

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

bool Intersects(PixelRect r, PixelRect area)
{
    return r.w > 0 && r.h > 0 && r.x < area.x + area.w && r.x + r.w > area.x && r.y < area.y + area.h && r.y + r.h > area.y;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontFile)
    : mRenderer(renderer), mGlyphs(renderer, fontFile), mTextures(renderer), mText(renderer, mGlyphs)
{
}

void SdlRenderer::LoseTextures()
{
    mGlyphs.Clear();
    mTextures.Clear();
}

std::filesystem::path SdlRenderer::SpriteFile(const std::string& sprite)
{
    auto key = Content::Dir() / sprite;
    auto it = mSpriteFiles.find(key);
    if (it == mSpriteFiles.end()) {
        auto file = Content::SpriteFile(sprite);
        if (file.empty())
            Log::Write("image: no sprite '" + sprite + "' in " + Content::Dir().string());
        it = mSpriteFiles.emplace(key, file).first;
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
            out.push_back({file, r.w, r.h});
        }
    }
    for (size_t i = 0; i < e.ChildCount(); ++i)
        Collect(*e.GetChild(i), out);
}

void SdlRenderer::Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box)
{
    mBox = box;
    // Pictures first seen in this frame are drawn together, on several threads.
    std::vector<TextureCache::Request> requests;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        Collect(*scene.GetRoot(i), requests);
    mTextures.Prepare(requests);

    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, BARS.r, BARS.g, BARS.b, 255);
    SDL_RenderClear(mRenderer);
    SDL_Rect canvas = ToSdl(mBox.CanvasArea());
    SDL_SetRenderDrawColor(mRenderer, CANVAS.r, CANVAS.g, CANVAS.b, 255);
    SDL_RenderFillRect(mRenderer, &canvas);
    SDL_RenderSetClipRect(mRenderer, &canvas);

    for (size_t i = 0; i < scene.RootCount(); ++i)
        DrawElement(*scene.GetRoot(i), {});

    for (const GuiLabel& label : labels) {
        TextRenderer::Style style;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(label.style.fontSize * mBox.Scale())));
        style.color = label.style.color;
        style.align = label.style.center ? TextAlign::Center : TextAlign::Left;
        style.valign = label.style.center ? TextVAlign::Middle : TextVAlign::Top;
        mText.Draw(label.text, style, mBox.ToPixels(label.rect));
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
    mTextures.EndFrame();
    mText.EndFrame();
}

void SdlRenderer::DrawElement(const Element& e, Tint tint)
{
    if (!e.ActiveSelf())
        return;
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
        mText.Draw(text->GetText(), style, rect, tint.brightness);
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
    SizedTexture t = mTextures.Sprite(file, dst.w, dst.h);
    if (!t.texture)
        return;
    SDL_SetTextureColorMod(t.texture, Channel(color.r, tint.brightness), Channel(color.g, tint.brightness), Channel(color.b, tint.brightness));
    Uint8 alpha = Channel(color.a, tint.alpha);
    SDL_SetTextureAlphaMod(t.texture, alpha);
    // An opaque picture is copied as it is, unless it is faded.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t.texture, &mode);
    if (alpha < 255 && mode == SDL_BLENDMODE_NONE)
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_Rect d = ToSdl(dst);
    SDL_RenderCopy(mRenderer, t.texture, nullptr, &d);
    if (alpha < 255 && mode == SDL_BLENDMODE_NONE)
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
}

void SdlRenderer::DrawBox(PixelRect rect, int radius, Color color, Tint tint)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    Uint8 r = Channel(color.r, tint.brightness), g = Channel(color.g, tint.brightness), b = Channel(color.b, tint.brightness);
    Uint8 a = Channel(color.a, tint.alpha);
    if (a == 0)
        return;
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    SDL_SetRenderDrawBlendMode(mRenderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(mRenderer, r, g, b, a);
    if (radius == 0) {
        SDL_Rect d = ToSdl(rect);
        SDL_RenderFillRect(mRenderer, &d);
        return;
    }
    // The middle as three plain rectangles, the corners from the rounded box texture.
    SDL_Rect middle[3] = {
        {rect.x + radius, rect.y, rect.w - 2 * radius, rect.h},
        {rect.x, rect.y + radius, radius, rect.h - 2 * radius},
        {rect.x + rect.w - radius, rect.y + radius, radius, rect.h - 2 * radius},
    };
    for (auto& m : middle)
        if (m.w > 0 && m.h > 0)
            SDL_RenderFillRect(mRenderer, &m);
    SizedTexture box = mTextures.RoundedBox(radius, 0);
    if (!box.texture)
        return;
    SDL_SetTextureColorMod(box.texture, r, g, b);
    SDL_SetTextureAlphaMod(box.texture, a);
    int k = radius;
    SDL_Rect src[4] = {{0, 0, k, k}, {k + 1, 0, k, k}, {0, k + 1, k, k}, {k + 1, k + 1, k, k}};
    SDL_Rect dst[4] = {{rect.x, rect.y, k, k}, {rect.x + rect.w - k, rect.y, k, k}, {rect.x, rect.y + rect.h - k, k, k},
        {rect.x + rect.w - k, rect.y + rect.h - k, k, k}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopy(mRenderer, box.texture, &src[i], &dst[i]);
}

void SdlRenderer::DrawShadow(PixelRect rect, int radius, Tint tint)
{
    int blur = std::max(1, static_cast<int>(std::lround(SHADOW_BLUR * mBox.Scale())));
    int drop = static_cast<int>(std::lround(SHADOW_DROP * mBox.Scale()));
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    Uint8 a = Channel(255, SHADOW_ALPHA * tint.alpha);
    if (a == 0)
        return;
    SizedTexture box = mTextures.RoundedBox(radius, blur);
    if (!box.texture)
        return;
    SDL_SetTextureColorMod(box.texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(box.texture, a);
    // Nine pieces of the soft box around the card's rectangle, grown by the blur and dropped a bit.
    int k = radius + blur;
    int x0 = rect.x - blur, y0 = rect.y - blur + drop;
    int w = rect.w + 2 * blur, h = rect.h + 2 * blur;
    int mw = w - 2 * k, mh = h - 2 * k;
    int xs[3] = {x0, x0 + k, x0 + w - k}, ws[3] = {k, mw, k};
    int ys[3] = {y0, y0 + k, y0 + h - k}, hs[3] = {k, mh, k};
    int sx[3] = {0, k, k + 1}, sw[3] = {k, 1, k};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0)
                continue;
            SDL_Rect s {sx[col], sx[row], sw[col], sw[row]};
            SDL_Rect d {xs[col], ys[row], ws[col], hs[row]};
            if (row == 1 && col == 1) {
                SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, a);
                SDL_RenderFillRect(mRenderer, &d);
            } else {
                SDL_RenderCopy(mRenderer, box.texture, &s, &d);
            }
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
