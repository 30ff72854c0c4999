#pragma once

// The one test harness: a runtime over a content folder (the fixtures or the game's own), a backend
// (headless, or SDL off screen), a seed and a private data folder. It records the log lines and the
// sounds, and drives the game as a player would: press the real bound buttons through the script
// runner, read the real labels.
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Element.h"
#include "platform/scene/KeyMap.h"
#include "platform/scene/Runtime.h"
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {
class SdlBackend;
}

namespace velto::test {

class Harness {
public:
    enum class Kind { Headless, Sdl };
    struct Options {
        std::filesystem::path content = FixtureContent();
        uint64_t seed = 1;
        Kind backend = Kind::Headless;
        int width = 1080, height = 1920; // of the off-screen picture
        // The SDL backend in a window drawn in software instead (SDL's offscreen video driver in
        // the suites: a real window's code, no display), of the size the backend chooses.
        bool window = false;
        KeyMap::Handlers keys = {{"Space", "nextYear"}};
        std::string screen; // opened, with its first frame run, when given
    };
    // The game's own content.
    static Options Game(uint64_t seed = 1);
    // The SDL backend off screen, on the fixture content, with a screen open.
    static Options OffScreen(const std::string& screen = "RenderFixture", int width = 1080, int height = 1920);

    // Headless, on the fixture content, seed 1, nothing open.
    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Writes a setting; before Open, the screen sees it from its first frame.
    void Set(std::string_view key, int32_t value);
    int32_t Get(std::string_view key) const;

    // Opens a screen and runs its first frame (so its start-up has happened).
    void Open(const std::string& screen = "Main");
    // Loads the screen again in the same runtime, as a button that loads it would, and runs the new
    // screen's first frame.
    void Reload(const std::string& screen = "Main");
    void Frames(int n);
    // Runs the game for seconds of game time as the window runs it, on virtual time: a frame only
    // when one is due (Runtime::NextFrameIn) and never sooner than a frame's length after the
    // last, the clock moving on by the time between them; while nothing is due and requests are in
    // flight, the network is waited for a frame's length at a time. Stops early once stop holds
    // after a frame. Returns the frames it ran. A later call goes on from where it stopped.
    int RunAsWindow(double seconds, const std::function<bool()>& stop = {});
    // Opens the game screen (or, with reload, loads it again for a new life) and closes the start
    // text and the year's headlines with their own buttons, as a player does first.
    void StartLife(bool reload = false);

    // The game screen's yearly step as a player runs it: the year's panels (the start text or
    // report, the headlines) closed with their own buttons, then 下一年. At the end of a life the
    // offer and the rate-us prompt cover 下一年; their close buttons run the step. Returns "" or the
    // runner's error.
    std::string Step();
    // Steps until the age display reads age; the panels of that year are left open.
    std::string PlayTo(int age);

    // Runs script lines (press, click, tap, key …); returns "" or the runner's error message.
    std::string Run(const std::string& script);
    // press HANDLER [ARG] through the script runner; returns "" or the error.
    std::string Press(const std::string& handler, std::optional<int> arg = std::nullopt);

    // The element at a full path or unique tail ("StartInfo/Content"); fails the test when absent.
    Element* Find(std::string_view path) const;
    // The text of the label at path.
    std::string Label(std::string_view path) const;
    bool Visible(std::string_view path) const;
    // The component of type T on the element at path; fails the test when there is none.
    template <class T>
    T& ComponentAt(std::string_view path) const;

    // Log lines (and their level) and sounds since the last ClearRecords.
    std::vector<std::string> LogWith(std::string_view prefix) const;
    // The lines starting with prefix, without it, and forgets the records.
    std::vector<std::string> TakeLog(std::string_view prefix);
    std::vector<std::string> log;
    std::vector<std::string> errors; // the lines logged as errors
    std::vector<std::string> sounds;
    void ClearRecords();

    Scene& scene() { return runtime->GetScene(); }
    HeadlessBackend& Headless();
    SdlBackend& Sdl();
    // 0xAARRGGBB of the last SDL frame at output pixels.
    uint32_t Pixel(int x, int y);

    TempDir data;
    const std::filesystem::path& dataDir;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Runtime> runtime;

private:
    Element* Required(std::string_view path) const;
    std::filesystem::path mOldContent;
    int mLogToken = 0;
    double mSinceFrame = 0; // RunAsWindow: the game time waited since its last frame
};

template <class T>
T& Harness::ComponentAt(std::string_view path) const
{
    Element* e = Required(path);
    T* component = e ? e->GetComponent<T>() : nullptr;
    if (!component)
        throw std::runtime_error("no such component on " + std::string(path));
    return *component;
}

// Red, green and blue of an 0xAARRGGBB pixel.
struct Rgb {
    int r, g, b;
};
inline Rgb RgbOf(uint32_t p) { return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)}; }

} // namespace velto::test
