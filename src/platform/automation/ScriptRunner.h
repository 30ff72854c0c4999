#pragma once

#include "platform/scene/Geometry.h"
#include "platform/services/TextSink.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Button;
class Element;
class Runtime;
class Scene;

// Runs an automation script against a runtime: one command a line, lines whose first non-blank
// character is '#' are comments. The commands are the table in ScriptRunner.cpp (frames, wait,
// press, click, slide, tap, key, pause, resume, clock, dump, expect, setting, allow-errors, and a
// recorded session's start, event and answer); each
// names its usage, and a line with missing or extra words is an error naming the line. No command
// may ask for more than a day of virtual time. Every command that runs frames also runs the first
// frame of a screen it caused to load, so the next command sees that screen after its Start.
// A recorded session (SessionRecorder) is a script that opens its first screen itself: the store's
// values, the wall clock and the first frame's events come before its start line, the network
// answers only as its answer lines say, and every frame it runs is one it says (no first frames
// of a new screen are added).
class ScriptRunner {
public:
    // The most virtual time one command may ask for, in seconds.
    static constexpr double MAX_SECONDS = 24 * 60 * 60;

    // maxSeconds lowers the bound on virtual time per command (a fuzzer keeps every run short).
    ScriptRunner(Runtime& runtime, TextSink out, TextSink err, double maxSeconds = MAX_SECONDS);

    // Returns 0 when every command succeeded, 1 at the first failure (reported on err with the
    // script's name and line).
    int RunFile(const std::filesystem::path& file);
    int RunText(std::string_view text, const std::string& name);
    // A whole scripted run: attaches a transcript to out, opens startScreen, runs its first frame,
    // then the script (none: just that frame). The run is strict: an error the game logs from the
    // start on makes it return 1, with the errors repeated on err at the end, unless the script
    // said allow-errors before the error came. Returns 0 or 1.
    static int RunSession(Runtime& runtime, const std::string& startScreen, const std::filesystem::path& script,
        TextSink out, TextSink err);

    // The visible tree, one line per visible element: its full path, then "\ttext=…" and
    // "\tsprite=…" where it has a label or an image (line breaks written as \n), and
    // "\tpress=Component.handler[ ARG]" for each binding of an interactable button; with rects,
    // "\trect=LEFT,TOP,WIDTH,HEIGHT" last: the element's rectangle in canvas pixels from the top left.
    static std::string Dump(const Scene& scene, bool rects = false);
    // Finds an element by its full path or a unique tail of it (ElementPath::FindByTail).
    static Element* FindByPath(const Scene& scene, std::string_view path, std::string& error);

    // Whether errors logged from now on still fail the run (allow-errors turns it off).
    bool ErrorsFail() const { return mErrorsFail; }

private:
    struct Line;
    struct Command {
        const char* name;
        const char* usage;
        size_t minWords; // after the command's name
        size_t maxWords; // SIZE_MAX: the rest of the line is one text (expect)
        std::function<bool(ScriptRunner&, const Line&, std::string& error)> run;
    };
    static const std::vector<Command>& Commands();

    bool Execute(const Line& line, std::string& error);
    // Frames of Runtime::FRAME, or of length seconds.
    void RunFrames(long count);
    void RunFrames(long count, double length);
    // Whether a tap at point would reach the control (a button's or slider's element); if not, the
    // error names what covers it.
    bool Reaches(const Element& control, Vec2 point, std::string& error) const;
    // A tap (pointer down and up) at a canvas point in the next frame's input phase, and that frame.
    void TapNextFrame(Vec2 point);
    // A tap at the centre of the button, when it would reach the button.
    bool TapButton(const Button& button, std::string& error);

    bool Frames(const Line& line, std::string& error);
    bool Wait(const Line& line, std::string& error);
    bool Press(const Line& line, std::string& error);
    bool Click(const Line& line, std::string& error);
    bool Slide(const Line& line, std::string& error);
    bool Tap(const Line& line, std::string& error);
    bool Key(const Line& line, std::string& error);
    bool Pause(const Line& line, std::string& error);
    bool Clock(const Line& line, std::string& error);
    bool DumpTree(const Line& line, std::string& error);
    bool Expect(const Line& line, std::string& error);
    bool Setting(const Line& line, std::string& error);
    bool AllowErrors(const Line& line, std::string& error);
    bool Start(const Line& line, std::string& error);
    bool Event(const Line& line, std::string& error);
    bool Answer(const Line& line, std::string& error);
    // Whether the script is a recorded session, which opens its first screen itself: start comes
    // before anything but what may stand before it.
    static bool StartsItself(std::string_view text);

    Runtime& mRuntime;
    TextSink mOut;
    TextSink mErr;
    double mMaxSeconds;
    bool mErrorsFail = true;
    bool mAwaitingStart = false; // a recorded session whose start has not come yet
    bool mExact = false;         // a recorded session: every frame is the script's own
};

} // namespace velto
