#include "platform/render/SceneDrawer.h"

#include "platform/render/GlyphSource.h"
#include "platform/render/ScaledPicture.h"
#include "platform/scene/Button.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/LineChart.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// A held button is drawn darker and a little smaller; one that cannot be pressed is drawn faded.
constexpr float HELD_BRIGHTNESS = 0.86f;
constexpr float HELD_SCALE = 0.96f;
constexpr float DISABLED_ALPHA = 0.4f;
// The faint shadow under cards: how soft, how far down and how dark (at full card opacity).
constexpr float SHADOW_BLUR = 18;
constexpr float SHADOW_DROP = 6;
constexpr float SHADOW_ALPHA = 0.14f;
// The glow behind a figure that changed, as far around the text as this: a warm marker colour
// behind dark text, a light one behind light text (on the accent).
constexpr Color HIGHLIGHT {0xff, 0xc9, 0x3c, 0x70};
constexpr Color HIGHLIGHT_ON_COLOUR {0xff, 0xff, 0xff, 0x60};
constexpr float HIGHLIGHT_PAD_X = 14;
constexpr float HIGHLIGHT_PAD_Y = 4;

uint8_t Channel(uint8_t value, float factor) { return static_cast<uint8_t>(std::clamp(std::lround(value * factor), 0L, 255L)); }

Color Shade(Color c, float brightness)
{
    return {Channel(c.r, brightness), Channel(c.g, brightness), Channel(c.b, brightness), c.a};
}

int Pixels(float canvasUnits, float scale) { return static_cast<int>(std::lround(canvasUnits * scale)); }

// A component of an element, alive or not: the trees that are gone are drawn while they fade, and
// their components were destroyed with them (their data is kept until they are let go).
template <class T>
const T* Part(const Element& e)
{
    for (auto& c : e.Components())
        if (auto* t = ComponentCast<const T>(c.get()))
            return t;
    return nullptr;
}

bool CoversCanvas(Rect r)
{
    return r.x - r.w / 2 <= -CANVAS_WIDTH / 2 && r.x + r.w / 2 >= CANVAS_WIDTH / 2 && r.y - r.h / 2 <= -CANVAS_HEIGHT / 2 &&
        r.y + r.h / 2 >= CANVAS_HEIGHT / 2;
}

// A dialog's veil: a plain translucent colour over the whole canvas that takes the pointer.
const Image* VeilImage(const Element& e)
{
    const Image* image = Part<Image>(e);
    if (!image || !image->Raycast() || !image->Sprite().empty() || image->GetColor().a == 0 || image->GetColor().a == 255)
        return nullptr;
    return CoversCanvas(e.WorldRect()) ? image : nullptr;
}

} // namespace

SceneDrawer::SceneDrawer(PictureSource& pictures, GlyphSource& glyphs, bool writesPixels)
    : mPictures(pictures), mText(glyphs), mWritesPixels(writesPixels)
{
}

std::filesystem::path SceneDrawer::SpriteFile(const std::string& sprite)
{
    // A sprite with no file was reported when it was set (Image::SetSprite).
    auto key = Content::Dir() / sprite;
    auto it = mSpriteFiles.find(key);
    if (it == mSpriteFiles.end())
        it = mSpriteFiles.emplace(key, Content::SpriteFile(sprite)).first;
    return it->second;
}

PixelRect SceneDrawer::Fitted(const Image& image, const std::filesystem::path& file, PixelRect rect)
{
    if (!image.PreserveAspect())
        return rect;
    auto [w, h] = mPictures.NaturalSize(file);
    if (w <= 0 || h <= 0)
        return rect;
    float s = std::min(rect.w / w, rect.h / h);
    PixelRect fitted {0, 0, std::max(1, static_cast<int>(std::lround(w * s))), std::max(1, static_cast<int>(std::lround(h * s)))};
    fitted.x = rect.x + (rect.w - fitted.w) / 2;
    fitted.y = rect.y + (rect.h - fitted.h) / 2;
    return fitted;
}

void SceneDrawer::IndexMotion(const Motion& motion)
{
    mOpening.clear();
    mClosing.clear();
    mHighlights.clear();
    mGhosts.clear();
    for (const Motion::Transition& t : motion.Transitions()) {
        if (t.end <= mTime)
            continue;
        const Element* e = t.element.Get();
        switch (t.kind) {
        case Motion::Kind::Open:
            if (e)
                mOpening[e] = t.Eased(mTime);
            break;
        case Motion::Kind::Close:
            if (e)
                mClosing[e] = t.Eased(mTime);
            else if (!t.ghosts.empty())
                mGhosts.push_back(&t);
            break;
        case Motion::Kind::Screen:
            mGhosts.push_back(&t);
            break;
        case Motion::Kind::Highlight:
            if (e)
                mHighlights[e] = t.Progress(mTime);
            break;
        }
    }
}

SceneDrawer::Looks SceneDrawer::LooksOf(const Element& e, const Look& look) const
{
    Looks looks {look, look};
    auto centre = [&](DrawList::Transform t, float k) {
        PixelRect r = mBox.ToPixels(e.WorldRect());
        return t.About(static_cast<float>(r.x) + r.w / 2.0f, static_cast<float>(r.y) + r.h / 2.0f, k);
    };
    if (const Button* button = Part<Button>(e)) {
        if (!button->Interactable()) {
            looks.own.transform.alpha *= DISABLED_ALPHA;
            looks.inner.transform.alpha *= DISABLED_ALPHA;
        } else if (button->IsHeld()) {
            looks.own.brightness *= HELD_BRIGHTNESS;
            looks.own.transform = centre(looks.own.transform, HELD_SCALE);
            looks.inner = looks.own;
        }
    }
    if (!mOpening.empty()) {
        // Opening: its veil fades in, the rest grows to its size as it fades in.
        if (auto it = mOpening.find(&e); it != mOpening.end()) {
            looks.own.transform.alpha *= it->second;
            looks.inner.transform = centre(looks.inner.transform, Motion::OPEN_SCALE + (1 - Motion::OPEN_SCALE) * it->second);
            looks.inner.transform.alpha *= it->second;
        }
    }
    return looks;
}

template <class F>
void SceneDrawer::Walk(const Element& e, const Look& look, F& visit)
{
    Look l = look;
    if (!e.ActiveSelf()) {
        // Hidden, yet still fading out.
        auto it = mClosing.empty() ? mClosing.end() : mClosing.find(&e);
        if (it == mClosing.end())
            return;
        l.transform.alpha *= 1 - it->second;
    }
    Looks looks = LooksOf(e, l);
    visit(e, looks);
    WalkChildren(e.Children(), &e, looks.inner, visit);
}

template <class F>
void SceneDrawer::WalkChildren(const std::vector<std::shared_ptr<Element>>& children, const Element* parent, const Look& look, F& visit)
{
    if (mGhosts.empty()) {
        for (size_t i = 0; i < children.size(); ++i)
            Walk(*children[i], look, visit);
        return;
    }
    // A tree that is gone is drawn where it lay: under what covered it, over what it covered.
    auto here = [&](const Motion::Transition& t) { return parent ? !t.atRoots && t.parent == parent : t.atRoots; };
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t g = 0; g < mGhosts.size(); ++g)
            if (!mGhostDrawn[g] && here(*mGhosts[g]) && mGhosts[g]->before == children[i].get()) {
                mGhostDrawn[g] = 1;
                WalkGhosts(*mGhosts[g], look, visit);
            }
        Walk(*children[i], look, visit);
    }
    for (size_t g = 0; g < mGhosts.size(); ++g)
        if (!mGhostDrawn[g] && here(*mGhosts[g])) {
            mGhostDrawn[g] = 1;
            WalkGhosts(*mGhosts[g], look, visit);
        }
}

template <class F>
void SceneDrawer::WalkGhosts(const Motion::Transition& t, const Look& look, F& visit)
{
    Look l = look;
    l.transform.alpha *= 1 - t.Eased(mTime);
    // Placed where its parent was when it went.
    l.transform.dx += l.transform.scale * t.offset.x * mBox.Scale();
    l.transform.dy -= l.transform.scale * t.offset.y * mBox.Scale();
    for (auto& root : t.ghosts)
        Walk(*root, l, visit);
}

void SceneDrawer::Collect(const Element& e, const Looks& looks)
{
    const Image* image = Part<Image>(e);
    if (!image)
        return;
    if (!image->Sprite().empty() && image->GetColor().a > 0) {
        auto file = SpriteFile(image->Sprite());
        PixelRect r = mBox.ToPixels(e.WorldRect());
        PixelRect at = looks.own.transform.Moves() ? looks.own.transform.Apply(r) : r;
        if (!file.empty() && at.Overlaps(mBox.CanvasArea())) {
            r = Fitted(*image, file, r);
            // The tint a button's look gives it is left to Sprite(); most sprites are drawn as they are.
            mRequests.push_back({file, r.w, r.h, image->GetColor(), image->RenderScale(), mWritesPixels});
        }
    } else if (VeilImage(e)) {
        mVeils.push_back({&e, looks.own.transform.alpha * image->GetColor().a / 255.0f});
    }
}

void SceneDrawer::ChooseVeil()
{
    mVeilOpacity.clear();
    if (mVeils.size() < 2)
        return;
    // The topmost veil darkens as it is; the one below it makes up what the top one does not yet
    // darken (while it fades in or out), so what lies behind them all is darkened as by the
    // darkest of them, once; the others are not drawn.
    float darkest = 0;
    for (const Veil& v : mVeils)
        darkest = std::max(darkest, v.opacity);
    float top = mVeils.back().opacity;
    for (size_t i = 0; i + 1 < mVeils.size(); ++i)
        mVeilOpacity[mVeils[i].element] = 0;
    if (top < 1)
        mVeilOpacity[mVeils[mVeils.size() - 2].element] = std::clamp(1 - (1 - darkest) / (1 - top), 0.0f, 1.0f);
}

bool SceneDrawer::CoveredByFirstPicture(const Scene& scene)
{
    // An opaque full-screen background hides the canvas colour: no need to fill it first. Measured
    // with scripts/bench on the game screen, against filling it anyway: a frame in which every
    // label changes 0.77 ms against 0.82 ms, one that draws the whole canvas 3.37 ms against 3.55 ms.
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
    if (mWritesPixels)
        if (const ScaledPicture* p = mPictures.Scaled(file, r.w, r.h, image->GetColor(), image->RenderScale()))
            return p->Opaque();
    SizedTexture t = mPictures.Sprite(file, r.w, r.h, image->GetColor(), image->RenderScale());
    return t.texture && t.opaque;
}

void SceneDrawer::Build(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, DrawList& out, double time)
{
    mBox = box;
    mList = &out;
    mTime = time;
    IndexMotion(scene.GetMotion());
    // Pictures first seen in this frame are made together; the veils are found on the way.
    mRequests.clear();
    mVeils.clear();
    auto collect = [this](const Element& e, const Looks& looks) { Collect(e, looks); };
    mGhostDrawn.assign(mGhosts.size(), 0);
    WalkChildren(scene.Roots(), nullptr, {}, collect);
    mPictures.Prepare(mRequests);
    ChooseVeil();

    PixelRect canvas = mBox.CanvasArea();
    out.Clear(canvas);
    if (!CoveredByFirstPicture(scene))
        out.Fill(canvas, CANVAS);
    auto draw = [this](const Element& e, const Looks& looks) { DrawElement(e, looks); };
    mGhostDrawn.assign(mGhosts.size(), 0);
    WalkChildren(scene.Roots(), nullptr, {}, draw);
    out.SetTransform({});
    for (size_t i = 0; i < labels.size(); ++i) {
        const GuiLabel& label = labels[i];
        out.BeginOverlayGroup(i);
        mText.Draw(label.text, GuiStyle(label, mBox.Scale()), mBox.ToPixels(label.rect), out);
    }
    mList = nullptr;
}

void SceneDrawer::DrawElement(const Element& e, const Looks& looks)
{
    mList->BeginGroup(&e);
    PixelRect rect = mBox.ToPixels(e.WorldRect());
    Look own = looks.own;
    const Look& inner = looks.inner;
    const Image* image = Part<Image>(e);
    if (!mVeilOpacity.empty() && image)
        if (auto it = mVeilOpacity.find(&e); it != mVeilOpacity.end())
            own.transform.alpha = it->second * 255.0f / image->GetColor().a; // one veil darkens
    PixelRect at = own.transform.Moves() ? own.transform.Apply(rect) : rect;
    if (at.Overlaps(mBox.CanvasArea())) {
        if (image) {
            mList->SetTransform(own.transform);
            DrawImage(*image, rect, own.brightness);
        }
        if (const Slider* slider = Part<Slider>(e)) {
            mList->SetTransform(inner.transform);
            DrawSlider(*slider, rect, inner.brightness);
        }
        if (const LineChart* chart = Part<LineChart>(e)) {
            mList->SetTransform(inner.transform);
            DrawChart(*chart, rect, inner.brightness);
        }
    }
    if (const Text* text = Part<Text>(e)) {
        DrawList::Transform glyphs = inner.transform;
        glyphs.copiesKeepSize = true;
        mList->SetTransform(glyphs);
        if (!mHighlights.empty())
            if (auto it = mHighlights.find(&e); it != mHighlights.end())
                DrawHighlight(*text, rect, (1 - it->second) * (1 - it->second));
        mText.Draw(text->GetText(), LabelStyle(*text, mBox.Scale()), rect, *mList, inner.brightness);
    }
}

void SceneDrawer::DrawHighlight(const Text& text, PixelRect rect, float strength)
{
    PixelRect bounds = mText.Bounds(text.GetText(), LabelStyle(text, mBox.Scale()), rect);
    if (bounds.Empty() || strength <= 0)
        return;
    int padX = Pixels(HIGHLIGHT_PAD_X, mBox.Scale()), padY = Pixels(HIGHLIGHT_PAD_Y, mBox.Scale());
    PixelRect glow {bounds.x - padX, bounds.y - padY, bounds.w + 2 * padX, bounds.h + 2 * padY};
    DrawList::Transform saved = mList->GetTransform();
    DrawList::Transform faded = saved;
    faded.alpha *= strength;
    faded.copiesKeepSize = false;
    mList->SetTransform(faded);
    Color ink = text.GetColor();
    bool light = ink.r * 3 + ink.g * 6 + ink.b > 160 * 10;
    DrawBox(glow, glow.h / 2, light ? HIGHLIGHT_ON_COLOUR : HIGHLIGHT, 1);
    mList->SetTransform(saved);
}

TextRenderer::Style SceneDrawer::GuiStyle(const GuiLabel& label, float scale)
{
    TextRenderer::Style style;
    style.pixelSize = std::max(1, Pixels(static_cast<float>(label.style.fontSize), scale));
    style.color = label.style.color;
    style.align = label.style.center ? TextAlign::Center : TextAlign::Left;
    style.valign = label.style.center ? TextVAlign::Middle : TextVAlign::Top;
    return style;
}

TextRenderer::Style SceneDrawer::LabelStyle(const Text& text, float scale)
{
    TextRenderer::Style style;
    style.pixelSize = std::max(1, Pixels(static_cast<float>(text.FontSize()), scale));
    style.bold = text.Bold();
    style.color = text.GetColor();
    style.align = text.Align();
    style.valign = text.VAlign();
    style.singleLine = text.SingleLine();
    style.minPixelSize = std::max(1, Pixels(static_cast<float>(TextLayout::ShrinkFloor(text.FontSize())), scale));
    return style;
}

void SceneDrawer::DrawImage(const Image& image, PixelRect rect, float brightness)
{
    Color color = image.GetColor();
    if (color.a == 0)
        return;
    if (image.Sprite().empty()) {
        int radius = Pixels(image.Radius(), mBox.Scale());
        if (image.Shadow())
            DrawShadow(rect, radius, color.a / 255.0f);
        DrawBox(rect, radius, color, brightness);
        return;
    }
    auto file = SpriteFile(image.Sprite());
    if (file.empty())
        return;
    PixelRect dst = Fitted(image, file, rect);
    Color shade = Shade(color, brightness);
    if (mWritesPixels && !mList->GetTransform().Scales()) {
        // An opaque picture drawn at a fraction of its size is kept that small and scaled up only
        // where it is drawn: no full-size copy of it is ever held. Measured with scripts/bench on
        // the game screen, against a full-size texture: a frame that draws the whole canvas
        // 3.37 ms against 3.70 ms, peak memory 35.3 MB against 41.2 MB. (While it is scaled, by a
        // dialog opening, it is drawn from the texture.)
        const ScaledPicture* p = mPictures.Scaled(file, dst.w, dst.h, shade, image.RenderScale());
        if (p && p->Opaque()) {
            mList->Scaled(p, dst);
            return;
        }
    }
    SizedTexture t = mPictures.Sprite(file, dst.w, dst.h, shade, image.RenderScale());
    if (t.texture)
        mList->Copy(t.texture, {0, 0, t.width, t.height}, dst);
}

void SceneDrawer::Tile(TextureId texture, PixelRect src, PixelRect dst)
{
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0)
        return;
    // Only the part inside the canvas: a full-screen veil is a few hundred small copies, not more.
    PixelRect visible = dst.Clipped(mBox.CanvasArea());
    if (visible.w <= 0)
        return;
    int firstCol = (visible.x - dst.x) / src.w, firstRow = (visible.y - dst.y) / src.h;
    for (int y = dst.y + firstRow * src.h; y < visible.y + visible.h; y += src.h)
        for (int x = dst.x + firstCol * src.w; x < visible.x + visible.w; x += src.w) {
            int w = std::min(src.w, dst.x + dst.w - x), h = std::min(src.h, dst.y + dst.h - y);
            mList->Copy(texture, {src.x, src.y, w, h}, {x, y, w, h});
        }
}

void SceneDrawer::NineSlice(TextureId texture, int k, PixelRect dst, Middle middle, Color inside)
{
    const int m = PictureSource::BOX_MIDDLE;
    int xs[3] = {dst.x, dst.x + k, dst.x + dst.w - k}, ws[3] = {k, dst.w - 2 * k, k};
    int ys[3] = {dst.y, dst.y + k, dst.y + dst.h - k}, hs[3] = {k, dst.h - 2 * k, k};
    int ss[3] = {0, k, k + m}, sl[3] = {k, m, k};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0)
                continue;
            PixelRect d {xs[col], ys[row], ws[col], hs[row]};
            PixelRect s {ss[col], ss[row], sl[col], sl[row]};
            if (row == 1 && col == 1 && middle != Middle::Tiled) {
                if (middle == Middle::Solid)
                    inside.a == 255 ? mList->Fill(d, inside) : mList->Blend(d, inside);
            } else if (row != 1 && col != 1) {
                mList->Copy(texture, s, d);
            } else {
                Tile(texture, s, d);
            }
        }
}

void SceneDrawer::DrawBox(PixelRect rect, int radius, Color color, float brightness)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    Color c = Shade(color, brightness);
    if (c.a == 0)
        return;
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    if (c.a == 255) {
        // Opaque: the inside and the straight edges are plain fills, only the corners are copied.
        // Measured with scripts/bench on the game screen, against the nine parts of a box picture:
        // a frame that draws the whole canvas 3.31 ms against 3.54 ms, one in which every label
        // changes 0.77 ms against 0.79 ms.
        if (radius == 0) {
            mList->Fill(rect, c);
            return;
        }
        PixelRect middle[3] = {
            {rect.x + radius, rect.y, rect.w - 2 * radius, rect.h},
            {rect.x, rect.y + radius, radius, rect.h - 2 * radius},
            {rect.x + rect.w - radius, rect.y + radius, radius, rect.h - 2 * radius},
        };
        for (auto& m : middle)
            if (m.w > 0 && m.h > 0)
                mList->Fill(m, c);
        // The corners alone: a picture a tenth the size of the whole box's.
        SizedTexture box = mPictures.RoundedCorners(radius, c);
        if (!box.texture)
            return;
        int k = radius;
        PixelRect src[4] = {{0, 0, k, k}, {k, 0, k, k}, {0, k, k, k}, {k, k, k, k}};
        PixelRect dst[4] = {{rect.x, rect.y, k, k}, {rect.x + rect.w - k, rect.y, k, k}, {rect.x, rect.y + rect.h - k, k, k},
            {rect.x + rect.w - k, rect.y + rect.h - k, k, k}};
        for (int i = 0; i < 4; ++i)
            mList->Copy(box.texture, src[i], dst[i]);
        return;
    }
    // Translucent (veils, faded cards): straight into a software target's pixels when square,
    // else copies of a box texture in the colour, which the software renderer blends far faster
    // than it fills a translucent rectangle.
    if (radius == 0 && mWritesPixels) {
        mList->Blend(rect, c);
        return;
    }
    SizedTexture box = mPictures.RoundedBox(radius, 0, c);
    if (box.texture)
        NineSlice(box.texture, radius, rect, mWritesPixels ? Middle::Solid : Middle::Tiled, c);
}

void SceneDrawer::DrawShadow(PixelRect rect, int radius, float opacity)
{
    int blur = std::max(1, Pixels(SHADOW_BLUR, mBox.Scale()));
    int drop = Pixels(SHADOW_DROP, mBox.Scale());
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    uint8_t a = Channel(255, SHADOW_ALPHA * opacity);
    if (a == 0)
        return;
    SizedTexture box = mPictures.RoundedBox(radius, blur, {0, 0, 0, a});
    if (!box.texture)
        return;
    // The soft box around the card's rectangle, grown by the blur and dropped a little. Its inside
    // lies under the card and is not drawn.
    PixelRect d {rect.x - blur, rect.y - blur + drop, rect.w + 2 * blur, rect.h + 2 * blur};
    NineSlice(box.texture, radius + blur, d, Middle::Skipped);
}

void SceneDrawer::DrawChart(const LineChart& chart, PixelRect rect, float brightness)
{
    const float scale = mBox.Scale();
    const float line = chart.LineWidth() * scale, reference = chart.ReferenceWidth() * scale, dot = chart.DotSize() * scale;
    // The values' area: the rectangle less half the widest stroke, so that nothing at an edge is cut.
    const float inset = std::max({line, reference, dot, 0.0f}) / 2;
    const float left = static_cast<float>(rect.x) + inset, right = static_cast<float>(rect.x + rect.w) - inset;
    const float top = static_cast<float>(rect.y) + inset, bottom = static_cast<float>(rect.y + rect.h) - inset;
    if (right < left || bottom < top)
        return;
    const LineChart::Range& range = chart.GetRange();
    auto along = [](float v, float low, float high) { return high > low ? std::clamp((v - low) / (high - low), 0.0f, 1.0f) : 0.5f; };
    auto x = [&](float v) { return left + along(v, range.xMin, range.xMax) * (right - left); };
    auto y = [&](float v) { return bottom - along(v, range.yMin, range.yMax) * (bottom - top); };
    auto shade = [&](Color c) { return Shade(c, brightness); };

    if (const auto& level = chart.Reference()) {
        const float at = y(*level);
        mList->Capsule(left, at, right, at, reference, shade(chart.ReferenceColor()));
    }
    const auto& points = chart.Points();
    const Color lineColor = shade(chart.LineColor());
    for (size_t i = 1; i < points.size(); ++i)
        mList->Capsule(x(points[i - 1].x), y(points[i - 1].y), x(points[i].x), y(points[i].y), line, lineColor);
    for (const LineChart::Point& p : points) {
        if (p.mark == LineChart::Mark::None)
            continue;
        const Color c = p.mark == LineChart::Mark::High ? chart.HighColor() : p.mark == LineChart::Mark::Low ? chart.LowColor() : chart.LineColor();
        mList->Capsule(x(p.x), y(p.y), x(p.x), y(p.y), dot, shade(c));
    }
}

void SceneDrawer::DrawSlider(const Slider& slider, PixelRect rect, float brightness)
{
    DrawList::Transform saved = mList->GetTransform();
    if (!slider.Interactable()) {
        DrawList::Transform faded = saved;
        faded.alpha *= DISABLED_ALPHA;
        mList->SetTransform(faded);
    }
    float value = std::clamp(slider.Value(), 0.0f, 1.0f);
    int track = std::max(4, rect.h * 3 / 10);
    PixelRect bar {rect.x, rect.y + (rect.h - track) / 2, rect.w, track};
    DrawBox(bar, track / 2, slider.TrackColor(), brightness);
    int handleX = rect.x + static_cast<int>(std::lround(value * rect.w));
    PixelRect fill {bar.x, bar.y, handleX - bar.x, bar.h};
    if (fill.w > 0)
        DrawBox(fill, track / 2, slider.FillColor(), brightness);
    int d = std::max(track, rect.h);
    PixelRect handle {handleX - d / 2, rect.y + (rect.h - d) / 2, d, d};
    DrawShadow(handle, d / 2, 1);
    DrawBox(handle, d / 2, slider.HandleColor(), brightness);
    mList->SetTransform(saved);
}

} // namespace velto
