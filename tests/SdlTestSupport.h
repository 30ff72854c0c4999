#pragma once

// Shared set-up of the SDL backend tests: RenderProbe, the behaviour of the rendering fixture
// screens, which writes every handler call to the log ("[render] click 1" …) and can put an
// immediate-mode label on the screen; and SdlHarness, a runtime over an off-screen SDL backend on
// the fixture content.
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/sdl/SdlBackend.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velto::test {

class RenderProbe : public Behaviour {
public:
    static void Bind(Binder<RenderProbe>& b);

    std::string gui; // the overlay label's text; none when empty

    void Click(int n);
    void Slide(float v);
    void OnClose();
    void OnCancel();
    void OnOk();
    void nextYear();
    void ShowDialog();
    void CloseDialog();
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
};

class SdlHarness {
public:
    // An off-screen backend of width × height on the fixture content, with screen loaded and its
    // first frame run.
    explicit SdlHarness(const std::string& screen = "RenderFixture", int width = 1080, int height = 1920);
    ~SdlHarness();
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Runtime> runtime;
    void Frames(int n);
    // The handler calls logged by RenderProbe since the last call.
    std::vector<std::string> TakeCalls();
    // 0xAARRGGBB of the last frame at screenshot pixels (top-left origin of the canvas).
    uint32_t Pixel(int x, int y) { return backend->PixelAt(x, y); }

private:
    std::filesystem::path mOldContent;
    std::filesystem::path mDataDir;
    std::vector<std::string> mLines;
    int mToken = 0;
};

// Red, green and blue of an 0xAARRGGBB pixel.
struct Rgb {
    int r, g, b;
};
inline Rgb RgbOf(uint32_t p) { return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)}; }

} // namespace velto::test
