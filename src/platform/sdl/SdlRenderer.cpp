#include "platform/sdl/SdlRenderer.h"

#include "platform/render/ScaledPicture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto {

namespace {

SDL_Rect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }

// A capsule as triangles for a renderer that draws them: the stroke's inside opaque up to half a
// pixel from its edge, then a ring that fades to nothing half a pixel beyond it, so its edge is as
// smooth as the software target's.
void CapsuleMesh(const DrawList::Command& c, std::vector<SDL_Vertex>& out)
{
    constexpr float PI = 3.14159265f;
    const float unit = 1.0f / DrawList::SUBPIXEL;
    const SDL_FPoint a {c.src.x * unit, c.src.y * unit}, b {c.src.w * unit, c.src.h * unit};
    const float half = c.width * unit / 2;
    const float inner = std::max(half - 0.5f, 0.0f), outer = half + 0.5f;
    // A stroke thinner than a pixel covers its pixels only partly: fainter, not thinner.
    const float faint = std::min(1.0f, 2 * half);
    const SDL_Color solid {c.color.r, c.color.g, c.color.b, static_cast<Uint8>(std::lround(c.color.a * faint))};
    const SDL_Color clear {c.color.r, c.color.g, c.color.b, 0};
    const float angle = (a.x == b.x && a.y == b.y) ? 0.0f : std::atan2(b.y - a.y, b.x - a.x);
    const int steps = std::clamp(static_cast<int>(half), 4, 24); // per half circle
    // The outline: half a circle round b, then half a circle round a.
    std::vector<std::pair<SDL_FPoint, SDL_FPoint>> rim; // (centre, direction)
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k <= steps; ++k) {
            const float t = angle - PI / 2 + PI * static_cast<float>(k) / static_cast<float>(steps) + (end ? PI : 0.0f);
            rim.push_back({end ? a : b, {std::cos(t), std::sin(t)}});
        }
    const SDL_FPoint middle {(a.x + b.x) / 2, (a.y + b.y) / 2};
    auto at = [](SDL_FPoint centre, SDL_FPoint dir, float r, SDL_Color colour) {
        return SDL_Vertex {{centre.x + dir.x * r, centre.y + dir.y * r}, colour, {0, 0}};
    };
    for (size_t i = 0; i < rim.size(); ++i) {
        const auto& [c0, d0] = rim[i];
        const auto& [c1, d1] = rim[(i + 1) % rim.size()];
        const SDL_Vertex i0 = at(c0, d0, inner, solid), i1 = at(c1, d1, inner, solid);
        const SDL_Vertex o0 = at(c0, d0, outer, clear), o1 = at(c1, d1, outer, clear);
        out.insert(out.end(), {SDL_Vertex {middle, solid, {0, 0}}, i0, i1, i0, o0, o1, i0, o1, i1});
    }
}

// The surface's pixels as a software target, when they are laid out as one writes them: 32 bits of
// 0xAARRGGBB (a window's surface has the same with the top byte unused).
std::optional<SoftwareTarget> TargetOf(SDL_Surface* surface)
{
    if (!surface || (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888))
        return std::nullopt;
    return SoftwareTarget(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4);
}

SdlRenderer::TargetSurface Usable(SdlRenderer::TargetSurface target)
{
    return target && TargetOf(target()) ? target : SdlRenderer::TargetSurface();
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const GlyphCache::Fonts& fonts, TargetSurface softwareTarget)
    : mRenderer(renderer), mTargetSurface(Usable(std::move(softwareTarget))), mGlyphs(renderer, fonts), mTextures(renderer),
      mDrawer(mTextures, mGlyphs, static_cast<bool>(mTargetSurface))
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
    if (mTargetSurface) {
        // A window's surface is made again after a resize: a new one holds nothing of the last
        // frame. (Its pixel layout stays the one it was made with.)
        SDL_Surface* surface = mTargetSurface();
        mTarget = TargetOf(surface);
        whole = whole || !mTarget || surface->pixels != mTargetPixels;
        mTargetPixels = mTarget ? surface->pixels : nullptr;
    }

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

void SdlRenderer::DrawCapsule(const DrawList::Command& c)
{
    mVertices.clear();
    CapsuleMesh(c, mVertices);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(mRenderer, nullptr, mVertices.data(), static_cast<int>(mVertices.size()), nullptr, 0);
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
            // (Only a renderer with a software target is given pictures kept small.)
            if (mTarget)
                Pixels().Scaled(*c.picture, c.src, c.dst.Clipped(area), c.alpha);
            break;
        case DrawList::Kind::Capsule:
            if (mTarget)
                Pixels().Capsule(c.src, c.width, DrawList::SUBPIXEL, c.color, c.dst.Clipped(area));
            else
                DrawCapsule(c);
            break;
        }
    }
}

} // namespace velto
