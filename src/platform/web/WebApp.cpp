#include "platform/web/WebApp.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/automation/SessionRecorder.h"
#include "platform/automation/Transcript.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/services/AppConfig.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"
#include "platform/web/Browser.h"
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace velto {

namespace {

// Everything the page's game holds; it lives as long as the page.
struct WebGame {
    WebBackend backend;
    std::unique_ptr<Runtime> runtime;
    std::string transcript;
    std::unique_ptr<Transcript> recorder;
    std::string scripted; // a scripted run's transcript
    // The session written down as it runs (window.velto.recording()).
    std::string recording;
    std::unique_ptr<SessionRecorder> session;
    bool interactive = false;
    double last = 0;
    std::string reply; // the last text handed to the page
};

WebGame* gGame = nullptr;
int gPageLog = 0;

// The page's reduced-motion preference, for the runtime about to run (its configuration may ask
// for it too).
void FollowMotionPreference(Runtime& runtime)
{
    if (velto_reduced_motion())
        runtime.GetScene().GetMotion().SetEnabled(false);
}

double RealWall() { return emscripten_date_now() / 1000.0; }

// A frame of dt seconds, written down (the session's frames are ones a script can say).
void Step(double dt)
{
    try {
        if (gGame->session)
            gGame->session->BeforeFrame(RealWall(), dt);
        gGame->runtime->Frame(dt);
        if (gGame->session)
            gGame->session->AfterFrame();
    } catch (const std::exception& e) {
        Log::Error(std::string("error in a frame: ") + e.what());
    }
}

// The next frame, when it is due: at the next animation frame when it is due now, after a timer
// when later (which asks for the animation frame then: a hidden page, which gets none, waits to be
// shown), and none when nothing is due until the page has an event (WakeFrame).
void ScheduleFrame()
{
    const double in = gGame->runtime->NextFrameIn();
    if (in <= 0) {
        velto_frame_after(-1);
        velto_frame_ask();
    } else {
        velto_frame_after(std::isfinite(in) ? std::ceil(in * 1000) : -1);
    }
}

// A frame in the browser's animation frame, as long as the browser's clock says passed since the
// last one (however long the page slept: the game clock follows the page's; in whole frames of it,
// which the recording can say: SessionRecorder::FrameLength), then the next one asked for when it
// is due.
void BrowserFrame()
{
    double now = emscripten_get_now() / 1000.0;
    double dt = std::max(now - gGame->last, 0.0);
    gGame->last = now;
    Step(gGame->session ? gGame->session->FrameLength(dt) : dt);
    ScheduleFrame();
}

// A script, as --headless runs one: virtual time, strict, the transcript carries every log line
// (and the console none: the page reads the errors from the run's end). Its own function, which
// the code's first part (what an ordinary start runs before its first frame) need not hold: a
// scripted page has all of the code before it starts.
[[gnu::noinline]] int RunScript(const AppOptions& options)
{
    Log::RemoveSink(gPageLog);
    gGame->runtime = std::make_unique<Runtime>(gGame->backend, Runtime::Options::From(options, true));
    FollowMotionPreference(*gGame->runtime);
    std::string err;
    int code = ScriptRunner::RunSession(*gGame->runtime, options.startScreen, options.scriptFile, gGame->scripted, err);
    // No frame follows: the canvas shows the screen at rest, as a screenshot does.
    if (gGame->runtime->TransitionsUntil())
        gGame->backend.DrawAtRest(gGame->runtime->GetScene());
    velto_script_finished(code, gGame->scripted.c_str(), err.c_str());
    return code;
}

const char* Reply(std::string text)
{
    gGame->reply = std::move(text);
    return gGame->reply.c_str();
}

} // namespace

void SendLogToPage()
{
    Log::SetStderr(false);
    gPageLog = Log::AddSink([](LogLevel level, std::string_view line) {
        const std::string text(line);
        velto_log(level == LogLevel::Error ? 1 : 0, text.c_str());
    });
}

int RunWeb(const AppOptions& options)
{
    gGame = new WebGame();
    try {
        if (!options.scriptFile.empty())
            return RunScript(options);
        Runtime::Options runtimeOptions = Runtime::Options::From(options, false);
        runtimeOptions.virtualWall = true; // the replay's clock, kept with the browser's
        gGame->runtime = std::make_unique<Runtime>(gGame->backend, runtimeOptions);
        FollowMotionPreference(*gGame->runtime);
        // What happens is kept as a script's transcript would be, for the page to read, and written
        // down as a script that plays it again.
        gGame->recorder = std::make_unique<Transcript>(*gGame->runtime, gGame->transcript);
        gGame->session = std::make_unique<SessionRecorder>(*gGame->runtime, gGame->recording, "in the browser");
        gGame->session->Begin(options.startScreen, RealWall());
        gGame->runtime->StartScreen(options.startScreen);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velto: %s\n", e.what());
        return 1;
    }
    gGame->interactive = true;
    gGame->last = emscripten_get_now() / 1000.0;
    ScheduleFrame();
    return 0;
}

void WakeFrame()
{
    if (gGame && gGame->interactive)
        velto_frame_ask();
}

} // namespace velto

using velto::gGame;
using velto::WebBackend;

// The page's events and questions (page.js).
extern "C" {

// One browser frame (asked for by velto_frame_ask).
EMSCRIPTEN_KEEPALIVE void velto_web_frame()
{
    if (gGame && gGame->interactive)
        velto::BrowserFrame();
}

EMSCRIPTEN_KEEPALIVE void velto_web_pointer(int kind, int id, int type, float x, float y)
{
    if (!gGame)
        return;
    gGame->backend.QueuePointer(static_cast<WebBackend::PointerKind>(kind), id, static_cast<WebBackend::PointerType>(type), x, y);
    velto::WakeFrame();
}

EMSCRIPTEN_KEEPALIVE void velto_web_key(const char* name)
{
    if (!gGame)
        return;
    gGame->backend.QueueKey(name);
    velto::WakeFrame();
}

// The browser's reduced-motion preference changed.
EMSCRIPTEN_KEEPALIVE void velto_web_reduced_motion(int reduce)
{
    if (gGame && gGame->runtime)
        gGame->runtime->GetScene().GetMotion().SetEnabled(reduce == 0 && !velto::AppConfig::GetBool("reduceMotion"));
}

EMSCRIPTEN_KEEPALIVE void velto_web_visibility(int hidden)
{
    if (!gGame || !gGame->interactive)
        return;
    gGame->backend.QueueVisibility(hidden != 0);
    // A hidden page gets no more frames: the pause is delivered now, while the page is leaving,
    // so the game sees it at the moment it happened.
    if (hidden)
        velto::Step(0);
    velto::WakeFrame();
}

// The page has changed in a way the game cannot see by itself (a resize, a picture decoded for a
// frame that waits for it): the next animation frame runs a frame, and redraws the canvas whole
// when whole is set.
EMSCRIPTEN_KEEPALIVE void velto_web_wake(int whole)
{
    if (!gGame || !gGame->runtime)
        return;
    if (whole)
        gGame->backend.Invalidate();
    velto::WakeFrame();
}

// The session so far as a script that plays it again (velto --headless --script FILE).
EMSCRIPTEN_KEEPALIVE const char* velto_web_recording()
{
    if (!gGame || !gGame->session)
        return "";
    gGame->session->Flush();
    return velto::Reply(gGame->recording);
}

EMSCRIPTEN_KEEPALIVE const char* velto_web_transcript()
{
    if (!gGame)
        return "";
    return velto::Reply(gGame->interactive ? gGame->transcript : gGame->scripted);
}

EMSCRIPTEN_KEEPALIVE const char* velto_web_dump()
{
    if (!gGame || !gGame->runtime)
        return "";
    return velto::Reply(velto::ScriptRunner::Dump(gGame->runtime->GetScene()));
}

// The texts of the immediate-mode labels drawn over the screen in the last frame, one a line.
EMSCRIPTEN_KEEPALIVE const char* velto_web_overlay()
{
    std::string texts;
    for (const velto::GuiLabel& label : velto::Gui::Labels())
        texts += label.text + "\n";
    return velto::Reply(std::move(texts));
}

// What the screen shows, counted as a bare page would have to draw it (the load benchmark's twin):
// "LABELS BOXES" on the first line, then the file of each picture shown, one a line (an image
// without a picture of its own is a box).
EMSCRIPTEN_KEEPALIVE const char* velto_web_shown()
{
    if (!gGame || !gGame->runtime)
        return "";
    int labels = 0, boxes = 0;
    std::string files;
    velto::Scene& scene = gGame->runtime->GetScene();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](velto::Element& e) {
            if (!e.ActiveInHierarchy())
                return;
            if (auto* t = e.GetComponent<velto::Text>(); t && !t->GetText().empty())
                ++labels;
            if (auto* image = e.GetComponent<velto::Image>()) {
                auto file = image->Sprite().empty() ? std::filesystem::path() : velto::Content::SpriteFile(image->Sprite());
                if (file.empty())
                    ++boxes;
                else
                    files += file.string() + "\n";
            }
        });
    return velto::Reply(std::to_string(labels) + " " + std::to_string(boxes) + "\n" + files);
}

// Where the element at path (as a script names it) is drawn: "x y width height" in CSS pixels of
// the canvas, or "error: …".
EMSCRIPTEN_KEEPALIVE const char* velto_web_rect(const char* path)
{
    if (!gGame || !gGame->runtime)
        return "error: the game has not started";
    std::string error;
    velto::Element* e = velto::ScriptRunner::FindByPath(gGame->runtime->GetScene(), path, error);
    if (!e)
        return velto::Reply("error: " + error);
    velto::PixelRect r = gGame->backend.Fit().ToPixels(e->WorldRect());
    const float k = gGame->backend.CssToDevice();
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", r.x / k, r.y / k, r.w / k, r.h / k);
    return velto::Reply(text);
}

EMSCRIPTEN_KEEPALIVE void velto_web_step(int whole)
{
    if (!gGame || !gGame->runtime)
        return;
    if (whole)
        gGame->backend.Invalidate();
    velto::Step(velto::Runtime::FRAME);
}
}
