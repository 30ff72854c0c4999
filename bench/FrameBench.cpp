// velto_bench: frame costs of the SDL renderer in the software configuration, and the whole
// process's start-up time and peak memory. Prints its figures against the goals:
//   idle frame (nothing redrawn) p99 < 0.3 ms, a frame in which every label changes p99 < 8 ms,
//   exec to first presented frame < 60 ms, peak RSS < 40 MB.
// Also shows, without a goal, how much of the canvas such a frame draws again and what a frame
// costs that must draw the whole canvas (after a window was exposed).
// Usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N]
// The screen is the heaviest one available: the game screen "Main" of the content folder.
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/scene/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/SdlEvents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace velto;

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

void Line(const char* what, double value, const char* unit, double goal)
{
    std::printf("  %-44s %9.3f %-3s (goal < %g %s) %s\n", what, value, unit, goal, unit, value < goal ? "ok" : "MISSED");
}

std::vector<Text*> AllLabels(Scene& scene)
{
    std::vector<Text*> out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (auto* t = e.GetComponent<Text>())
                out.push_back(t);
        });
    return out;
}

int InProcess(const std::string& screen, int frames)
{
    auto dataDir = std::filesystem::temp_directory_path() / ("velto-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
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
    auto labels = AllLabels(runtime.GetScene());
    std::vector<std::string> originals;
    for (auto* t : labels)
        originals.push_back(t->GetText());
    int visible = 0;
    for (auto* t : labels)
        visible += t->GetElement()->ActiveInHierarchy();
    redrawsBefore = backend.Redraws();
    std::vector<double> full;
    double drawnPixels = 0;
    for (int i = 0; i < frames; ++i) {
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->SetText(originals[k] + std::to_string((i * 7 + k) % 1000));
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        full.push_back(ThreadCpuMs() - t0);
        for (const auto& r : backend.Renderer().LastDrawn())
            drawnPixels += static_cast<double>(r.w) * r.h;
    }
    int fullRedraws = backend.Redraws() - redrawsBefore;
    double drawnShare = drawnPixels / frames / (CANVAS_WIDTH * CANVAS_HEIGHT);

    // The same, with the window exposed before every frame: the whole canvas is drawn each time.
    std::vector<double> whole;
    for (int i = 0; i < frames; ++i) {
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->SetText(originals[k] + std::to_string((i * 7 + k + 3) % 1000));
        test::SdlEvents::Window(backend, test::SdlEvents::WindowChange::Exposed);
        double t0 = ThreadCpuMs();
        runtime.Frame(Runtime::FRAME);
        whole.push_back(ThreadCpuMs() - t0);
    }

    Stats i = Summarise(idle), f = Summarise(full), w = Summarise(whole);
    std::printf("screen %s: %zu labels (%d visible), software renderer, 1080 x 1920, %d frames each\n", screen.c_str(), labels.size(),
        visible, frames);
    std::printf("  idle frame CPU time: median %.3f ms, p99 %.3f ms, max %.3f ms; frames redrawn %d of %d\n", i.median, i.p99, i.max,
        idleRedraws, frames);
    std::printf("  every label changing, CPU time: median %.3f ms, p99 %.3f ms, max %.3f ms; frames redrawn %d of %d, "
                "%.0f %% of the canvas drawn again per frame\n",
        f.median, f.p99, f.max, fullRedraws, frames, drawnShare * 100);
    std::printf("  whole canvas drawn, CPU time: median %.3f ms, p99 %.3f ms, max %.3f ms\n", w.median, w.p99, w.max);
    Line("idle frame p99", i.p99, "ms", 0.3);
    Line("every label changing p99", f.p99, "ms", 8);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return idleRedraws == 0 && i.p99 < 0.3 && f.p99 < 8 ? 0 : 1;
}

struct Run {
    double firstFrameMs = -1;
    long peakRssKb = 0;
    int status = -1;
};

// Runs `velto --screenshot` on the screen and reads the moment of its first presented frame.
Run WholeProcess(const std::string& screen, const std::string& content)
{
    auto dir = std::filesystem::temp_directory_path() / ("velto-bench-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string out = (dir / "shot.png").string(), data = (dir / "data").string();
    std::vector<std::string> args {VELTO_BINARY, "--screenshot", out, "--start-screen", screen, "--data-dir", data, "--seed", "7"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env {"VELTO_REPORT_FIRST_FRAME=1", "VELTO_CONTENT=" + content};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELTO_CONTENT=", 14) != 0)
            env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFd[2];
    Run run;
    if (pipe(pipeFd) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    pid_t pid = 0;
    auto start = std::chrono::steady_clock::now();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return run;
    }
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFd[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakRssKb = usage.ru_maxrss;
    long long ns = 0;
    if (auto at = err.find("first frame presented at "); at != std::string::npos && std::sscanf(err.c_str() + at + 25, "%lld", &ns) == 1) {
        auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        run.firstFrameMs = (ns - startNs) / 1e6;
    }
    if (run.status != 0)
        std::fprintf(stderr, "velto exited with %d:\n%s\n", run.status, err.c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

int Processes(const std::string& screen, const std::string& content, int runs)
{
    WholeProcess(screen, content); // the font and the libraries into the page cache
    std::vector<double> firsts;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        Run r = WholeProcess(screen, content);
        if (r.status != 0 || r.firstFrameMs < 0) {
            std::printf("  velto --screenshot failed (status %d)\n", r.status);
            return 1;
        }
        firsts.push_back(r.firstFrameMs);
        peak = std::max(peak, r.peakRssKb);
    }
    Stats s = Summarise(firsts);
    double peakMb = peak / 1024.0;
    std::printf("velto --screenshot --start-screen %s, %d runs:\n", screen.c_str(), runs);
    std::printf("  exec to first presented frame: median %.1f ms, worst %.1f ms; peak RSS %.1f MB\n", s.median, s.max, peakMb);
    Line("exec to first frame (median)", s.median, "ms", 60);
    Line("peak RSS", peakMb, "MB", 40);
    return s.median < 60 && peakMb < 40 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string screen = "Main";
    std::string content = Content::Dir().string();
    int frames = 600, runs = 10;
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
        else {
            std::fprintf(stderr, "usage: velto_bench [--screen NAME] [--content DIR] [--frames N] [--runs N]\n");
            return 2;
        }
    }
    Content::SetDir(content);
    int failures = 0;
    try {
        failures += InProcess(screen, frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velto_bench: %s\n", e.what());
        return 2;
    }
    failures += Processes(screen, content, runs);
    std::printf(failures ? "some goals missed\n" : "all goals met\n");
    return failures ? 1 : 0;
}
