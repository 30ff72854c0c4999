// velto-floor: the least a program can do to show what the game screen shows. A bare SDL2 program,
// none of velto's code: it draws a given number of labels (SDL_ttf, the game's font), boxes
// (filled rectangles) and pictures (the game's own sprite files through SDL_image) on a 1080 × 1920
// canvas, and nothing else. The benchmark runs it beside velto in the same run and prints its
// figures as the floor of velto's.
//
//   velto-floor --font FILE [--labels N] [--boxes N] [--picture FILE]... [--offscreen] [--software]
//               [--frames N | --stay]
//
// It writes the name of SDL's renderer ("velto-floor: renderer NAME") and "velto: first frame
// presented at NS ns" (steady clock) to stderr once its first frame is presented, as velto does for the benchmark. Then, with --frames N, it draws N more frames in
// each of which one label changes and the whole canvas is drawn again, and prints the CPU time of
// each frame ("frame MS", one a line); with --stay it waits for events at 60 Hz and draws nothing
// until it is told to quit (its idle cost); otherwise it ends.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int CANVAS_W = 1080;
constexpr int CANVAS_H = 1920;

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Label {
    SDL_Texture* texture = nullptr;
    SDL_Rect at {};
};

SDL_Texture* RenderLabel(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, SDL_Rect& at)
{
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color {40, 40, 40, 255});
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    at.w = surface->w;
    at.h = surface->h;
    SDL_FreeSurface(surface);
    return texture;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "velto-floor: %s: %s\n", what, SDL_GetError());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int labels = 0, boxes = 0, frames = 0;
    bool offscreen = false, software = false, stay = false;
    std::string fontFile;
    std::vector<std::string> pictureFiles;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--labels")
            labels = std::max(0, std::atoi(next()));
        else if (a == "--boxes")
            boxes = std::max(0, std::atoi(next()));
        else if (a == "--picture")
            pictureFiles.emplace_back(next());
        else if (a == "--font")
            fontFile = next();
        else if (a == "--frames")
            frames = std::max(0, std::atoi(next()));
        else if (a == "--offscreen")
            offscreen = true;
        else if (a == "--software")
            software = true;
        else if (a == "--stay")
            stay = true;
        else {
            std::fprintf(stderr, "velto-floor: unknown option %s\n", a.c_str());
            return 2;
        }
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
        if (renderer)
            SDL_RenderSetLogicalSize(renderer, CANVAS_W, CANVAS_H);
    }
    if (!renderer)
        return Fail("no renderer");
    // Which driver SDL chose (velto asks for the same), for the benchmark to print.
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::fprintf(stderr, "velto-floor: renderer %s\n", info.name);
    if (TTF_Init() != 0)
        return Fail("TTF_Init");
    IMG_Init(IMG_INIT_PNG);
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 40);
    if (!font)
        return Fail("TTF_OpenFont");

    // The scene: labels in a column, boxes behind them, pictures in rows of icons.
    std::vector<Label> shown(static_cast<size_t>(labels));
    for (int k = 0; k < labels; ++k) {
        Label& l = shown[static_cast<size_t>(k)];
        l.at = {60 + (k % 2) * 500, 40 + (k / 2) * 60 % (CANVAS_H - 80), 0, 0};
        l.texture = RenderLabel(renderer, font, "标签 " + std::to_string(k) + " 12,345", l.at);
    }
    std::vector<SDL_Texture*> pictures;
    for (const auto& file : pictureFiles) {
        SDL_Texture* t = IMG_LoadTexture(renderer, file.c_str());
        if (!t)
            return Fail(("cannot load " + file).c_str());
        pictures.push_back(t);
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 245, 245, 245, 255);
        SDL_RenderClear(renderer);
        for (int k = 0; k < boxes; ++k) {
            SDL_Rect r {20 + (k % 4) * 260, 20 + (k / 4) * 150 % (CANVAS_H - 160), 240, 130};
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(69 + k), 180, 191, 255);
            SDL_RenderFillRect(renderer, &r);
        }
        for (size_t k = 0; k < pictures.size(); ++k) {
            SDL_Rect r {40 + static_cast<int>(k % 6) * 170, 60 + static_cast<int>(k / 6) * 170 % (CANVAS_H - 200), 140, 140};
            SDL_RenderCopy(renderer, pictures[k], nullptr, &r);
        }
        for (const Label& l : shown)
            if (l.texture)
                SDL_RenderCopy(renderer, l.texture, nullptr, &l.at);
        SDL_RenderPresent(renderer);
    };

    draw();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "velto: first frame presented at %lld ns\n", static_cast<long long>(ns));
    std::fflush(stderr);

    for (int f = 0; f < frames && !shown.empty(); ++f) {
        const double t0 = ThreadCpuMs();
        Label& changed = shown[static_cast<size_t>(f) % shown.size()];
        SDL_DestroyTexture(changed.texture);
        changed.texture = RenderLabel(renderer, font, "标签 " + std::to_string(f) + " 54,321", changed.at);
        draw();
        std::printf("frame %.4f\n", ThreadCpuMs() - t0);
    }
    while (stay) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 16) && event.type == SDL_QUIT)
            break;
    }

    for (const Label& l : shown)
        SDL_DestroyTexture(l.texture);
    for (SDL_Texture* t : pictures)
        SDL_DestroyTexture(t);
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_DestroyRenderer(renderer);
    if (canvas)
        SDL_FreeSurface(canvas);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
