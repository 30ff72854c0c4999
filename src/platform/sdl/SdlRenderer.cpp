#include "platform/sdl/SdlRenderer.h"

#include "platform/render/ScaledPicture.h"

#include <SDL.h>

#include <algorithm>

namespace velto {

namespace {

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

std::optional<SoftwareTarget> TargetOf(SDL_Surface* surface)
{
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return std::nullopt;
    return SoftwareTarget(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const GlyphCache::Fonts& fonts, SDL_Surface* softwareTarget)
    : mRenderer(renderer), mTarget(TargetOf(softwareTarget)), mGlyphs(renderer, fonts), mTextures(renderer),
      mDrawer(mTextures, mGlyphs, mTarget.has_value())
{
}

void SdlRenderer::LoseTextures()
{
    // The lists name the textures: they go too, and nothing is known any more of what is shown.
    mFrames.Forget();
    mDrawer.Clear();
    mGlyphs.Clear();
    mTextures.Clear();
}

SoftwareTarget& SdlRenderer::Pixels()
{
    // What was queued must land first.
    SDL_RenderFlush(mRenderer);
    return *mTarget;
}

void SdlRenderer::Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole, double time)
{
    mDrawer.Build(scene, labels, box, mFrames.Next(), time);

    // What to draw of it: everything, or where it differs from what the target shows. Measured with
    // scripts/bench on the game screen: a frame in which every label changes 0.77 ms drawn where it
    // differs (12 % of the canvas), 3.34 ms drawn whole. A target that does not keep its pixels is
    // drawn whole.
    const std::vector<PixelRect>& areas = mFrames.Plan(box, whole || !mTarget);
    if (mFrames.Whole()) {
        PixelRect canvas = box.CanvasArea();
        if (canvas.x > 0 || canvas.y > 0 || canvas.w < box.OutputWidth() || canvas.h < box.OutputHeight()) {
            SDL_RenderSetClipRect(mRenderer, nullptr);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, BARS.r, BARS.g, BARS.b, 255);
            SDL_RenderClear(mRenderer);
        }
    }
    for (const PixelRect& area : areas)
        Replay(mFrames.Next(), area);
    SDL_RenderSetClipRect(mRenderer, nullptr);

    mFrames.Shown(box);
    mTextures.EndFrame();
    mDrawer.EndFrame();
}

void SdlRenderer::Replay(const DrawList& list, PixelRect area)
{
    SDL_Rect clip = ToSdl(area);
    SDL_RenderSetClipRect(mRenderer, &clip);
    for (const DrawList::Command& c : list.Commands()) {
        if (!c.dst.Overlaps(area))
            continue;
        switch (c.kind) {
        case DrawList::Kind::Copy: {
            SDL_Rect s = ToSdl(c.src), d = ToSdl(c.dst);
            auto* texture = static_cast<SDL_Texture*>(c.texture);
            if (c.alpha == 255) {
                SDL_RenderCopy(mRenderer, texture, &s, &d);
                break;
            }
            // Faded: blended at the command's opacity, whatever the texture's own blending.
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(texture, &mode);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(texture, c.alpha);
            SDL_RenderCopy(mRenderer, texture, &s, &d);
            SDL_SetTextureAlphaMod(texture, 255);
            SDL_SetTextureBlendMode(texture, mode);
            break;
        }
        case DrawList::Kind::Fill: {
            if (mTarget) {
                Pixels().Fill(c.dst.Clipped(area), c.color);
                break;
            }
            SDL_Rect d = ToSdl(c.dst);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, c.color.r, c.color.g, c.color.b, 255);
            SDL_RenderFillRect(mRenderer, &d);
            break;
        }
        case DrawList::Kind::Blend: {
            if (mTarget) {
                Pixels().Blend(c.dst.Clipped(area), c.color);
                break;
            }
            SDL_Rect d = ToSdl(c.dst);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(mRenderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRect(mRenderer, &d);
            break;
        }
        case DrawList::Kind::Scaled:
            Pixels().Scaled(*c.picture, c.src, c.dst.Clipped(area), c.alpha);
            break;
        }
    }
}

} // namespace velto
