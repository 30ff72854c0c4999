// velto-floor: the least a program can do to show what the game screen shows. A bare SDL2 program
// with none of velto's code, linking only SDL2, SDL_ttf and SDL_image (and libpng, which SDL_image
// loads anyway, for its screenshot). It draws a scene that the benchmark wrote down from the game
// screen with the buy dialog open: the same labels (SDL_ttf, the game's font, at the sizes the
// game draws them), the same boxes (rounded, with their shadows) and the same pictures (the game's
// own files through SDL_image), each picture decoded once at the size the game rasterises it and
// scaled once to the size it is drawn, on a 1080 × 1920 canvas. The benchmark runs it beside velto,
// interleaved, and prints its figures as the floor of velto's.
//
//   velto-floor --scene FILE --font FILE [--bold-font FILE] [--offscreen] [--software]
//               [--frames N [--changed]] [--stay] [--screenshot OUT.png] [--exit-at-main]
//
// It writes "velto: main reached at NS ns" when main starts and "velto: first frame presented at
// NS ns" (steady clock) to stderr once its first frame is presented, as velto does for the
// benchmark, and the name of SDL's renderer ("velto-floor: renderer NAME"). Then:
//   --frames N: N more frames, in each of which the dialog's count label changes and its slider
//     moves; the whole canvas is drawn again, or with --changed only the areas the game drew
//     again in the same frames (the scene's "area" lines). Prints the CPU time of each frame
//     ("frame MS", one a line).
//   --stay: waits for events at 60 Hz and draws nothing until told to quit (its idle cost).
//   --screenshot OUT.png: writes the first frame as a PNG with the settings velto uses.
//   --exit-at-main: ends as soon as main starts (the cost of starting a program with these libraries).
//
// The scene file, one item a line in drawing order, fields separated by tabs, colours as RRGGBBAA:
//   picture X Y W H RASTER_W RASTER_H FILE
//   box X Y W H RADIUS COLOUR SHADOW(0|1)
//   label X Y W H PIXEL_SIZE BOLD(0|1) COLOUR ALIGN(L|C|R) VALIGN(T|M|B) SINGLE_LINE(0|1) CHANGING(0|1) TEXT
//   slider X Y W H VALUE TRACK FILL HANDLE
//   area FRAME X Y W H
// TEXT has "\n" for a line break; colour markup in it is dropped (the label is drawn in its colour).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <time.h>
#include <tuple>
#include <vector>

namespace {

constexpr int CANVAS_W = 1080;
constexpr int CANVAS_H = 1920;
// The shadow under cards and the slider's handle, as the game draws it.
constexpr int SHADOW_BLUR = 18;
constexpr int SHADOW_DROP = 6;
constexpr double SHADOW_ALPHA = 0.14;

long long NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "velto-floor: %s: %s\n", what.c_str(), SDL_GetError());
    return 1;
}

SDL_Color ParseColour(const std::string& hex)
{
    unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return {static_cast<Uint8>(v >> 24), static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v)};
}

// The label's text without colour markup, "\n" turned into line breaks.
std::string PlainText(const std::string& escaped)
{
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (escaped.compare(i, 7, "<color=") == 0 || escaped.compare(i, 8, "</color>") == 0) {
            i = escaped.find('>', i);
            if (i == std::string::npos)
                break;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

struct Picture {
    SDL_Rect at {};
    int rasterW = 0, rasterH = 0;
    std::string file;
    SDL_Texture* texture = nullptr;
};

struct Box {
    SDL_Rect at {};
    int radius = 0;
    SDL_Color colour {};
    bool shadow = false;
};

struct Label {
    SDL_Rect at {};
    int size = 0;
    bool bold = false;
    SDL_Color colour {};
    char align = 'C', valign = 'M';
    bool singleLine = false;
    bool changing = false;
    std::string text;
    SDL_Texture* texture = nullptr;
    SDL_Rect drawn {};
};

struct Slider {
    SDL_Rect at {};
    float value = 0;
    SDL_Color track {}, fill {}, handle {};
};

// One thing to draw, in the scene's order.
struct Item {
    char kind; // p, b, l, s
    size_t index;
};

struct Scene {
    std::vector<Item> order;
    std::vector<Picture> pictures;
    std::vector<Box> boxes;
    std::vector<Label> labels;
    std::vector<Slider> sliders;
    std::map<int, std::vector<SDL_Rect>> areas; // by frame
    // The shadow's softness and drop at the output's scale.
    int shadowBlur = SHADOW_BLUR, shadowDrop = SHADOW_DROP;
};

// Everything of the scene scaled to an output of outW × outH, the canvas centred in it.
void FitInto(Scene& scene, int outW, int outH)
{
    const double scale = std::min(static_cast<double>(outW) / CANVAS_W, static_cast<double>(outH) / CANVAS_H);
    if (std::fabs(scale - 1) < 1e-9 && outW == CANVAS_W && outH == CANVAS_H)
        return;
    const double ox = (outW - CANVAS_W * scale) / 2, oy = (outH - CANVAS_H * scale) / 2;
    auto fit = [&](SDL_Rect& r) {
        const int x0 = static_cast<int>(std::lround(ox + r.x * scale)), y0 = static_cast<int>(std::lround(oy + r.y * scale));
        const int x1 = static_cast<int>(std::lround(ox + (r.x + r.w) * scale)), y1 = static_cast<int>(std::lround(oy + (r.y + r.h) * scale));
        r = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    };
    auto length = [&](int v) { return std::max(1, static_cast<int>(std::lround(v * scale))); };
    for (Picture& p : scene.pictures) {
        const double rx = static_cast<double>(p.rasterW) / p.at.w, ry = static_cast<double>(p.rasterH) / p.at.h;
        fit(p.at);
        p.rasterW = std::max(1, static_cast<int>(std::lround(p.at.w * rx)));
        p.rasterH = std::max(1, static_cast<int>(std::lround(p.at.h * ry)));
    }
    for (Box& b : scene.boxes) {
        fit(b.at);
        b.radius = b.radius > 0 ? length(b.radius) : 0;
    }
    for (Label& l : scene.labels) {
        fit(l.at);
        l.size = length(l.size);
    }
    for (Slider& sl : scene.sliders)
        fit(sl.at);
    for (auto& [frame, areas] : scene.areas)
        for (SDL_Rect& a : areas)
            fit(a);
    scene.shadowBlur = length(SHADOW_BLUR);
    scene.shadowDrop = static_cast<int>(std::lround(SHADOW_DROP * scale));
}

bool ReadScene(const std::string& file, Scene& scene)
{
    std::ifstream in(file);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f.empty() || f[0].empty() || f[0][0] == '#')
            continue;
        auto rect = [&](size_t k) { return SDL_Rect {std::atoi(f[k].c_str()), std::atoi(f[k + 1].c_str()), std::atoi(f[k + 2].c_str()), std::atoi(f[k + 3].c_str())}; };
        if (f[0] == "picture" && f.size() >= 8) {
            scene.order.push_back({'p', scene.pictures.size()});
            scene.pictures.push_back({rect(1), std::atoi(f[5].c_str()), std::atoi(f[6].c_str()), f[7]});
        } else if (f[0] == "box" && f.size() >= 8) {
            scene.order.push_back({'b', scene.boxes.size()});
            scene.boxes.push_back({rect(1), std::atoi(f[5].c_str()), ParseColour(f[6]), f[7] == "1"});
        } else if (f[0] == "label" && f.size() >= 13) {
            Label l;
            l.at = rect(1);
            l.size = std::atoi(f[5].c_str());
            l.bold = f[6] == "1";
            l.colour = ParseColour(f[7]);
            l.align = f[8][0];
            l.valign = f[9][0];
            l.singleLine = f[10] == "1";
            l.changing = f[11] == "1";
            l.text = PlainText(f[12]);
            scene.order.push_back({'l', scene.labels.size()});
            scene.labels.push_back(std::move(l));
        } else if (f[0] == "slider" && f.size() >= 9) {
            scene.order.push_back({'s', scene.sliders.size()});
            scene.sliders.push_back({rect(1), static_cast<float>(std::atof(f[5].c_str())), ParseColour(f[6]), ParseColour(f[7]), ParseColour(f[8])});
        } else if (f[0] == "area" && f.size() >= 6) {
            scene.areas[std::atoi(f[1].c_str())].push_back(rect(2));
        }
    }
    return true;
}

// Rounded-box pieces, made once for each size, colour and blur they are drawn in: the box's
// corner (radius × radius, to copy four times beside plain fills), and for a translucent box or a
// shadow the whole of it (one copy).
class Boxes {
public:
    explicit Boxes(SDL_Renderer* renderer) : mRenderer(renderer) {}
    ~Boxes()
    {
        for (auto& [key, texture] : mTextures)
            SDL_DestroyTexture(texture);
    }

    // A w × h picture of a rounded box in colour, its edge softened over blur pixels.
    SDL_Texture* Whole(int w, int h, int radius, int blur, SDL_Color colour)
    {
        auto key = std::make_tuple(w, h, radius, blur, Pack(colour));
        if (auto it = mTextures.find(key); it != mTextures.end())
            return it->second;
        SDL_Texture* t = Make(w, h, radius, blur, colour);
        mTextures[key] = t;
        return t;
    }
    // A small rounded box, 2 × radius + 1 square: its four corners are what a box of that
    // radius copies.
    SDL_Texture* Corners(int radius, SDL_Color colour) { return Whole(2 * radius + 1, 2 * radius + 1, radius, 0, colour); }
    // A square of a translucent colour, to tile a translucent rectangle with.
    SDL_Texture* Tile(SDL_Color colour) { return Whole(TILE, TILE, 0, 0, colour); }
    static constexpr int TILE = 128;
    // The straight part between the corners of a shadow's picture, copied along its edges.
    static constexpr int MIDDLE = 64;
    // A shadow's picture: a box of corners k × k with a middle MIDDLE long.
    SDL_Texture* Shadow(int k, int blur, SDL_Color colour) { return Whole(2 * k + MIDDLE, 2 * k + MIDDLE, k - blur, blur, colour); }

private:
    static Uint32 Pack(SDL_Color c) { return static_cast<Uint32>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; }
    SDL_Texture* Make(int w, int h, int radius, int blur, SDL_Color colour)
    {
        const int cw = w, ch = h;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cw, ch, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s)
            return nullptr;
        const double r = std::min({radius + blur, w / 2, h / 2}) + 0.0;
        for (int y = 0; y < ch; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < cw; ++x) {
                // Distance outside the rounded rectangle inset by the blur.
                double px = x + 0.5, py = y + 0.5;
                double dx = std::max({r - px, px - (w - r), 0.0}), dy = std::max({r - py, py - (h - r), 0.0});
                double outside = std::sqrt(dx * dx + dy * dy) - (r - blur);
                double cover = blur > 0 ? std::clamp(1.0 - outside / blur, 0.0, 1.0) : std::clamp(0.5 - outside, 0.0, 1.0);
                Uint32 a = static_cast<Uint32>(std::lround(cover * colour.a));
                row[x] = a << 24 | static_cast<Uint32>(colour.r) << 16 | colour.g << 8 | colour.b;
            }
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(mRenderer, s);
        SDL_FreeSurface(s);
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    SDL_Renderer* mRenderer;
    std::map<std::tuple<int, int, int, int, Uint32>, SDL_Texture*> mTextures;
};

class Floor {
public:
    // canvas: off screen, the picture drawn into, whose pixels a translucent rectangle is blended
    // into straight (as the game does off screen); nullptr in a window.
    Floor(SDL_Renderer* renderer, SDL_Surface* canvas, Scene& scene) : mRenderer(renderer), mCanvas(canvas), mScene(scene), mBoxes(renderer) {}

    bool Load(const std::string& fontFile, const std::string& boldFile)
    {
        mFont = TTF_OpenFont(fontFile.c_str(), 40);
        if (!mFont)
            return Fail("TTF_OpenFont " + fontFile) == 0;
        mBold = boldFile.empty() ? nullptr : TTF_OpenFont(boldFile.c_str(), 40);
        for (Picture& p : mScene.pictures)
            if (!(p.texture = Decode(p)))
                return Fail("cannot load " + p.file) == 0;
        for (Label& l : mScene.labels)
            Render(l, l.text);
        // The boxes' pieces, made before the first frame as a program would.
        for (const Box& b : mScene.boxes)
            Prepare(b);
        for (const Slider& s : mScene.sliders)
            for (const Box& b : SliderBoxes(s))
                Prepare(b);
        return true;
    }

    ~Floor()
    {
        for (Picture& p : mScene.pictures)
            SDL_DestroyTexture(p.texture);
        for (Label& l : mScene.labels)
            SDL_DestroyTexture(l.texture);
        if (mBold)
            TTF_CloseFont(mBold);
        if (mFont)
            TTF_CloseFont(mFont);
    }

    // The whole canvas.
    void DrawWhole()
    {
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, 0xea, 0xf6, 0xf7, 255);
        SDL_RenderClear(mRenderer);
        DrawItems(nullptr);
    }

    // Only the areas given: each one cleared and everything that touches it drawn again.
    void DrawAreas(const std::vector<SDL_Rect>& areas)
    {
        for (const SDL_Rect& area : areas) {
            SDL_RenderSetClipRect(mRenderer, &area);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, 0xea, 0xf6, 0xf7, 255);
            SDL_RenderFillRect(mRenderer, &area);
            DrawItems(&area);
        }
        SDL_RenderSetClipRect(mRenderer, nullptr);
    }

    // What changes from frame to frame while the slider is dragged: its value, and the label
    // that shows the count.
    void Change(int frame)
    {
        const float value = static_cast<float>((frame * 37) % 101) / 100.0f;
        for (Slider& s : mScene.sliders)
            s.value = value;
        for (Label& l : mScene.labels)
            if (l.changing) {
                SDL_DestroyTexture(l.texture);
                Render(l, l.text + " " + std::to_string(frame % 1000));
            }
    }

private:
    SDL_Texture* Decode(const Picture& p)
    {
        // Decoded once at the size the game rasterises it (an SVG drawn straight at that size), and
        // scaled once to the size it is drawn when that differs.
        SDL_Surface* decoded = nullptr;
        const bool svg = p.file.size() > 4 && p.file.compare(p.file.size() - 4, 4, ".svg") == 0;
        if (svg) {
            SDL_RWops* rw = SDL_RWFromFile(p.file.c_str(), "rb");
            decoded = rw ? IMG_LoadSizedSVG_RW(rw, p.rasterW, p.rasterH) : nullptr;
            if (rw)
                SDL_RWclose(rw);
        } else {
            decoded = IMG_Load(p.file.c_str());
        }
        if (!decoded)
            return nullptr;
        SDL_Surface* shown = decoded;
        if (decoded->w != p.at.w || decoded->h != p.at.h) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
            shown = argb ? SDL_CreateRGBSurfaceWithFormat(0, p.at.w, p.at.h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
            if (shown)
                SDL_SoftStretchLinear(argb, nullptr, shown, nullptr);
            SDL_FreeSurface(argb);
            SDL_FreeSurface(decoded);
            if (!shown)
                return nullptr;
        }
        // An opaque picture (the background) is copied, not blended.
        bool opaque = SDL_ISPIXELFORMAT_ALPHA(shown->format->format) == SDL_FALSE;
        if (!opaque && shown->format->BytesPerPixel == 4) {
            opaque = true;
            for (int y = 0; y < shown->h && opaque; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch);
                for (int x = 0; x < shown->w && opaque; ++x)
                    opaque = (row[x] & shown->format->Amask) == shown->format->Amask;
            }
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(mRenderer, shown);
        SDL_FreeSurface(shown);
        if (t)
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return t;
    }

    void Render(Label& l, const std::string& text)
    {
        l.texture = nullptr;
        TTF_Font* font = l.bold && mBold ? mBold : mFont;
        TTF_SetFontSize(font, l.size);
        TTF_SetFontStyle(font, l.bold && !mBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        if (text.empty())
            return;
        SDL_Surface* s = l.singleLine ? TTF_RenderUTF8_Blended(font, text.c_str(), l.colour)
                                      : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), l.colour, static_cast<Uint32>(std::max(l.at.w, 1)));
        if (!s)
            return;
        l.texture = SDL_CreateTextureFromSurface(mRenderer, s);
        int x = l.align == 'L' ? l.at.x : l.align == 'R' ? l.at.x + l.at.w - s->w : l.at.x + (l.at.w - s->w) / 2;
        int y = l.valign == 'T' ? l.at.y : l.valign == 'B' ? l.at.y + l.at.h - s->h : l.at.y + (l.at.h - s->h) / 2;
        l.drawn = {x, y, s->w, s->h};
        SDL_FreeSurface(s);
    }

    static std::vector<Box> SliderBoxes(const Slider& s)
    {
        // The track, the part of it filled up to the handle, and the handle with its shadow.
        int track = std::max(4, s.at.h * 3 / 10);
        SDL_Rect bar {s.at.x, s.at.y + (s.at.h - track) / 2, s.at.w, track};
        int handleX = s.at.x + static_cast<int>(std::lround(s.value * s.at.w));
        int d = std::max(track, s.at.h);
        std::vector<Box> boxes {{bar, track / 2, s.track, false}};
        if (handleX > bar.x)
            boxes.push_back({{bar.x, bar.y, handleX - bar.x, bar.h}, track / 2, s.fill, false});
        boxes.push_back({{handleX - d / 2, s.at.y + (s.at.h - d) / 2, d, d}, d / 2, s.handle, true});
        return boxes;
    }

    static SDL_Color ShadowColour() { return {0, 0, 0, static_cast<Uint8>(std::lround(255 * SHADOW_ALPHA))}; }
    static int Radius(const Box& b) { return std::min({b.radius, b.at.w / 2, b.at.h / 2}); }

    void Prepare(const Box& b)
    {
        if (b.shadow)
            mBoxes.Shadow(Radius(b) + mScene.shadowBlur, mScene.shadowBlur, ShadowColour());
        if (b.colour.a == 255 && b.radius > 0)
            mBoxes.Corners(Radius(b), b.colour);
        else if (b.colour.a < 255 && b.radius > 0)
            mBoxes.Whole(b.at.w, b.at.h, b.radius, 0, b.colour);
        else if (b.colour.a < 255)
            mBoxes.Tile(b.colour);
    }

    // The eight outer parts of a box picture with corners k × k and a middle MIDDLE wide over dst:
    // the corners copied, the edges tiled with unscaled copies (as the game does: the software
    // renderer copies far faster than it scales), the middle left out (it lies under the box whose
    // shadow this is).
    void Frame(SDL_Texture* picture, int k, const SDL_Rect& dst)
    {
        const int xs[3] = {dst.x, dst.x + k, dst.x + dst.w - k}, ws[3] = {k, dst.w - 2 * k, k};
        const int ys[3] = {dst.y, dst.y + k, dst.y + dst.h - k}, hs[3] = {k, dst.h - 2 * k, k};
        const int ss[3] = {0, k, k + Boxes::MIDDLE}, sl[3] = {k, Boxes::MIDDLE, k};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if ((row == 1 && col == 1) || ws[col] <= 0 || hs[row] <= 0)
                    continue;
                for (int y = 0; y < hs[row]; y += sl[row])
                    for (int x = 0; x < ws[col]; x += sl[col]) {
                        SDL_Rect d {xs[col] + x, ys[row] + y, std::min(sl[col], ws[col] - x), std::min(sl[row], hs[row] - y)};
                        SDL_Rect src {ss[col], ss[row], d.w, d.h};
                        SDL_RenderCopy(mRenderer, picture, &src, &d);
                    }
            }
    }

    void DrawBox(const Box& b)
    {
        if (b.shadow) {
            SDL_Rect s {b.at.x - mScene.shadowBlur, b.at.y - mScene.shadowBlur + mScene.shadowDrop, b.at.w + 2 * mScene.shadowBlur, b.at.h + 2 * mScene.shadowBlur};
            Frame(mBoxes.Shadow(Radius(b) + mScene.shadowBlur, mScene.shadowBlur, ShadowColour()), Radius(b) + mScene.shadowBlur, s);
        }
        if (b.colour.a == 0)
            return;
        if (b.colour.a < 255) {
            if (b.radius > 0) {
                SDL_RenderCopy(mRenderer, mBoxes.Whole(b.at.w, b.at.h, b.radius, 0, b.colour), nullptr, &b.at);
                return;
            }
            if (mCanvas) {
                BlendInto(b.at, b.colour);
                return;
            }
            // Tiled with copies of a small square: SDL's software renderer blends a texture far
            // faster than it fills a rectangle with a translucent colour.
            SDL_Texture* tile = mBoxes.Tile(b.colour);
            for (int y = b.at.y; y < b.at.y + b.at.h; y += Boxes::TILE)
                for (int x = b.at.x; x < b.at.x + b.at.w; x += Boxes::TILE) {
                    SDL_Rect d {x, y, std::min(Boxes::TILE, b.at.x + b.at.w - x), std::min(Boxes::TILE, b.at.y + b.at.h - y)};
                    SDL_Rect src {0, 0, d.w, d.h};
                    SDL_RenderCopy(mRenderer, tile, &src, &d);
                }
            return;
        }
        if (b.radius == 0) {
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, b.colour.r, b.colour.g, b.colour.b, 255);
            SDL_RenderFillRect(mRenderer, &b.at);
            return;
        }
        // Opaque and rounded: the inside as plain fills, the four corners copied.
        const int r = Radius(b);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, b.colour.r, b.colour.g, b.colour.b, 255);
        const SDL_Rect fills[3] = {{b.at.x + r, b.at.y, b.at.w - 2 * r, b.at.h}, {b.at.x, b.at.y + r, r, b.at.h - 2 * r},
            {b.at.x + b.at.w - r, b.at.y + r, r, b.at.h - 2 * r}};
        SDL_RenderFillRects(mRenderer, fills, 3);
        SDL_Texture* corners = mBoxes.Corners(r, b.colour);
        const SDL_Rect at[4] = {{b.at.x, b.at.y, r, r}, {b.at.x + b.at.w - r, b.at.y, r, r}, {b.at.x, b.at.y + b.at.h - r, r, r},
            {b.at.x + b.at.w - r, b.at.y + b.at.h - r, r, r}};
        const SDL_Rect from[4] = {{0, 0, r, r}, {r + 1, 0, r, r}, {0, r + 1, r, r}, {r + 1, r + 1, r, r}};
        for (int k = 0; k < 4; ++k)
            SDL_RenderCopy(mRenderer, corners, &from[k], &at[k]);
    }

    // A translucent colour over the part of rect inside the clip, straight into the canvas's pixels
    // once what the renderer queued has landed there.
    void BlendInto(SDL_Rect rect, SDL_Color c)
    {
        SDL_RenderFlush(mRenderer);
        SDL_Rect clip {0, 0, mCanvas->w, mCanvas->h};
        if (SDL_RenderIsClipEnabled(mRenderer))
            SDL_RenderGetClipRect(mRenderer, &clip);
        SDL_Rect r;
        if (!SDL_IntersectRect(&rect, &clip, &r))
            return;
        // Each byte once: (byte × (255 − a) + channel × a) / 255, rounded, in 16 bits.
        const Uint16 keep = static_cast<Uint16>(255 - c.a);
        Uint16 add[LANES];
        for (int k = 0; k < LANES; k += 4) {
            add[k + 0] = static_cast<Uint16>(c.b * c.a + 127);
            add[k + 1] = static_cast<Uint16>(c.g * c.a + 127);
            add[k + 2] = static_cast<Uint16>(c.r * c.a + 127);
            add[k + 3] = static_cast<Uint16>(255 * c.a + 127);
        }
        for (int y = r.y; y < r.y + r.h; ++y)
            BlendRow(static_cast<Uint8*>(mCanvas->pixels) + y * mCanvas->pitch + r.x * 4, r.w * 4, keep, add);
    }

    // Bytes blended LANES at a time, a loop the compiler turns into wide vector instructions (built
    // for AVX2 too where the processor has it).
    static constexpr int LANES = 32;
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    __attribute__((target_clones("avx2", "default")))
#endif
    static void BlendRow(Uint8* row, int bytes, Uint16 keep, const Uint16* add)
    {
        int i = 0;
        for (; i + LANES <= bytes; i += LANES)
            for (int k = 0; k < LANES; ++k) {
                const Uint16 v = static_cast<Uint16>(row[i + k] * keep + add[k]);
                row[i + k] = static_cast<Uint8>((v + 1 + (v >> 8)) >> 8);
            }
        for (; i < bytes; ++i) {
            const Uint16 v = static_cast<Uint16>(row[i] * keep + add[i % LANES]);
            row[i] = static_cast<Uint8>((v + 1 + (v >> 8)) >> 8);
        }
    }

    static bool Touches(const SDL_Rect& a, const SDL_Rect* area) { return !area || SDL_HasIntersection(&a, area); }

    void DrawItems(const SDL_Rect* area)
    {
        for (const Item& item : mScene.order) {
            switch (item.kind) {
            case 'p': {
                const Picture& p = mScene.pictures[item.index];
                if (Touches(p.at, area))
                    SDL_RenderCopy(mRenderer, p.texture, nullptr, &p.at);
                break;
            }
            case 'b': {
                const Box& b = mScene.boxes[item.index];
                SDL_Rect reach {b.at.x - mScene.shadowBlur, b.at.y - mScene.shadowBlur, b.at.w + 2 * mScene.shadowBlur, b.at.h + 2 * mScene.shadowBlur + mScene.shadowDrop};
                if (Touches(b.shadow ? reach : b.at, area))
                    DrawBox(b);
                break;
            }
            case 'l': {
                const Label& l = mScene.labels[item.index];
                if (l.texture && Touches(l.drawn, area))
                    SDL_RenderCopy(mRenderer, l.texture, nullptr, &l.drawn);
                break;
            }
            case 's': {
                const Slider& s = mScene.sliders[item.index];
                for (const Box& b : SliderBoxes(s)) {
                    SDL_Rect reach {b.at.x - mScene.shadowBlur, b.at.y - mScene.shadowBlur, b.at.w + 2 * mScene.shadowBlur, b.at.h + 2 * mScene.shadowBlur + mScene.shadowDrop};
                    if (Touches(reach, area))
                        DrawBox(b);
                }
                break;
            }
            }
        }
    }

    SDL_Renderer* mRenderer;
    SDL_Surface* mCanvas;
    Scene& mScene;
    Boxes mBoxes;
    TTF_Font* mFont = nullptr;
    TTF_Font* mBold = nullptr;
};

// The canvas as a PNG, written as velto writes its screenshots: zlib's fastest level, no filters.
bool WritePng(SDL_Surface* canvas, const std::string& file)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<Uint8> row(static_cast<size_t>(canvas->w) * 4);
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(canvas->w), static_cast<png_uint_32>(canvas->h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < canvas->h; ++y) {
            const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) + y * canvas->pitch);
            for (int x = 0; x < canvas->w; ++x) {
                const Uint32 p = pixels[x];
                row[x * 4 + 0] = static_cast<Uint8>(p >> 16);
                row[x * 4 + 1] = static_cast<Uint8>(p >> 8);
                row[x * 4 + 2] = static_cast<Uint8>(p);
                row[x * 4 + 3] = static_cast<Uint8>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::fprintf(stderr, "velto: main reached at %lld ns\n", NowNs());
    int frames = 0;
    bool offscreen = false, software = false, stay = false, changed = false;
    std::string sceneFile, fontFile, boldFile, screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--exit-at-main")
            return 0;
        if (a == "--scene")
            sceneFile = next();
        else if (a == "--font")
            fontFile = next();
        else if (a == "--bold-font")
            boldFile = next();
        else if (a == "--frames")
            frames = std::max(0, std::atoi(next()));
        else if (a == "--changed")
            changed = true;
        else if (a == "--offscreen")
            offscreen = true;
        else if (a == "--software")
            software = true;
        else if (a == "--stay")
            stay = true;
        else if (a == "--screenshot")
            screenshot = next();
        else {
            std::fprintf(stderr, "velto-floor: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    Scene scene;
    if (!ReadScene(sceneFile, scene)) {
        std::fprintf(stderr, "velto-floor: cannot read the scene %s\n", sceneFile.c_str());
        return 2;
    }

    SDL_Surface* canvas = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (offscreen) {
        if (SDL_Init(SDL_INIT_EVENTS) != 0)
            return Fail("SDL_Init");
        canvas = SDL_CreateRGBSurfaceWithFormat(0, CANVAS_W, CANVAS_H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    } else {
        if (software) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return Fail("SDL_Init");
        // The window velto opens: the canvas's shape, nine tenths of the display's height.
        SDL_Rect usable {0, 0, 720, 1280};
        SDL_GetDisplayUsableBounds(0, &usable);
        int h = usable.h * 9 / 10, w = h * 9 / 16;
        window = SDL_CreateWindow("velto-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
        if (!window)
            return Fail("SDL_CreateWindow");
        if (!software)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer)
        return Fail("no renderer");
    // Which driver SDL chose (velto asks for the same), for the benchmark to print.
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::fprintf(stderr, "velto-floor: renderer %s\n", info.name);
    // The canvas fitted into the output as the game fits it, drawn at the output's own pixels:
    // pictures and labels made at the size they are shown.
    int outW = CANVAS_W, outH = CANVAS_H;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    FitInto(scene, outW, outH);
    if (TTF_Init() != 0)
        return Fail("TTF_Init");
    IMG_Init(IMG_INIT_PNG);

    int code = 0;
    {
        Floor floor(renderer, canvas, scene);
        if (!floor.Load(fontFile, boldFile))
            return 1;
        floor.DrawWhole();
        SDL_RenderPresent(renderer);
        std::fprintf(stderr, "velto: first frame presented at %lld ns\n", NowNs());
        std::fflush(stderr);
        if (!screenshot.empty() && (!canvas || !WritePng(canvas, screenshot))) {
            std::fprintf(stderr, "velto-floor: cannot write %s\n", screenshot.c_str());
            code = 1;
        }

        const int areaFrames = scene.areas.empty() ? 0 : scene.areas.rbegin()->first + 1;
        for (int f = 0; f < frames; ++f) {
            const double t0 = ThreadCpuMs();
            floor.Change(f);
            if (changed && areaFrames > 0)
                floor.DrawAreas(scene.areas[f % areaFrames]);
            else
                floor.DrawWhole();
            SDL_RenderPresent(renderer);
            std::printf("frame %.4f\n", ThreadCpuMs() - t0);
        }
        while (stay) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 16) && event.type == SDL_QUIT)
                break;
        }
    }

    TTF_Quit();
    IMG_Quit();
    SDL_DestroyRenderer(renderer);
    if (canvas)
        SDL_FreeSurface(canvas);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
