// velto_bench: the figures of the path a player takes, each against its goal and, where a bare
// program can do the same work, beside its floor measured in the same run: velto-floor
// (bench/Floor.cpp), a bare SDL2 program that draws what the game screen shows with the buy dialog
// open, as this benchmark wrote it down from the game itself (the same labels, boxes and pictures,
// each picture decoded once at the size the game rasterises it). Every paired figure is measured
// interleaved, velto and the floor in turn (A B B A A B B A …), so that a machine that grows busier
// or quieter during the run moves both alike; the ratio velto ÷ floor is the figure's measure.
// scripts/bench builds both (Release) and runs this under Xvfb, so that the window figures are
// measured in a real window.
//
// The goals, and why:
//   exec to first frame, off screen and in a window on the software renderer, at most 1.1 × the
//     floor: the floor does only what showing that screen needs (starting SDL, the font, the
//     pictures, the labels); the game's own work on top (its content files, its settings, its
//     scene) may add a tenth. Also under 250 ms in a window and 100 ms off screen: a tap on the
//     icon should feel answered at once, and a suite of hundreds of runs stays quick.
//   exec to first frame on the default renderer < 300 ms: under Xvfb that is Mesa's software
//     OpenGL, whose own start is most of it (the floor's figure).
//   velto --screenshot, the whole process, at most 1.1 × the floor writing its PNG the same way.
//   exec to main at most 1.3 × a program that links only SDL2, SDL_ttf and SDL_image: what is
//     loaded before the game's first line runs is paid by every start.
//   a whole-canvas frame (textures cached) at most 1.5 × the floor's; a frame with the dialog open,
//     its slider dragged (only what changed drawn again, as the floor does in the same areas),
//     median < 4 ms and p99 < 8 ms: a 60 Hz frame has 16.7 ms, and half of it at worst leaves room
//     for a phone several times slower.
//   idle CPU in the window no more than the floor's, and no frame drawn over the idle seconds: an
//     idle game must not drain a phone's battery.
//   peak memory in the software window at most 1.3 × the floor's; off screen < 40 MB, on the
//     default renderer < 160 MB (under Xvfb, Mesa's share is most of it).
//   installed size (binary and content, the fonts included) < 20 MB, the binary < 10 MB.
//   balance bot at least 1,500,000 simulated years per second on one core (lifestyle strategy).
//   the frames that draw nothing (idle frame p99 < 0.3 ms) and a frame in which every label changes
//     (p99 < 8 ms), on the software renderer off screen.
//
// Usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N] [--idle-seconds S]
//                    [--floor PATH] [--bot-lives N]
#include "platform/scene/Button.h"
#include "platform/scene/Content.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Element.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SvgRasterizer.h"
#include "platform/services/Log.h"
#include "trading/TouZiListItem.h"
#include "trading/TradeRules.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace velto;
namespace fs = std::filesystem;

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

Stats Summarise(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
    s.max = v.back();
    return s;
}

double Median(const std::vector<double>& v) { return Summarise(v).median; }

// ---- The table

// What a figure's goal is: a ceiling, a floor to reach, or a ceiling on its ratio to the floor.
enum class Goal { Below, AtLeast, RatioAtMost };

// One line of the table: a figure, its goal, and the floor's figure where there is one.
struct Figure {
    std::string what;
    std::optional<double> value; // empty: could not be measured (the note says why)
    std::string unit;
    Goal kind = Goal::Below;
    double goal = 0;
    std::optional<double> floor;
    std::string note;
};

std::vector<Figure> gFigures;

void Add(Figure f) { gFigures.push_back(std::move(f)); }

bool Met(const Figure& f)
{
    if (!f.value)
        return false;
    switch (f.kind) {
    case Goal::Below: return *f.value < f.goal;
    case Goal::AtLeast: return *f.value >= f.goal;
    case Goal::RatioAtMost:
        // A floor of nothing (no CPU at all when idle) leaves nothing to add.
        if (!f.floor)
            return false;
        return *f.floor > 0 ? *f.value / *f.floor <= f.goal : *f.value <= 0;
    }
    return false;
}

std::string Number(double v, const std::string& unit)
{
    char text[48];
    if (std::fabs(v) >= 10000)
        std::snprintf(text, sizeof text, "%.0f %s", v, unit.c_str());
    else
        std::snprintf(text, sizeof text, "%.3g %s", v, unit.c_str());
    return text;
}

void PrintTable()
{
    std::printf("\n%-60s %14s %14s %8s   %-14s\n", "figure", "velto", "floor", "ratio", "goal");
    for (const Figure& f : gFigures) {
        std::string value = f.value ? Number(*f.value, f.unit) : "-";
        std::string floor = f.floor ? Number(*f.floor, f.unit) : "";
        char ratio[16] = "", goal[40];
        if (f.value && f.floor && *f.floor > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", *f.value / *f.floor);
        if (f.kind == Goal::RatioAtMost)
            std::snprintf(goal, sizeof goal, "<= %g x floor", f.goal);
        else
            std::snprintf(goal, sizeof goal, "%s %s", f.kind == Goal::AtLeast ? ">=" : "<", Number(f.goal, f.unit).c_str());
        std::printf("%-60s %14s %14s %8s   %-14s %s%s%s\n", f.what.c_str(), value.c_str(), floor.c_str(), ratio, goal,
            !f.value ? "NOT MEASURED" : Met(f) ? "ok" : "MISSED", f.note.empty() ? "" : "  ", f.note.c_str());
    }
}

// ---- In a child process: the game screen with the buy dialog open, off screen

// A game screen opened off screen at 1080 × 1920, with the buy dialog opened over it.
struct Opened {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Runtime> runtime;
    Slider* slider = nullptr;
    fs::path dataDir;
    ~Opened()
    {
        runtime.reset();
        backend.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
};

std::unique_ptr<Opened> Open(const std::string& screen)
{
    auto o = std::make_unique<Opened>();
    o->dataDir = fs::temp_directory_path() / ("velto-bench-" + std::to_string(getpid()));
    fs::create_directories(o->dataDir);
    Log::SetStderr(false);
    SdlBackend::Config config;
    config.offscreen = true;
    config.audio = false;
    o->backend = std::make_unique<SdlBackend>(config);
    Runtime::Options options;
    options.dataDir = o->dataDir;
    options.seed = 7;
    o->runtime = std::make_unique<Runtime>(*o->backend, options);
    o->runtime->StartScreen(screen);
    for (int i = 0; i < 30; ++i)
        o->runtime->Frame(Runtime::FRAME);
    return o;
}

// Opens the buy dialog as a player would: the panels of the year's start (its start text, its
// headlines) closed one after the other, then the first investment row the cash allows pressed.
bool OpenDialog(Opened& o)
{
    for (const char* panel : {"startInfoClose", "hangqingClose"}) {
        for (Button* close : ControlQuery::ButtonsBoundTo(o.runtime->GetScene(), [panel](const Call& call) { return call.Names(panel); }))
            close->Press();
        o.runtime->Frame(Runtime::FRAME);
    }
    auto rows = ControlQuery::ButtonsBoundTo(o.runtime->GetScene(), [](const Call& call) { return call.componentName == "TouZiListItem"; });
    for (Button* row : rows) {
        const auto* item = row->GetElement() ? row->GetElement()->GetComponent<TouZiListItem>() : nullptr;
        if (!item || !item->mStoreItem || TradeRules::CheckBuy(*item->mStoreItem) != BuyRefusal::None)
            continue;
        row->Press();
        o.runtime->Frame(Runtime::FRAME);
        auto sliders = ControlQuery::SlidersBoundTo(o.runtime->GetScene(), [](const Call& call) { return call.Names("OnValueChange"); });
        if (!sliders.empty()) {
            o.slider = sliders.front();
            // The dialog's opening motion played out: frames until one draws nothing (at most 2 s).
            for (int k = 0; k < 120; ++k) {
                const int before = o.backend->Redraws();
                o.runtime->Frame(Runtime::FRAME);
                if (o.backend->Redraws() == before)
                    break;
            }
            return true;
        }
    }
    return false;
}

// The slider's value in frame k of a drag, the floor's too.
float DragValue(int k) { return static_cast<float>((k * 37) % 101) / 100.0f; }

std::vector<Text*> AllLabels(Scene& scene)
{
    std::vector<Text*> labels;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (auto* t = e.GetComponent<Text>())
                labels.push_back(t);
        });
    return labels;
}

// The frames velto draws, one block of them (the parent runs blocks in turn with the floor's):
// frames that change nothing, frames in which every label changes, frames with the dialog open
// and its slider dragged (what changed drawn again), and the same dialog drawn whole. Prints
// "KIND MS" lines.
int FrameBlock(const std::string& screen, int frames)
{
    auto o = Open(screen);
    Runtime& runtime = *o->runtime;
    int redrawsBefore = o->backend->Redraws();
    for (int i = 0; i < frames; ++i) {
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        std::printf("idle %.4f\n", ThreadCpuMs() - t0);
    }
    std::printf("idle-redraws %d\n", o->backend->Redraws() - redrawsBefore);

    std::vector<Text*> labels = AllLabels(runtime.GetScene());
    std::vector<std::string> originals;
    for (auto* t : labels)
        originals.push_back(t->GetText());
    for (int i = 0; i < frames; ++i) {
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->SetText(originals[k] + std::to_string((i * 7 + k) % 1000));
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        std::printf("labels %.4f\n", ThreadCpuMs() - t0);
    }
    for (size_t k = 0; k < labels.size(); ++k)
        labels[k]->SetText(originals[k]);
    runtime.Frame(Runtime::FRAME);

    if (!OpenDialog(*o))
        return 1;
    for (int i = 0; i < frames; ++i) {
        o->slider->SetValue(DragValue(i));
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        std::printf("dialog %.4f\n", ThreadCpuMs() - t0);
    }
    // Drawn whole, the textures already made: the cost of a frame that redraws the canvas.
    SdlRenderer& renderer = o->backend->Renderer();
    for (int i = 0; i < frames; ++i) {
        o->slider->SetValue(DragValue(i));
        double t0 = ThreadCpuMs();
        renderer.Draw(runtime.GetScene(), Gui::Labels(), o->backend->OutputFit(), true, SceneDrawer::AT_REST);
        o->backend->PixelAt(0, 0); // what the renderer queued lands in the picture
        std::printf("whole %.4f\n", ThreadCpuMs() - t0);
    }
    return 0;
}

std::string Hex(Color c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// A picture's own size, as the game reads it (the SVG's size, the PNG's pixels).
std::pair<float, float> NaturalSize(const fs::path& file)
{
    if (file.extension() == ".svg") {
        SvgRasterizer svg;
        if (svg.Load(file))
            return {svg.NaturalWidth(), svg.NaturalHeight()};
        return {0, 0};
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s)
        return {0, 0};
    std::pair<float, float> size {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

// Writes down what the scene shows, for the floor to draw (bench/Floor.cpp describes the lines),
// in the order the game draws it; changing: the labels a drag of the slider changes.
void WriteScene(const Scene& scene, const std::vector<const Text*>& changing, std::ostream& file, int counts[3])
{
    const Letterbox box = Letterbox::Fit(static_cast<int>(CANVAS_WIDTH), static_cast<int>(CANVAS_HEIGHT));
    const PixelRect canvas = box.CanvasArea();
    std::function<void(const Element&)> walk = [&](const Element& e) {
        if (!e.ActiveSelf())
            return;
        PixelRect r = box.ToPixels(e.WorldRect());
        const bool onCanvas = r.Overlaps(canvas);
        if (auto* image = e.GetComponent<Image>(); image && onCanvas && image->GetColor().a > 0) {
            if (image->Sprite().empty()) {
                file << "box\t" << r.x << '\t' << r.y << '\t' << r.w << '\t' << r.h << '\t' << std::lround(image->Radius() * box.Scale()) << '\t'
                     << Hex(image->GetColor()) << '\t' << (image->Shadow() ? 1 : 0) << '\n';
                ++counts[1];
            } else if (fs::path sprite = Content::SpriteFile(image->Sprite()); !sprite.empty()) {
                if (image->PreserveAspect()) {
                    auto [w, h] = NaturalSize(sprite);
                    if (w > 0 && h > 0) {
                        float s = std::min(r.w / w, r.h / h);
                        PixelRect fitted {0, 0, std::max(1, static_cast<int>(std::lround(w * s))), std::max(1, static_cast<int>(std::lround(h * s)))};
                        fitted.x = r.x + (r.w - fitted.w) / 2;
                        fitted.y = r.y + (r.h - fitted.h) / 2;
                        r = fitted;
                    }
                }
                // Rasterised at a fraction of its size where the game does so (then scaled up).
                const float scale = sprite.extension() == ".svg" ? std::clamp(image->RenderScale(), 0.0f, 1.0f) : 1.0f;
                const int rw = scale < 1 ? std::max(1, static_cast<int>(std::lround(r.w * scale))) : r.w;
                const int rh = scale < 1 ? std::max(1, static_cast<int>(std::lround(r.h * scale))) : r.h;
                file << "picture\t" << r.x << '\t' << r.y << '\t' << r.w << '\t' << r.h << '\t' << rw << '\t' << rh << '\t' << sprite.string() << '\n';
                ++counts[2];
            }
        }
        if (auto* slider = e.GetComponent<Slider>(); slider && onCanvas) {
            file << "slider\t" << r.x << '\t' << r.y << '\t' << r.w << '\t' << r.h << '\t' << slider->Value() << '\t' << Hex(slider->TrackColor()) << '\t'
                 << Hex(slider->FillColor()) << '\t' << Hex(slider->HandleColor()) << '\n';
            counts[1] += 3;
        }
        if (auto* text = e.GetComponent<Text>(); text && !text->GetText().empty()) {
            const TextRenderer::Style style = SceneDrawer::LabelStyle(*text, box.Scale());
            const char align = text->Align() == TextAlign::Left ? 'L' : text->Align() == TextAlign::Right ? 'R' : 'C';
            const char valign = text->VAlign() == TextVAlign::Top ? 'T' : text->VAlign() == TextVAlign::Bottom ? 'B' : 'M';
            const bool changes = std::find(changing.begin(), changing.end(), text) != changing.end();
            file << "label\t" << r.x << '\t' << r.y << '\t' << r.w << '\t' << r.h << '\t' << style.pixelSize << '\t' << (text->Bold() ? 1 : 0) << '\t'
                 << Hex(text->GetColor()) << '\t' << align << '\t' << valign << '\t' << (text->SingleLine() ? 1 : 0) << '\t' << (changes ? 1 : 0) << '\t'
                 << Escaped(text->GetText()) << '\n';
            ++counts[0];
        }
        for (const auto& child : e.Children())
            walk(*child);
    };
    for (size_t i = 0; i < scene.RootCount(); ++i)
        walk(*scene.GetRoot(i));
}

// Writes down two scenes for the floor: the screen's first frame (startOut), and the screen with
// the buy dialog open (dialogOut) with the areas the game draws again in each frame of a drag of
// its slider.
int DescribeScene(const std::string& screen, const fs::path& startOut, const fs::path& dialogOut, int frames)
{
    auto o = Open(screen);
    int counts[3] = {0, 0, 0}; // labels, boxes, pictures
    {
        std::ofstream file(startOut);
        WriteScene(o->runtime->GetScene(), {}, file, counts);
        if (!file.good())
            return 1;
    }
    std::printf("first frame: labels %d boxes %d pictures %d\n", counts[0], counts[1], counts[2]);
    if (!OpenDialog(*o))
        return 1;
    Scene& scene = o->runtime->GetScene();

    // The labels the drag changes (the count, the cost).
    std::vector<Text*> labels = AllLabels(scene);
    std::vector<std::string> before;
    for (auto* t : labels)
        before.push_back(t->GetText());
    o->slider->SetValue(DragValue(1));
    o->runtime->Frame(Runtime::FRAME);
    std::vector<const Text*> changing;
    for (size_t k = 0; k < labels.size(); ++k)
        if (labels[k]->GetText() != before[k])
            changing.push_back(labels[k]);
    o->slider->SetValue(DragValue(0));
    o->runtime->Frame(Runtime::FRAME);

    std::ofstream file(dialogOut);
    counts[0] = counts[1] = counts[2] = 0;
    WriteScene(scene, changing, file, counts);
    for (int k = 0; k < frames; ++k) {
        o->slider->SetValue(DragValue(k));
        o->runtime->Frame(Runtime::FRAME);
        for (const PixelRect& a : o->backend->Renderer().LastDrawn())
            file << "area\t" << k << '\t' << a.x << '\t' << a.y << '\t' << a.w << '\t' << a.h << '\n';
    }
    std::printf("buy dialog open: labels %d boxes %d pictures %d\n", counts[0], counts[1], counts[2]);
    return file.good() ? 0 : 1;
}

// ---- Whole processes

struct Child {
    pid_t pid = -1;
    int err = -1; // its stderr
    std::chrono::steady_clock::time_point started;
};

Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, bool captureOut = false, int* outFd = nullptr)
{
    std::vector<char*> argv;
    std::vector<std::string> a = args;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& x : extraEnv)
            replaced |= std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Child child;
    int errPipe[2], outPipe[2] = {-1, -1};
    if (pipe(errPipe) != 0 || (captureOut && pipe(outPipe) != 0))
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (captureOut)
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    if (captureOut)
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    child.started = std::chrono::steady_clock::now();
    int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(errPipe[1]);
    if (captureOut)
        close(outPipe[1]);
    if (rc != 0) {
        child.pid = -1;
        close(errPipe[0]);
        return child;
    }
    child.err = errPipe[0];
    if (outFd)
        *outFd = outPipe[0];
    return child;
}

// Reads more of the child's stderr into err, for up to timeout seconds; false at its end.
bool ReadMore(const Child& child, std::string& err, double timeoutSeconds)
{
    pollfd p {child.err, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutSeconds * 1000)) <= 0)
        return true;
    char buffer[4096];
    ssize_t n = read(child.err, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    err.append(buffer, static_cast<size_t>(n));
    return true;
}

// The ms from the child's exec to the moment it wrote "WHAT at NS ns" on stderr, read until it
// does (or timeout); -1 when it never does.
double WaitFor(const Child& child, std::string& err, const char* what, double timeoutSeconds = 20)
{
    const std::string marker = std::string(what) + " at ";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto at = err.find(marker); at != std::string::npos && err.find('\n', at) != std::string::npos) {
            long long ns = 0;
            std::sscanf(err.c_str() + at + marker.size(), "%lld", &ns);
            auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(child.started.time_since_epoch()).count();
            return (ns - startNs) / 1e6;
        }
        if (!ReadMore(child, err, 0.1))
            break;
    }
    return -1;
}

// CPU time (user + system) the process has used so far, in ms.
double ProcessCpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Ended {
    double peakMb = -1;
    double wallMs = -1; // exec to its end
    int status = -1;
};

// Waits for the child to end (asking it to first, as the window system would, unless it ends by
// itself); its peak RSS and how long it ran.
Ended Stop(Child& child, bool ask = true)
{
    Ended e;
    if (child.pid <= 0)
        return e;
    if (ask)
        kill(child.pid, SIGTERM);
    rusage usage {};
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ask ? 2 : 60);
    for (;;) {
        pid_t done = wait4(child.pid, &status, WNOHANG, &usage);
        if (done == child.pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            wait4(child.pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(ask ? 20000 : 200));
    }
    e.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - child.started).count();
    close(child.err);
    child.pid = -1;
    e.peakMb = usage.ru_maxrss / 1024.0;
    e.status = status;
    return e;
}

// Runs a process to its end and returns what it printed on stdout.
std::string OutputOf(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    int outFd = -1;
    Child child = Spawn(args, env, true, &outFd);
    std::string out;
    char buffer[4096];
    for (ssize_t n; outFd >= 0 && (n = read(outFd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    if (outFd >= 0)
        close(outFd);
    Stop(child, false);
    return out;
}

// What one run of a start-up measured.
struct Run {
    double ms = -1;      // exec to what was waited for
    double peakMb = -1;
    double idlePercent = -1;
    int framesDrawn = -1; // over the idle seconds
    std::string problem;
    std::string renderer; // the floor's word for SDL's renderer, when it says it
};

// One start of a command: the time from exec to the line waited for ("first frame presented",
// "main reached"), or to its end when untilEnd; with idleSeconds, its CPU and the frames it drew
// over that long once it has settled.
Run StartOnce(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* what, bool untilEnd, double idleSeconds)
{
    Run r;
    Child child = Spawn(args, env);
    if (child.pid < 0) {
        r.problem = "cannot start " + args[0];
        return r;
    }
    std::string err;
    if (untilEnd) {
        while (ReadMore(child, err, 1)) {
        }
        Ended e = Stop(child, false);
        r.ms = e.wallMs;
        r.peakMb = e.peakMb;
        if (!WIFEXITED(e.status) || WEXITSTATUS(e.status) != 0)
            r.problem = "it failed: " + err.substr(0, 300);
        return r;
    }
    r.ms = WaitFor(child, err, what);
    if (r.ms < 0) {
        Stop(child);
        r.problem = std::string("no '") + what + "': " + err.substr(0, 300);
        return r;
    }
    if (idleSeconds > 0) {
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < settle)
            ReadMore(child, err, 0.05);
        const size_t seen = err.size();
        double cpu0 = ProcessCpuMs(child.pid);
        auto t0 = std::chrono::steady_clock::now();
        const auto until = t0 + std::chrono::duration<double>(idleSeconds);
        while (std::chrono::steady_clock::now() < until)
            ReadMore(child, err, 0.05);
        double cpu1 = ProcessCpuMs(child.pid);
        double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        r.idlePercent = 100.0 * (cpu1 - cpu0) / wall;
        r.framesDrawn = 0;
        for (size_t at = err.find("frame drawn at ", seen); at != std::string::npos; at = err.find("frame drawn at ", at + 1))
            ++r.framesDrawn;
    }
    if (auto at = err.find("renderer "); at != std::string::npos)
        r.renderer = err.substr(at + 9, err.find('\n', at) - at - 9);
    r.peakMb = Stop(child).peakMb;
    return r;
}

// A command measured beside its floor: runs in turn, velto and floor, A B B A …, after one run of
// each that only brings the files into the page cache. Medians of each side.
struct Pair {
    std::vector<Run> velto, floor;
    std::string problem;
    static std::optional<double> Median(const std::vector<Run>& runs, double Run::*field)
    {
        std::vector<double> v;
        for (const Run& r : runs)
            if (r.*field >= 0)
                v.push_back(r.*field);
        if (v.empty())
            return std::nullopt;
        return ::Median(v);
    }
    std::optional<double> V(double Run::*field) const { return problem.empty() ? Median(velto, field) : std::nullopt; }
    std::optional<double> F(double Run::*field) const { return Median(floor, field); }
    std::string Renderer() const { return floor.empty() ? "" : floor.back().renderer; }
};

Pair Interleaved(const std::function<Run()>& a, const std::function<Run()>& b, int runs)
{
    Pair p;
    a();
    b();
    for (int k = 0; k < runs; ++k) {
        const bool veltoFirst = k % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool velto = (side == 0) == veltoFirst;
            Run r = velto ? a() : b();
            if (!r.problem.empty() && p.problem.empty())
                p.problem = (velto ? "velto: " : "floor: ") + r.problem;
            (velto ? p.velto : p.floor).push_back(std::move(r));
        }
    }
    return p;
}

uintmax_t FolderBytes(const fs::path& dir)
{
    uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

void Sizes(const std::string& content, const std::string& floor)
{
    double binary = static_cast<double>(fs::file_size(VELTO_BINARY)) / 1e6;
    double contentMb = static_cast<double>(FolderBytes(content)) / 1e6;
    double floorBinary = fs::exists(floor) ? static_cast<double>(fs::file_size(floor)) / 1e6 : 0;
    std::printf("installed size: velto %.2f MB, content %.2f MB (the fonts included)\n", binary, contentMb);
    Add({"installed size: binary and content", binary + contentMb, "MB", Goal::Below, 20});
    Add({"installed size: binary alone", binary, "MB", Goal::Below, 10, floorBinary > 0 ? std::optional<double>(floorBinary) : std::nullopt});
}

void BotSpeed(int lives)
{
    // The median of seven runs: on a shared machine (a virtual one here) one run of the same
    // binary may take half as long again as the next, so a few slow ones must not decide it.
    std::vector<double> speeds;
    std::string first;
    for (int k = 0; k < 7; ++k) {
        const std::string out = OutputOf({VELTO_BINARY, "bot", "--lives", std::to_string(lives), "--seed", "1", "--strategy", "lifestyle"});
        if (first.empty())
            first = out.substr(0, out.find('\n', out.find('\n') + 1));
        if (auto at = out.find(" s: "); at != std::string::npos) {
            std::string digits;
            for (size_t i = at + 4; i < out.size() && (std::isdigit(static_cast<unsigned char>(out[i])) || out[i] == ','); ++i)
                if (out[i] != ',')
                    digits += out[i];
            if (!digits.empty())
                speeds.push_back(std::stod(digits));
        }
    }
    std::printf("velto bot --lives %d --strategy lifestyle (median of 7): %s\n", lives, first.c_str());
    Add({"balance bot, lifestyle strategy, one core", speeds.empty() ? std::nullopt : std::optional<double>(Median(speeds)), "years/s", Goal::AtLeast,
        1'500'000, std::nullopt, "median of 7 runs"});
}

// The frames of velto (blocks in a child process) and of the floor, in turn.
void Frames(const std::string& screen, const std::string& content, const std::vector<std::string>& floorBase, int frames)
{
    std::map<std::string, std::vector<double>> velto, floor;
    int idleRedraws = 0;
    bool ok = true;
    constexpr int BLOCKS = 4;
    const int perBlock = std::max(10, frames / BLOCKS);
    auto veltoBlock = [&] {
        const std::string out = OutputOf({"/proc/self/exe", "--frame-block", screen, "--content", content, "--frames", std::to_string(perBlock)});
        std::istringstream lines(out);
        std::string kind;
        double ms = 0;
        bool any = false;
        while (lines >> kind >> ms) {
            if (kind == "idle-redraws")
                idleRedraws += static_cast<int>(ms);
            else
                velto[kind].push_back(ms);
            any = true;
        }
        ok = ok && any && !velto["dialog"].empty();
    };
    auto floorBlock = [&] {
        for (const bool changed : {false, true}) {
            auto args = floorBase;
            args.insert(args.end(), {"--offscreen", "--frames", std::to_string(perBlock)});
            if (changed)
                args.push_back("--changed");
            const std::string out = OutputOf(args);
            std::istringstream lines(out);
            for (std::string word; lines >> word;)
                if (word == "frame" && lines >> word)
                    floor[changed ? "dialog" : "whole"].push_back(std::stod(word));
        }
    };
    for (int k = 0; k < BLOCKS; ++k) {
        if (k % 2 == 0) {
            veltoBlock();
            floorBlock();
        } else {
            floorBlock();
            veltoBlock();
        }
    }
    auto value = [&](const char* kind, bool p99) -> std::optional<double> {
        if (!ok || velto[kind].empty())
            return std::nullopt;
        Stats s = Summarise(velto[kind]);
        return p99 ? s.p99 : s.median;
    };
    auto floorValue = [&](const char* kind, bool p99) -> std::optional<double> {
        if (floor[kind].empty())
            return std::nullopt;
        Stats s = Summarise(floor[kind]);
        return p99 ? s.p99 : s.median;
    };
    std::printf("frames, software renderer off screen at 1080 x 1920, %d blocks of %d of each, velto's and the floor's in turn\n", BLOCKS, perBlock);
    Add({"whole canvas drawn, textures cached, dialog open (median)", value("whole", false), "ms", Goal::RatioAtMost, 1.5, floorValue("whole", false)});
    Add({"frame with the dialog open, slider dragged (median)", value("dialog", false), "ms", Goal::Below, 4, floorValue("dialog", false),
        "the floor draws the same areas again"});
    Add({"frame with the dialog open, slider dragged (p99)", value("dialog", true), "ms", Goal::Below, 8, floorValue("dialog", true)});
    Add({"idle frame p99 (off screen)", value("idle", true), "ms", Goal::Below, 0.3, std::nullopt,
        idleRedraws == 0 ? "" : "it drew " + std::to_string(idleRedraws) + " frames"});
    Add({"every label changing p99 (off screen)", value("labels", true), "ms", Goal::Below, 8});
}

} // namespace

int main(int argc, char** argv)
{
    // The children: what the screen shows with the dialog open, for the floor; one block of
    // velto's frames. Children, so that the processes measured next are started from a small
    // process (a child's peak memory counts that of the process it was started from), and so
    // that velto's frames and the floor's can be measured in turn.
    if (argc >= 2 && (std::string(argv[1]) == "--describe-scene" || std::string(argv[1]) == "--frame-block")) {
        std::string screen = argc > 2 ? argv[2] : "Main", content, out, startOut;
        int frames = 60;
        for (int i = 3; i + 1 < argc; i += 2) {
            std::string a = argv[i];
            if (a == "--content")
                content = argv[i + 1];
            else if (a == "--out")
                out = argv[i + 1];
            else if (a == "--out-start")
                startOut = argv[i + 1];
            else if (a == "--frames")
                frames = std::max(1, std::atoi(argv[i + 1]));
        }
        if (!content.empty())
            Content::SetDir(content);
        try {
            return std::string(argv[1]) == "--describe-scene" ? DescribeScene(screen, startOut, out, frames) : FrameBlock(screen, frames);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velto_bench: %s\n", e.what());
            return 2;
        }
    }

    std::string screen = "Main";
    std::string content = Content::Dir().string();
    std::string floor = (fs::path(VELTO_BINARY).parent_path() / "velto-floor").string();
    int frames = 600, runs = 10, botLives = 100000;
    double idleSeconds = 10;
    std::string only; // empty: every part

    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--screen")
            screen = argv[i + 1];
        else if (a == "--content")
            content = argv[i + 1];
        else if (a == "--frames")
            frames = std::max(40, std::atoi(argv[i + 1]));
        else if (a == "--runs")
            runs = std::max(2, std::atoi(argv[i + 1]));
        else if (a == "--idle-seconds")
            idleSeconds = std::max(1.0, std::atof(argv[i + 1]));
        else if (a == "--floor")
            floor = argv[i + 1];
        else if (a == "--bot-lives")
            botLives = std::max(100, std::atoi(argv[i + 1]));
        else if (a == "--only")
            only = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N] [--idle-seconds S] "
                                 "[--floor PATH] [--bot-lives N] [--only starts|window|idle|frames|bot]\n");
            return 2;
        }
    }
    auto part = [&](const char* name) { return only.empty() || only == name; };
    Content::SetDir(content);
    const GlyphCache::Fonts fonts = GlyphCache::FindFonts();
    const auto dataDir = fs::temp_directory_path() / ("velto-bench-run-" + std::to_string(getpid()));
    fs::create_directories(dataDir);
    const std::string sceneFile = (dataDir / "dialog.txt").string(), startFile = (dataDir / "start.txt").string();
    const std::string described = OutputOf(
        {"/proc/self/exe", "--describe-scene", screen, "--content", content, "--out", sceneFile, "--out-start", startFile, "--frames", "60"});
    if (described.find("buy dialog open: ") == std::string::npos) {
        std::fprintf(stderr, "velto_bench: the screen %s could not be written down with a dialog open\n", screen.c_str());
        return 2;
    }
    std::printf("the floor: velto-floor draws what %s shows (its starts: the first frame; its frames: with the buy dialog open)\n%s", screen.c_str(),
        described.c_str());
    // The floor's starts draw what velto's first frame shows; its frames, the dialog.
    const std::vector<std::string> floorBase {floor, "--scene", startFile, "--font", fonts.regular.string(), "--bold-font", fonts.bold.string()};
    const std::vector<std::string> floorFrames {floor, "--scene", sceneFile, "--font", fonts.regular.string(), "--bold-font", fonts.bold.string()};
    const std::vector<std::string> env {"VELTO_REPORT_FIRST_FRAME=1", "VELTO_CONTENT=" + content, "SDL_AUDIODRIVER=dummy"};
    auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    auto veltoArgs = [&](std::initializer_list<std::string> more) {
        // One data folder for every run: a start on a player's machine after the first (the runs
        // before the measured ones made its settings file).
        std::vector<std::string> args {VELTO_BINARY, "--start-screen", screen, "--data-dir", (dataDir / "profile").string(), "--seed", "7"};
        args.insert(args.end(), more);
        return args;
    };
    const std::string shot = (dataDir / "shot.png").string(), floorShot = (dataDir / "floor.png").string();

    // Exec to main: velto against a program that links only SDL2, SDL_ttf and SDL_image.
    if (part("starts")) {
        Pair p = Interleaved([&] { return StartOnce(veltoArgs({"--screenshot", shot}), env, "main reached", false, 0); },
            [&] { return StartOnce(with(floorBase, {"--exit-at-main"}), env, "main reached", false, 0); }, runs);
        Add({"exec to main (median)", p.V(&Run::ms), "ms", Goal::RatioAtMost, 1.3, p.F(&Run::ms), p.problem.empty() ? "floor: SDL2, SDL_ttf, SDL_image only" : p.problem});
    }
    // Off screen: velto --screenshot to its first frame, and the whole process with its PNG.
    if (part("starts")) {
        Pair p = Interleaved([&] { return StartOnce(veltoArgs({"--screenshot", shot}), env, "first frame presented", false, 0); },
            [&] { return StartOnce(with(floorBase, {"--offscreen"}), env, "first frame presented", false, 0); }, runs);
        Add({"exec to first frame, off screen (median)", p.V(&Run::ms), "ms", Goal::RatioAtMost, 1.1, p.F(&Run::ms), p.problem});
        Add({"exec to first frame, off screen, absolute (median)", p.V(&Run::ms), "ms", Goal::Below, 100, p.F(&Run::ms), p.problem});
        Pair whole = Interleaved([&] { return StartOnce(veltoArgs({"--screenshot", shot}), env, "", true, 0); },
            [&] { return StartOnce(with(floorBase, {"--offscreen", "--screenshot", floorShot}), env, "", true, 0); }, runs);
        Add({"velto --screenshot, the whole process (median)", whole.V(&Run::ms), "ms", Goal::RatioAtMost, 1.1, whole.F(&Run::ms),
            whole.problem.empty() ? "both write the PNG at zlib level 1, unfiltered" : whole.problem});
        Add({"peak memory, off screen", whole.V(&Run::peakMb), "MB", Goal::Below, 40, whole.F(&Run::peakMb), whole.problem});
    }

    // In a window, on the software renderer and on the default one.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (bool software : {true, false}) {
        if (!part("window") && !part("idle"))
            break;
        const std::string kind = software ? "software renderer" : "default renderer";
        if (!display) {
            Add({"exec to first frame, window, " + kind, std::nullopt, "ms", Goal::Below, software ? 250.0 : 300.0, std::nullopt,
                "no display: run under xvfb-run, as scripts/bench does"});
            continue;
        }
        std::vector<std::string> windowEnv = env;
        if (software)
            windowEnv.push_back("VELTO_RENDERER=software");
        auto floorArgs = with(floorBase, {"--stay"});
        if (software)
            floorArgs.push_back("--software");
        if (part("window")) {
            Pair p = Interleaved([&] { return StartOnce(veltoArgs({}), windowEnv, "first frame presented", false, 0); },
                [&] { return StartOnce(floorArgs, env, "first frame presented", false, 0); }, runs);
            const std::string note = p.problem.empty() && !p.Renderer().empty() ? "SDL's " + p.Renderer() + " renderer" : p.problem;
            if (software)
                Add({"exec to first frame, window, software renderer (median)", p.V(&Run::ms), "ms", Goal::RatioAtMost, 1.1, p.F(&Run::ms), note});
            Add({"first frame, window, " + kind + ", absolute (median)", p.V(&Run::ms), "ms", Goal::Below, software ? 250.0 : 300.0, p.F(&Run::ms),
                note});
            Add({"peak memory, window, " + kind, p.V(&Run::peakMb), "MB", software ? Goal::RatioAtMost : Goal::Below, software ? 1.3 : 160.0,
                p.F(&Run::peakMb), note});
        }
        if (!part("idle"))
            continue;

        // The idle cost, over idleSeconds once settled: two runs of each, in turn.
        std::vector<std::string> idleEnv = windowEnv;
        idleEnv.push_back("VELTO_REPORT_FRAMES=1");
        Pair idle = Interleaved([&] { return StartOnce(veltoArgs({}), idleEnv, "first frame presented", false, idleSeconds); },
            [&] { return StartOnce(floorArgs, env, "first frame presented", false, idleSeconds); }, 2);
        char over[64];
        std::snprintf(over, sizeof over, "over %.0f s, on the game screen", idleSeconds);
        Add({"idle CPU in the window, " + kind, idle.V(&Run::idlePercent), "%", Goal::RatioAtMost, 1.0, idle.F(&Run::idlePercent),
            idle.problem.empty() ? over : idle.problem});
        if (software) {
            std::optional<double> drawn;
            for (const Run& r : idle.velto)
                if (r.framesDrawn >= 0)
                    drawn = std::max(drawn.value_or(0), static_cast<double>(r.framesDrawn));
            Add({"frames drawn in the window while idle (the most of 2 runs)", drawn, "frames", Goal::Below, 1, std::nullopt, over});
        }
    }

    if (part("frames"))
        Frames(screen, content, floorFrames, frames);
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    if (only.empty())
        Sizes(content, floor);
    if (part("bot"))
        BotSpeed(botLives);

    std::printf("\nratio = velto / floor, each the median of runs in turn (A B B A ...); %d runs of each start\n", runs);
    PrintTable();
    int missed = 0;
    for (const Figure& f : gFigures)
        missed += Met(f) ? 0 : 1;
    std::printf(missed ? "\n%d goal(s) missed or not measured\n" : "\nall goals met\n", missed);
    return missed ? 1 : 0;
}
