// velto_bench: the figures of the path a player takes, each against its goal and, where a bare
// program can do the same work, beside the floor: velto-floor (bench/Floor.cpp), a bare SDL2
// program that draws as many labels, boxes and pictures at 1080 × 1920 as the game screen shows
// with a dialog open, measured in the same run. scripts/bench builds both (Release) and runs this
// under Xvfb, so that the window figures are measured in a real window.
//
// The goals, and why:
//   exec to first frame in a window < 250 ms: a tap on the icon should feel answered at once; a
//     quarter second is about where a wait starts to be noticed, and a phone's slower cores and
//     storage need the margin. On the default renderer < 300 ms: under Xvfb that is Mesa's
//     software OpenGL, whose own start (the floor's figure, about 210 ms) leaves the game the same
//     share of the time as on the software renderer.
//   exec to first frame off screen < 100 ms: the same start without a window system, which every
//     test and screenshot pays; a tenth of a second keeps a suite of hundreds of runs quick (the
//     floor, which decodes its pictures at full size, takes longer).
//   frame with a dialog open (the slider dragged, so its count changes every frame), median < 4 ms
//     and p99 < 8 ms: a 60 Hz frame has 16.7 ms; half of it at worst leaves room for a phone CPU
//     several times slower than this machine's core.
//   idle CPU in the window < 2 % of a core: an idle game must not drain a phone's battery. Waking
//     60 times a second for input alone costs about 0.5 % (the floor); the game's frame hooks may
//     add a little on top, not turn the idle screen into work.
//   peak memory < 40 MB off screen and < 80 MB in a window on the software renderer: well inside
//     what a phone gives a small game before it is killed in the background. On the default
//     renderer < 160 MB: under Xvfb that is Mesa's software OpenGL, whose own share (about 125 MB,
//     see the floor) is the driver's, not the game's.
//   installed size (binary and content, the fonts included) < 20 MB: a small download; the
//     stores warn far above that. The binary alone < 10 MB.
//   balance bot > 200,000 simulated years per second on one core: 100,000 lives in under a minute.
//   the frames that draw nothing (idle frame p99 < 0.3 ms) and a frame in which every label changes
//     (p99 < 8 ms), on the software renderer off screen, as before.
//
// Usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N] [--idle-seconds S]
//                    [--floor PATH] [--bot-lives N]
#include "platform/scene/Content.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Button.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Log.h"
#include "support/SdlEvents.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

// One line of the table: a figure, its goal, and the floor's figure where there is one.
struct Figure {
    std::string what;
    std::optional<double> value; // empty: could not be measured (the note says why)
    std::string unit;
    double goal = 0;
    bool atLeast = false; // the goal is a floor to reach rather than a ceiling to stay under
    std::optional<double> floor;
    std::string note;
};

std::vector<Figure> gFigures;

void Add(Figure f) { gFigures.push_back(std::move(f)); }

bool Met(const Figure& f) { return f.value && (f.atLeast ? *f.value >= f.goal : *f.value < f.goal); }

void PrintTable()
{
    std::printf("\n%-52s %12s   %-14s %12s %8s\n", "figure", "velto", "goal", "floor", "ratio");
    for (const Figure& f : gFigures) {
        char value[32] = "-", goal[32], floor[32] = "", ratio[16] = "";
        if (f.value)
            std::snprintf(value, sizeof value, "%.3f %s", *f.value, f.unit.c_str());
        std::snprintf(goal, sizeof goal, "%s %g %s", f.atLeast ? ">" : "<", f.goal, f.unit.c_str());
        if (f.floor) {
            std::snprintf(floor, sizeof floor, "%.3f %s", *f.floor, f.unit.c_str());
            if (f.value && *f.floor > 0)
                std::snprintf(ratio, sizeof ratio, "%.2fx", *f.value / *f.floor);
        }
        std::printf("%-52s %12s   %-14s %12s %8s  %s%s%s\n", f.what.c_str(), value, goal, floor, ratio, !f.value ? "NOT MEASURED" : Met(f) ? "ok" : "MISSED",
            f.note.empty() ? "" : "  ", f.note.c_str());
    }
}

// ---- In the process: frames of the game screen on the software renderer, off screen

// What the game screen shows, counted as a bare program would have to draw it.
struct SceneCounts {
    int labels = 0, boxes = 0;
    std::vector<std::string> pictureFiles;
};

SceneCounts CountVisible(Scene& scene, const fs::path& content)
{
    SceneCounts c;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (!e.ActiveInHierarchy())
                return;
            if (auto* t = e.GetComponent<Text>(); t && !t->GetText().empty())
                ++c.labels;
            if (auto* image = e.GetComponent<Image>()) {
                if (image->Sprite().empty()) {
                    ++c.boxes;
                    return;
                }
                for (const char* ext : {".svg", ".png"}) {
                    fs::path file = content / (image->Sprite() + ext);
                    if (fs::exists(file)) {
                        c.pictureFiles.push_back(file.string());
                        return;
                    }
                }
                ++c.boxes; // a sprite without a file draws as a plain box
            }
        });
    return c;
}

struct InProcessResult {
    SceneCounts dialogScene;
    bool ok = false;
};

InProcessResult InProcess(const std::string& screen, const fs::path& content, int frames)
{
    InProcessResult result;
    auto dataDir = fs::temp_directory_path() / ("velto-bench-" + std::to_string(getpid()));
    fs::create_directories(dataDir);
    Log::SetStderr(false);
    SdlBackend::Config config;
    config.offscreen = true;
    config.audio = false;
    SdlBackend backend(config);
    Runtime::Options options;
    options.dataDir = dataDir;
    options.seed = 7;
    Runtime runtime(backend, options);
    runtime.StartScreen(screen);
    for (int i = 0; i < 30; ++i)
        runtime.Frame(Runtime::FRAME);

    // Nothing changes: the frame runs the game's hooks and draws nothing.
    int redrawsBefore = backend.Redraws();
    std::vector<double> idle;
    for (int i = 0; i < frames; ++i) {
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        idle.push_back(ThreadCpuMs() - t0);
    }
    int idleRedraws = backend.Redraws() - redrawsBefore;

    // Every label changes every frame: the renderer draws again where the labels were and are.
    std::vector<Text*> labels;
    for (size_t i = 0; i < runtime.GetScene().RootCount(); ++i)
        runtime.GetScene().GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (auto* t = e.GetComponent<Text>())
                labels.push_back(t);
        });
    std::vector<std::string> originals;
    for (auto* t : labels)
        originals.push_back(t->GetText());
    std::vector<double> full;
    for (int i = 0; i < frames; ++i) {
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->SetText(originals[k] + std::to_string((i * 7 + k) % 1000));
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        full.push_back(ThreadCpuMs() - t0);
    }
    for (size_t k = 0; k < labels.size(); ++k)
        labels[k]->SetText(originals[k]);
    runtime.Frame(Runtime::FRAME);

    // A dialog open over the screen: the first investment row pressed opens the buy dialog, whose
    // slider the player then drags, so its count changes in every frame.
    auto rows = ControlQuery::ButtonsBoundTo(runtime.GetScene(), [](const Call& call) { return call.componentName == "TouZiListItem"; });
    std::vector<double> dialog;
    for (Button* row : rows) {
        row->Press();
        runtime.Frame(Runtime::FRAME);
        auto sliders = ControlQuery::SlidersBoundTo(runtime.GetScene(), [](const Call& call) { return call.Names("OnValueChange"); });
        if (sliders.empty())
            continue; // that row was refused (not enough cash for it); the next one
        result.dialogScene = CountVisible(runtime.GetScene(), content);
        for (int i = 0; i < frames; ++i) {
            sliders.front()->SetValue(static_cast<float>((i * 37) % 101) / 100.0f);
            double t0 = ThreadCpuMs();
            runtime.Frame(Runtime::FRAME);
            dialog.push_back(ThreadCpuMs() - t0);
        }
        break;
    }

    Stats i = Summarise(idle), f = Summarise(full), d = Summarise(dialog);
    std::printf("screen %s, software renderer off screen at 1080 x 1920, %d frames each:\n", screen.c_str(), frames);
    std::printf("  idle frame: median %.3f ms, p99 %.3f ms; frames redrawn %d of %d\n", i.median, i.p99, idleRedraws, frames);
    std::printf("  every label (%zu) changing: median %.3f ms, p99 %.3f ms\n", labels.size(), f.median, f.p99);
    if (dialog.empty()) {
        std::printf("  no investment row opened a dialog\n");
    } else {
        std::printf("  buy dialog open, slider dragged: median %.3f ms, p99 %.3f ms, max %.3f ms; the screen shows %d labels, %d boxes, %zu pictures\n",
            d.median, d.p99, d.max, result.dialogScene.labels, result.dialogScene.boxes, result.dialogScene.pictureFiles.size());
    }
    Add({"idle frame p99 (off screen)", i.p99, "ms", 0.3, false, std::nullopt, idleRedraws == 0 ? "" : "it drew"});
    Add({"every label changing p99 (off screen)", f.p99, "ms", 8});
    result.ok = !dialog.empty();
    Add({"frame with a dialog open, median (off screen)", dialog.empty() ? std::nullopt : std::optional<double>(d.median), "ms", 4});
    Add({"frame with a dialog open, p99 (off screen)", dialog.empty() ? std::nullopt : std::optional<double>(d.p99), "ms", 8});
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    return result;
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

// Reads the child's stderr until it says it presented its first frame; ms since exec, or -1.
double WaitFirstFrame(const Child& child, std::string& err, double timeoutSeconds = 20)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p {child.err, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        ssize_t n = read(child.err, buffer, sizeof buffer);
        if (n <= 0)
            break;
        err.append(buffer, static_cast<size_t>(n));
        if (auto at = err.find("first frame presented at "); at != std::string::npos && err.find('\n', at) != std::string::npos) {
            long long ns = 0;
            std::sscanf(err.c_str() + at + 25, "%lld", &ns);
            auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(child.started.time_since_epoch()).count();
            return (ns - startNs) / 1e6;
        }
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

// Ends the child (asking first, as the window system would) and returns its peak RSS in MB.
double Stop(Child& child)
{
    if (child.pid <= 0)
        return -1;
    kill(child.pid, SIGTERM);
    int status = 0;
    rusage usage {};
    for (int i = 0; i < 50; ++i) {
        pid_t done = wait4(child.pid, &status, WNOHANG, &usage);
        if (done == child.pid)
            break;
        if (i == 49) {
            kill(child.pid, SIGKILL);
            wait4(child.pid, &status, 0, &usage);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    close(child.err);
    child.pid = -1;
    return usage.ru_maxrss / 1024.0;
}

// Runs a process to its end and returns what it printed on stdout.
std::string OutputOf(const std::vector<std::string>& args)
{
    int outFd = -1;
    Child child = Spawn(args, {}, true, &outFd);
    std::string out;
    char buffer[4096];
    for (ssize_t n; outFd >= 0 && (n = read(outFd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    if (outFd >= 0)
        close(outFd);
    Stop(child);
    return out;
}

struct Start {
    std::optional<double> firstFrameMs; // median over the runs
    std::optional<double> peakMb;
    std::optional<double> idlePercent;
    std::string problem;
    std::string renderer; // the floor's word for SDL's renderer, when it says it
};

// Starts the command `runs` times to its first frame; on the last run, with idleSeconds, measures
// its CPU over that long once it has settled.
Start Measure(const std::vector<std::string>& args, const std::vector<std::string>& env, int runs, double idleSeconds)
{
    Start s;
    std::vector<double> firsts;
    double peak = 0;
    for (int r = 0; r <= runs; ++r) {
        Child child = Spawn(args, env);
        if (child.pid < 0) {
            s.problem = "cannot start " + args[0];
            return s;
        }
        std::string err;
        double first = WaitFirstFrame(child, err);
        if (first < 0) {
            Stop(child);
            s.problem = "no first frame: " + err.substr(0, 300);
            return s;
        }
        if (r > 0) // the first run only brings the files into the page cache
            firsts.push_back(first);
        if (auto at = err.find("renderer "); at != std::string::npos)
            s.renderer = err.substr(at + 9, err.find('\n', at) - at - 9);
        if (r == runs && idleSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            double cpu0 = ProcessCpuMs(child.pid);
            auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            double cpu1 = ProcessCpuMs(child.pid);
            double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            s.idlePercent = 100.0 * (cpu1 - cpu0) / wall;
        }
        peak = std::max(peak, Stop(child));
    }
    s.firstFrameMs = Summarise(firsts).median;
    s.peakMb = peak;
    return s;
}

std::vector<std::string> FloorArgs(const std::string& floor, const SceneCounts& counts, const std::string& font)
{
    std::vector<std::string> args {floor, "--font", font, "--labels", std::to_string(counts.labels), "--boxes", std::to_string(counts.boxes)};
    for (const auto& p : counts.pictureFiles) {
        args.push_back("--picture");
        args.push_back(p);
    }
    return args;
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
    Add({"installed size: binary and content", binary + contentMb, "MB", 20, false, std::nullopt, ""});
    Add({"installed size: binary alone", binary, "MB", 10, false, floorBinary > 0 ? std::optional<double>(floorBinary) : std::nullopt, ""});
}

void BotSpeed(int lives)
{
    const std::string out = OutputOf({VELTO_BINARY, "bot", "--lives", std::to_string(lives), "--seed", "1", "--strategy", "lifestyle"});
    std::optional<double> perSecond;
    if (auto at = out.find(" s: "); at != std::string::npos) {
        std::string digits;
        for (size_t i = at + 4; i < out.size() && (std::isdigit(static_cast<unsigned char>(out[i])) || out[i] == ','); ++i)
            if (out[i] != ',')
                digits += out[i];
        if (!digits.empty())
            perSecond = std::stod(digits);
    }
    std::printf("velto bot --lives %d --strategy lifestyle: %s\n", lives, out.substr(0, out.find('\n', out.find('\n') + 1)).c_str());
    Add({"balance bot, simulated years per second", perSecond, "/s", 200000, true, std::nullopt, "one core, the lifestyle strategy"});
}

// What the screen shows with the buy dialog open, told by a child process (see main).
std::optional<SceneCounts> CountSceneInChild(const std::string& screen, const std::string& content)
{
    const std::string out = OutputOf({"/proc/self/exe", "--count-scene", screen, "--content", content});
    // After the frame figures the child prints: "labels N boxes N", then "picture FILE" lines.
    const auto at = out.find("\nlabels ");
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream lines(out.substr(at + 1));
    SceneCounts c;
    std::string word;
    if (!(lines >> word >> c.labels >> word >> c.boxes))
        return std::nullopt;
    while (lines >> word)
        if (word == "picture" && lines >> word)
            c.pictureFiles.push_back(word);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    // The child that counts what the screen shows (labels, boxes, pictures) with the dialog open.
    // A child, so that the processes measured next are started from a small process: a child's
    // peak memory counts that of the process it was started from.
    if (argc == 5 && std::string(argv[1]) == "--count-scene") {
        Content::SetDir(argv[4]);
        InProcessResult r = InProcess(argv[2], argv[4], 10);
        std::printf("labels %d boxes %d\n", r.dialogScene.labels, r.dialogScene.boxes);
        for (const auto& p : r.dialogScene.pictureFiles)
            std::printf("picture %s\n", p.c_str());
        return r.ok ? 0 : 1;
    }
    std::string screen = "Main";
    std::string content = Content::Dir().string();
    std::string floor = (fs::path(VELTO_BINARY).parent_path() / "velto-floor").string();
    int frames = 600, runs = 10, botLives = 20000;
    double idleSeconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--screen")
            screen = argv[i + 1];
        else if (a == "--content")
            content = argv[i + 1];
        else if (a == "--frames")
            frames = std::max(10, std::atoi(argv[i + 1]));
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--idle-seconds")
            idleSeconds = std::max(1.0, std::atof(argv[i + 1]));
        else if (a == "--floor")
            floor = argv[i + 1];
        else if (a == "--bot-lives")
            botLives = std::max(100, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N] [--idle-seconds S] "
                                 "[--floor PATH] [--bot-lives N]\n");
            return 2;
        }
    }
    Content::SetDir(content);
    const std::string font = GlyphCache::FindFonts().regular.string();
    const std::optional<SceneCounts> counted = CountSceneInChild(screen, content);
    if (!counted) {
        std::fprintf(stderr, "velto_bench: the screen %s could not be counted with a dialog open\n", screen.c_str());
        return 2;
    }
    const SceneCounts counts = *counted;

    const auto dataDir = fs::temp_directory_path() / ("velto-bench-run-" + std::to_string(getpid()));
    fs::create_directories(dataDir);
    const std::vector<std::string> env {"VELTO_REPORT_FIRST_FRAME=1", "VELTO_CONTENT=" + content, "SDL_AUDIODRIVER=dummy"};
    const std::string shot = (dataDir / "shot.png").string();

    // Off screen: velto --screenshot, and the floor drawing into a picture.
    Start off = Measure({VELTO_BINARY, "--screenshot", shot, "--start-screen", screen, "--data-dir", (dataDir / "off").string(), "--seed", "7"}, env,
        runs, 0);
    auto offFloorArgs = FloorArgs(floor, counts, font);
    offFloorArgs.push_back("--offscreen");
    Start offFloor = Measure(offFloorArgs, env, runs, 0);
    Add({"exec to first frame, off screen (median)", off.firstFrameMs, "ms", 100, false, offFloor.firstFrameMs, off.problem});
    Add({"peak memory, off screen", off.peakMb, "MB", 40, false, offFloor.peakMb, off.problem});

    // In a window, on the software renderer and on the default one.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (bool software : {true, false}) {
        const std::string kind = software ? "software renderer" : "default renderer";
        if (!display) {
            Add({"exec to first frame, window, " + kind, std::nullopt, "ms", software ? 250.0 : 300.0, false, std::nullopt, "no display: run under xvfb-run, as scripts/bench does"});
            continue;
        }
        std::vector<std::string> windowEnv = env;
        if (software)
            windowEnv.push_back("VELTO_RENDERER=software");
        Start w = Measure({VELTO_BINARY, "--start-screen", screen, "--data-dir", (dataDir / "window").string(), "--seed", "7"}, windowEnv, runs,
            idleSeconds);
        auto floorArgs = FloorArgs(floor, counts, font);
        if (software)
            floorArgs.push_back("--software");
        floorArgs.push_back("--stay");
        Start wf = Measure(floorArgs, env, runs, idleSeconds);
        Add({"exec to first frame, window, " + kind + " (median)", w.firstFrameMs, "ms", software ? 250.0 : 300.0, false, wf.firstFrameMs,
            w.problem.empty() && !wf.renderer.empty() ? "SDL's " + wf.renderer + " renderer" : w.problem});
        char over[64];
        std::snprintf(over, sizeof over, "over %.0f s, on the game screen", idleSeconds);
        Add({"idle CPU in the window, " + kind, w.idlePercent, "%", 2, false, wf.idlePercent, w.problem.empty() ? over : w.problem});
        Add({"peak memory, window, " + kind, w.peakMb, "MB", software ? 80.0 : 160.0, false, wf.peakMb, w.problem});
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);

    try {
        InProcess(screen, content, frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velto_bench: %s\n", e.what());
        return 2;
    }
    // The floor's frames: the same counts drawn whole, one label changing each frame.
    {
        auto args = FloorArgs(floor, counts, font);
        args.insert(args.end(), {"--offscreen", "--frames", std::to_string(frames)});
        const std::string out = OutputOf(args);
        std::vector<double> times;
        std::istringstream lines(out);
        for (std::string word; lines >> word;)
            if (word == "frame" && lines >> word)
                times.push_back(std::stod(word));
        if (!times.empty()) {
            Stats s = Summarise(times);
            std::printf("velto-floor off screen, %zu frames drawn whole with one label changing: median %.3f ms, p99 %.3f ms\n", times.size(),
                s.median, s.p99);
            for (Figure& f : gFigures) {
                if (f.what == "frame with a dialog open, median (off screen)")
                    f.floor = s.median;
                if (f.what == "frame with a dialog open, p99 (off screen)")
                    f.floor = s.p99;
            }
        }
    }

    Sizes(content, floor);
    BotSpeed(botLives);

    std::printf("\nthe floor: velto-floor draws %d labels, %d boxes and %zu pictures at 1080 x 1920 (what the game screen shows with the buy "
                "dialog open); ratio = velto / floor\n",
        counts.labels, counts.boxes, counts.pictureFiles.size());
    PrintTable();
    int missed = 0;
    for (const Figure& f : gFigures)
        missed += Met(f) ? 0 : 1;
    std::printf(missed ? "\n%d goal(s) missed or not measured\n" : "\nall goals met\n", missed);
    return missed ? 1 : 0;
}
