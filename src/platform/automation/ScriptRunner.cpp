/*
 * Plays a text script against a running game, one command a line. RunSession opens the game and
 * collects its logged errors, RunText splits the text into lines and words, and Execute finds the
 * command in the table and checks its word count before running it. A command returns true, or
 * fills error and returns false, which ends the script with code 1. Most input commands queue
 * their input and run the frames that deliver it before the next line is read. A recorded session,
 * whose own start line opens the game, queues input with event and counts its frames exactly.
 */
#include "platform/automation/ScriptRunner.h"

#include "platform/automation/Transcript.h"
#include "platform/compat/FloatChars.h"
#include "platform/scene/Button.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Element.h"
#include "platform/scene/ElementPath.h"
#include "platform/scene/Key.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/services/Clock.h"
#include "platform/services/HttpScript.h"
#include "platform/services/Context.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>
#include <unordered_map>

namespace velto {

// One line of a script, split into words; rest is the line after the command and its first
// word (the TEXT of expect).
struct ScriptRunner::Line {
    // The command's name is words[0], which Count() and operator[] leave out: for "tap 10 20"
    // Count() is 2 and [0] is "10". Lines without a word are skipped before this is filled, so
    // words[0] exists.
    std::vector<std::string> words;
    std::string rest;
    std::string afterName; // the line after the command's name (answer's JSON)
    size_t Count() const { return words.size() - 1; }
    const std::string& operator[](size_t i) const { return words[i + 1]; }
};

namespace {

// What separates the words of a line: every blank character, so that a line of blanks (a stray
// vertical tab or carriage return) is blank and the words and the rest of a line always agree.
constexpr std::string_view BLANKS = " \t\r\v\f";

// Taps further out than this from the canvas are certainly a mistake.
constexpr double MAX_TAP_PIXELS = 10000;

// Keeps a label with line breaks on one line of a dump or an error message. Backslashes are copied
// unchanged.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Turns a backslash followed by n into a line break, so the four characters a\nb become three. A
// backslash before another character, or at the very end, stays as it is.
std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The whole word must be a number. from_chars stops at the first character it can't use, so "12x"
// yields 12 with ptr short of the end and is refused; an empty word or a value too large for long
// fails through ec.
bool ParseLong(const std::string& s, long& out)
{
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// A finite number from low to high.
bool ParseNumber(const std::string& s, double low, double high, double& out)
{
    auto [ptr, ec] = FloatChars::Parse(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) && out >= low && out <= high;
}

// The segments of a list of siblings, in one pass over them (a name they share takes "[k]"), so
// a dump takes time in proportion to the tree, however many siblings share a parent.
std::vector<std::string> Segments(const std::vector<std::shared_ptr<Element>>& siblings)
{
    // The counts must be complete before the first segment is written, because a name gets its
    // index only if it is shared: Row, Title, Row become Row[0], Title, Row[1].
    std::unordered_map<std::string_view, size_t> count, seen;
    for (const auto& e : siblings)
        ++count[e->Name()];
    std::vector<std::string> out;
    out.reserve(siblings.size());
    for (const auto& e : siblings) {
        const size_t k = seen[e->Name()]++;
        out.push_back(count[e->Name()] > 1 ? e->Name() + "[" + std::to_string(k) + "]" : e->Name());
    }
    return out;
}

// A canvas position or length as a dump writes it: the shortest text that reads back as the same
// number ("540", "12.5").
std::string Pixels(float value)
{
    char buffer[64];
    auto [end, ec] = FloatChars::Shortest(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    // If the conversion fails, the end is taken as the start of the buffer, which gives an empty
    // string instead of uninitialised bytes.
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// Writes one line for the element, its path followed by tab-separated fields, and then its
// children in order. An inactive element ends the walk there, so nothing below it is listed
// either.
void DumpWalk(const Element& e, const std::string& path, bool rects, std::string& out)
{
    if (!e.ActiveSelf())
        return;
    out += path;
    if (auto* text = e.GetComponent<Text>())
        out += "\ttext=" + Escape(text->GetText());
    if (auto* image = e.GetComponent<Image>(); image && !image->Sprite().empty())
        out += "\tsprite=" + image->Sprite();
    if (auto* button = e.GetComponent<Button>(); button && button->Interactable())
        for (auto& call : button->OnClick())
            if (call.handler) {
                // Handler and argument are written with a space between them, the order in which
                // the press command takes them.
                std::string arg = call.ArgText();
                out += "\tpress=" + call.QualifiedName() + (arg.empty() ? "" : " " + arg);
            }
    if (rects) {
        const Rect r = e.WorldRect();
        // A rect is kept by its centre, with y growing upwards, so the top left corner is half a
        // width to the left and half a height up: centre (0, 100) and size 200 by 50 give (-100,
        // 125), which is then converted to pixels.
        const Vec2 topLeft = PixelsFromCanvas({r.x - r.w / 2, r.y + r.h / 2});
        out += "\trect=" + Pixels(topLeft.x) + "," + Pixels(topLeft.y) + "," + Pixels(r.w) + "," + Pixels(r.h);
    }
    out += '\n';
    const auto& children = e.Children();
    // Hidden children are counted here too, though the walk skips them, so the index in a
    // sibling's path does not shift when another one is shown or hidden.
    const std::vector<std::string> segments = Segments(children);
    for (size_t i = 0; i < children.size(); ++i)
        DumpWalk(*children[i], path + "/" + segments[i], rects, out);
}

// Without an argument the handler's name alone decides, whatever argument the binding carries.
bool CallMatches(const Call& call, const std::string& handler, const std::string* arg)
{
    if (!call.Names(handler))
        return false;
    if (!arg)
        return true;
    // Numbers are compared by value, not by spelling, so "0.50" matches a bound 0.5. The tolerance
    // is needed because the binding holds a float: 0.1 as a float differs from 0.1 as a double by
    // about 1.5e-9.
    if (std::holds_alternative<float>(call.arg)) {
        double want = 0;
        return ParseNumber(*arg, -1e38, 1e38, want) && std::abs(want - std::get<float>(call.arg)) < 1e-6;
    }
    return call.ArgText() == *arg;
}

// Each path brings its own leading space, so the list can directly follow the colon of a message.
std::string Paths(const std::vector<Button*>& buttons)
{
    std::string out;
    for (auto* b : buttons)
        out += " " + b->GetElement()->Path();
    return out;
}

} // namespace

// The limit is forced into 0 to MAX_SECONDS whatever the caller passes; frames, wait and clock
// measure their arguments against it.
ScriptRunner::ScriptRunner(Runtime& runtime, TextSink out, TextSink err, double maxSeconds)
    : mRuntime(runtime), mOut(out), mErr(err), mMaxSeconds(std::clamp(maxSeconds, 0.0, MAX_SECONDS))
{
}

const std::vector<ScriptRunner::Command>& ScriptRunner::Commands()
{
    // The two numbers count the words after the command's name. SIZE_MAX goes to expect and
    // answer, whose text may contain blanks and so splits into an unknown number of words.
    // Commands index their words without checking as far as the minimum given here, so lowering
    // one means adding a check to its method.
    static const std::vector<Command> commands = {
        {"frames", "frames N [S] (a whole number of frames, at most a day of them; S: each one's length in seconds, 1/60 when not given)", 1, 2,
            &ScriptRunner::Frames},
        {"wait", "wait S (seconds, from 0 to a day)", 1, 1, &ScriptRunner::Wait},
        {"press", "press HANDLER [ARG]", 1, 2, &ScriptRunner::Press},
        {"click", "click PATH", 1, 1, &ScriptRunner::Click},
        {"slide", "slide HANDLER VALUE (a number from 0 to 1)", 2, 2, &ScriptRunner::Slide},
        {"tap", "tap X Y (canvas pixels from the top left)", 2, 2, &ScriptRunner::Tap},
        {"key", "key NAME (a key name such as Space, Enter, Escape, Back)", 1, 1, &ScriptRunner::Key},
        {"pause", "pause", 0, 0, &ScriptRunner::Pause},
        {"resume", "resume", 0, 0, &ScriptRunner::Pause},
        {"clock", "clock S (seconds, at most a day either way)", 1, 1, &ScriptRunner::Clock},
        {"dump", "dump [rects]", 0, 1, &ScriptRunner::DumpTree},
        {"expect", "expect PATH TEXT", 1, SIZE_MAX, &ScriptRunner::Expect},
        {"setting", "setting KEY VALUE (a 32-bit whole number)", 2, 2, &ScriptRunner::Setting},
        {"allow-errors", "allow-errors", 0, 0, &ScriptRunner::AllowErrors},
        {"start", "start SCREEN SEED (a recorded session's first screen and seed, before anything runs the game)", 2, 2, &ScriptRunner::Start},
        {"event", "event pointer PHASE X Y, event touch FINGER PHASE X Y, event key NAME, event pause or event resume "
                  "(PHASE down, move, up or cancel; X Y canvas pixels from the top left)", 1, 5, &ScriptRunner::Event},
        {"answer", "answer {\"url\": …, \"status\": N, \"error\": …, \"body\": …} (bodyHex for a body that is not text)", 1, SIZE_MAX,
            &ScriptRunner::Answer},
    };
    return commands;
}

std::string ScriptRunner::Dump(const Scene& scene, bool rects)
{
    std::string out;
    // The siblings are reached through the first root, so an empty scene has to leave before that.
    if (scene.RootCount() == 0)
        return out;
    // The roots are one another's siblings.
    const auto& roots = *scene.GetRoot(0)->Siblings();
    // Roots with the same name get an index just as children do, which keeps the paths distinct
    // from the first segment on.
    const std::vector<std::string> segments = Segments(roots);
    for (size_t i = 0; i < roots.size(); ++i)
        DumpWalk(*roots[i], segments[i], rects, out);
    return out;
}

Element* ScriptRunner::FindByPath(const Scene& scene, std::string_view path, std::string& error)
{
    return ElementPath::FindByTail(scene, path, error);
}

void ScriptRunner::RunFrames(long count) { RunFrames(count, Runtime::FRAME); }

// Runs count frames of the given length in seconds. Outside a recorded session more frames may
// follow, so a caller can't rely on the exact number.
void ScriptRunner::RunFrames(long count, double length)
{
    bool loaded = false;
    // The flag is overwritten on every pass, so it tells what the last frame did; a screen loaded
    // earlier has already had a later frame of this loop. With a count of 0 it stays false and
    // nothing runs.
    for (long i = 0; i < count; ++i)
        loaded = !mRuntime.Frame(length).empty();
    // A screen loaded by the last frame gets its first frame too (its Start runs there); a recorded
    // session says each of its frames itself.
    if (mExact)
        return;
    // The extra frame may load yet another screen, which then needs its own. The bound of 16 stops
    // screens that keep loading one another from holding the script here forever.
    for (int guard = 0; loaded && guard < 16; ++guard)
        loaded = !mRuntime.Frame(Runtime::FRAME).empty();
}

// Tells whether a tap at the point would go to this very control, and otherwise fills error with
// the reason. It queues nothing, so a refused tap leaves the game as it was.
bool ScriptRunner::Reaches(const Element& control, Vec2 point, std::string& error) const
{
    const Scene& scene = mRuntime.GetScene();
    // The canvas rect is centred on the origin, so a point may have negative coordinates and still
    // be on the screen.
    if (!Rect {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}.Contains(point)) {
        error = "'" + control.Path() + "' lies outside the screen: a tap cannot reach it";
        return false;
    }
    Element* at = ControlQuery::ControlAt(scene, point);
    if (at == &control)
        return true;
    // What would take the tap instead: another control, or the element on top there (a veil).
    Element* cover = at ? at : ControlQuery::HitTest(scene, point);
    // A cover is named by its path, so that the script's author can see what to close first;
    // without one, the point hits no element.
    error = cover ? "'" + cover->Path() + "' covers '" + control.Path() + "': a tap there would not reach it"
                  : "a tap at the centre of '" + control.Path() + "' reaches nothing";
    return false;
}

void ScriptRunner::TapNextFrame(Vec2 point)
{
    // Down and up in one frame, as a quick click delivers them.
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Down, point});
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Up, point});
    RunFrames(1);
}

// Presses by way of the pointer instead of calling the handler, so a button that a player could
// not reach fails the script. The x and y of the rect are its centre.
bool ScriptRunner::TapButton(const Button& button, std::string& error)
{
    const Element& e = *button.GetElement();
    Rect r = e.WorldRect();
    if (!Reaches(e, {r.x, r.y}, error))
        return false;
    TapNextFrame({r.x, r.y});
    return true;
}

// Returns 0 if the script ran to its end and no counted error was logged, otherwise 1. With an
// empty script path it just opens the screen and runs its first frame.
int ScriptRunner::RunSession(Runtime& runtime, const std::string& startScreen, const std::filesystem::path& script,
    TextSink out, TextSink err)
{
    Transcript transcript(runtime, out);
    ScriptRunner runner(runtime, out, err);
    std::vector<std::string> errors;
    // The flag is read as each error arrives, so allow-errors covers what is logged after it and
    // not what came before. The context test leaves out errors logged while another game is the
    // current one. The sink refers to local variables here, so it must be removed on every way
    // out.
    int token = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && runner.ErrorsFail() && &Context::Current() == &runtime.GetContext())
            errors.emplace_back(line);
    }, LogLines::ErrorsOnly);
    // Stays 1 when the script could not be read; the other two paths below overwrite it.
    int code = 1;
    try {
        // A recorded session opens its first screen itself (start); any other script starts after
        // the first screen's first frame.
        std::string text, unread;
        bool read = false;
        if (!script.empty()) {
            // A read failure is kept for later instead of returning at once: the screen is still
            // opened and runs its first frame, and then the message is written.
            try {
                text = TextFile::Read(script, TextFile::SCRIPT_BYTES, script.string());
                read = true;
            } catch (const TextFileError& e) {
                unread = e.what();
            }
        }
        // Must be set before the text runs, because Start refuses to work without it. It also
        // decides who opens the first screen: this method, or the script's start line.
        runner.mAwaitingStart = read && StartsItself(text);
        if (!runner.mAwaitingStart) {
            runtime.StartScreen(startScreen);
            runner.RunFrames(1);
        }
        if (script.empty())
            code = 0;
        else if (!read)
            err << unread << '\n';
        else
            code = runner.RunText(text, script.string());
    } catch (...) {
        // The sink would otherwise outlive the errors list and the runner it refers to.
        Log::RemoveSink(token);
        throw;
    }
    Log::RemoveSink(token);
    // Logged errors turn a script that reached its end into a failure: code 0 becomes 1. The
    // output is flushed first so that it comes before the report.
    if (!errors.empty()) {
        out.Flush();
        err << (script.empty() ? std::string("velto") : script.string()) << ": the game logged " << std::to_string(errors.size())
            << (errors.size() == 1 ? " error" : " errors") << " (a script that expects them says allow-errors first):\n";
        for (auto& e : errors)
            err << "  " << e << '\n';
        code = 1;
    }
    return code;
}

// Runs a script on the game as it stands: unlike RunSession it opens no screen and does not count
// logged errors.
int ScriptRunner::RunFile(const std::filesystem::path& file)
{
    std::string text;
    try {
        text = TextFile::Read(file, TextFile::SCRIPT_BYTES, file.string());
    } catch (const TextFileError& e) {
        mErr << e.what() << '\n';
        return 1;
    }
    return RunText(text, file.string());
}

// Runs the lines in order and stops at the first that fails, returning 1 with the script's name
// and line number in the message. An empty text returns 0.
int ScriptRunner::RunText(std::string_view text, const std::string& name)
{
    // The commands speak of this runtime's game (its settings, its wall clock), whichever ran last.
    Context::Scope scope(mRuntime.GetContext());
    size_t lineNumber = 0;
    for (size_t next = 0; next < text.size();) {
        // A last line without a line break makes find return npos, the largest value, so min picks
        // the end of the text; next then lies past the end and the loop stops.
        size_t lineEnd = std::min(text.find('\n', next), text.size());
        std::string raw(text.substr(next, lineEnd - next));
        next = lineEnd + 1;
        ++lineNumber;
        // Needed for files with CRLF line ends: the words would come out right without it, but the
        // text of expect would keep the carriage return and not match its label.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        size_t first = raw.find_first_not_of(BLANKS);
        // A # starts a comment only as the first character that isn't blank; further along it
        // belongs to a word or text.
        if (first == std::string::npos || raw[first] == '#')
            continue;
        raw = raw.substr(first);
        Line line;
        // The last word has no blank after it, so end is npos: substr then takes the remainder,
        // and the next search from npos finds nothing and ends the loop.
        for (size_t pos = 0; (pos = raw.find_first_not_of(BLANKS, pos)) != std::string::npos;) {
            size_t end = raw.find_first_of(BLANKS, pos);
            line.words.push_back(raw.substr(pos, end - pos));
            pos = end;
        }
        // The rest of the line after the first two words (expect PATH TEXT).
        size_t pos = 0;
        // Leaves pos on the blank right after the second word. The rest starts one character
        // later, so further blanks belong to the text: "expect A" followed by two blanks and "hi"
        // gives " hi" with one blank in front. With no text after the path, rest stays empty.
        for (int k = 0; k < 2 && pos != std::string::npos; ++k) {
            pos = raw.find_first_not_of(BLANKS, pos);
            pos = pos == std::string::npos ? pos : raw.find_first_of(BLANKS, pos);
        }
        if (pos != std::string::npos && pos < raw.size())
            line.rest = raw.substr(pos + 1);
        // Here, unlike in rest, the blanks before the text are dropped.
        if (size_t end = raw.find_first_of(BLANKS); end != std::string::npos)
            if (size_t after = raw.find_first_not_of(BLANKS, end); after != std::string::npos)
                line.afterName = raw.substr(after);
        std::string error;
        bool ok = false;
        // An exception derived from std::exception counts as a failure of this line and is
        // reported with its number; others pass through to the caller.
        try {
            ok = Execute(line, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!ok) {
            // Output of earlier lines, such as a dump, is pushed out before the message that ends
            // the script.
            mOut.Flush();
            mErr << name << ":" << std::to_string(lineNumber) << ": " << error << '\n';
            return 1;
        }
    }
    mOut.Flush();
    return 0;
}

// Finds the command by its exact name, letter case included, and hands the line on once its word
// count fits. A wrong count is answered with the usage text from the table.
bool ScriptRunner::Execute(const Line& line, std::string& error)
{
    for (const Command& command : Commands()) {
        if (line.words[0] != command.name)
            continue;
        if (line.Count() < command.minWords || line.Count() > command.maxWords) {
            error = std::string("usage: ") + command.usage;
            return false;
        }
        return command.run(*this, line, error);
    }
    error = "unknown command '" + line.words[0] + "'";
    return false;
}

bool ScriptRunner::Frames(const Line& line, std::string& error)
{
    long n = 0;
    double length = Runtime::FRAME;
    // The count is limited as if each frame had the standard length, and the total time is limited
    // as well. With a limit of 86400 seconds, 100000 frames pass the first test, but at 1 second
    // each they would last 100000 seconds and are refused.
    if (!ParseLong(line[0], n) || n < 0 || n > static_cast<long>(mMaxSeconds / Runtime::FRAME) ||
        (line.Count() > 1 && (!ParseNumber(line[1], 0, mMaxSeconds, length) || static_cast<double>(n) * length > mMaxSeconds))) {
        error = "usage: frames N [S] (a whole number of frames, at most a day of them; S: each one's length in seconds, 1/60 when not given)";
        return false;
    }
    RunFrames(n, length);
    return true;
}

bool ScriptRunner::Wait(const Line& line, std::string& error)
{
    double s = 0;
    if (!ParseNumber(line[0], 0, mMaxSeconds, s)) {
        error = "usage: wait S (seconds, from 0 to a day)";
        return false;
    }
    // Part of a frame is rounded up, so the wait is not cut short: at 60 frames a second 0.51
    // seconds are 30.6 frames and become 31. The small subtraction keeps a quotient that rounding
    // left just above 30 from becoming 31.
    RunFrames(static_cast<long>(std::ceil(s / Runtime::FRAME - 1e-9)));
    return true;
}

bool ScriptRunner::Press(const Line& line, std::string& error)
{
    const std::string& handler = line[0];
    const std::string* arg = line.Count() > 1 ? &line[1] : nullptr;
    auto bound = ControlQuery::ButtonsBoundTo(mRuntime.GetScene(), [&](const Call& c) { return CallMatches(c, handler, arg); });
    // Buttons that can't be pressed are set aside, so they don't make the choice ambiguous; they
    // serve to explain why nothing was found.
    std::vector<Button*> found, disabled;
    for (Button* b : bound)
        (b->Interactable() ? found : disabled).push_back(b);
    std::string what = handler + (arg ? " " + *arg : std::string());
    if (found.empty()) {
        error = disabled.empty() ? "no visible button is bound to " + what
                                 : "the button bound to " + what + " is not interactable (" + disabled[0]->GetElement()->Path() + ")";
        return false;
    }
    // Several candidates are an error rather than a guess. Their paths are listed, so the script
    // can add the argument or use click instead.
    if (found.size() > 1) {
        error = "more than one visible button is bound to " + what + ":" + Paths(found);
        return false;
    }
    return TapButton(*found[0], error);
}

bool ScriptRunner::Click(const Line& line, std::string& error)
{
    Element* e = FindByPath(mRuntime.GetScene(), line[0], error);
    if (!e)
        return false;
    // The path lookup can return a hidden element, so visibility has to be checked here.
    if (!e->ActiveInHierarchy()) {
        error = "'" + e->Path() + "' is not visible";
        return false;
    }
    Button* button = e->GetComponent<Button>();
    if (!button) {
        // A path may name a container, such as a row, in place of its button. That works if
        // exactly one visible button lies below it; with none or several the number is reported.
        std::vector<Button*> below;
        e->ForEachDescendant([&](Element& d) {
            if (auto* b = d.GetComponent<Button>(); b && d.ActiveInHierarchy())
                below.push_back(b);
        });
        if (below.size() != 1) {
            error = "'" + e->Path() + "' has " + std::to_string(below.size()) + " visible buttons, not one";
            return false;
        }
        button = below[0];
    }
    // Asked after the choice, because the button may be the one found below the named element.
    if (!button->Interactable()) {
        error = "'" + button->GetElement()->Path() + "' is not interactable";
        return false;
    }
    return TapButton(*button, error);
}

bool ScriptRunner::Slide(const Line& line, std::string& error)
{
    double v = 0;
    if (!ParseNumber(line[1], 0, 1, v)) {
        error = "usage: slide HANDLER VALUE (a number from 0 to 1)";
        return false;
    }
    // No argument is passed, so the handler's name alone selects the slider.
    auto found = ControlQuery::SlidersBoundTo(mRuntime.GetScene(), [&](const Call& c) { return CallMatches(c, line[0], nullptr); });
    if (found.size() != 1) {
        error = found.empty() ? "no visible slider is bound to " + line[0] : "more than one visible slider is bound to " + line[0];
        return false;
    }
    Slider& slider = *found[0];
    const Element& e = *slider.GetElement();
    if (!slider.Interactable()) {
        error = "the slider bound to " + line[0] + " is not interactable (" + e.Path() + ")";
        return false;
    }
    // The handle is taken where it is and dragged to where the value lies, in one frame.
    Vec2 from = slider.HandleAt(slider.Value()), to = slider.HandleAt(static_cast<float>(v));
    // The point tested is the handle at the slider's present value, since the press lands there
    // and not at the centre of the element.
    if (!Reaches(e, from, error))
        return false;
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Down, from});
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Move, to});
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Up, to});
    RunFrames(1);
    return true;
}

bool ScriptRunner::Tap(const Line& line, std::string& error)
{
    double x = 0, y = 0;
    if (!ParseNumber(line[0], -MAX_TAP_PIXELS, MAX_TAP_PIXELS, x) || !ParseNumber(line[1], -MAX_TAP_PIXELS, MAX_TAP_PIXELS, y)) {
        error = "usage: tap X Y (canvas pixels from the top left)";
        return false;
    }
    // A bare tap is not checked against a control: it goes wherever the point lies, and the
    // command succeeds even if nothing is there.
    Vec2 p = CanvasFromPixels(static_cast<float>(x), static_cast<float>(y));
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Down, p});
    // Press and release get a frame each, unlike a button press by TapNextFrame, so the game runs
    // once with the pointer held down.
    RunFrames(1);
    mRuntime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Up, p});
    RunFrames(1);
    return true;
}

bool ScriptRunner::Key(const Line& line, std::string& error)
{
    auto key = KeyNames::Parse(line[0]);
    if (!key) {
        error = "no key is named '" + line[0] + "' (the keys: " + KeyNames::List() + ")";
        return false;
    }
    mRuntime.QueueKey(*key);
    RunFrames(1);
    return true;
}

// Serves both pause and resume and tells them apart by the command's own name.
bool ScriptRunner::Pause(const Line& line, std::string&)
{
    mRuntime.QueuePause(line.words[0] == "pause");
    RunFrames(1);
    return true;
}

bool ScriptRunner::Clock(const Line& line, std::string& error)
{
    double s = 0;
    if (!ParseNumber(line[0], -mMaxSeconds, mMaxSeconds, s)) {
        error = "usage: clock S (seconds, at most a day either way)";
        return false;
    }
    // No frame runs here, so several clock lines can follow one another before the game goes on.
    Clock::AdvanceWall(s);
    return true;
}

bool ScriptRunner::DumpTree(const Line& line, std::string& error)
{
    // The table allows at most one word here, so a count of 1 means that something was given, and
    // it must be "rects".
    const bool rects = line.Count() == 1;
    if (rects && line[0] != "rects") {
        error = "usage: dump [rects]";
        return false;
    }
    mOut << Dump(mRuntime.GetScene(), rects);
    return true;
}

// Checks in order that the element exists, has a label, is visible and shows the text, so the
// message names the first thing that is wrong.
bool ScriptRunner::Expect(const Line& line, std::string& error)
{
    Element* e = FindByPath(mRuntime.GetScene(), line[0], error);
    if (!e)
        return false;
    auto* text = e->GetComponent<Text>();
    if (!text) {
        error = "'" + e->Path() + "' has no text label";
        return false;
    }
    // A script line can't hold a line break, so the expected text spells it as \n. The messages
    // below escape it again to stay on one line.
    std::string want = Unescape(line.rest);
    if (!e->ActiveInHierarchy()) {
        error = "'" + e->Path() + "' is not visible (it holds \"" + Escape(text->GetText()) + "\", expected \"" + Escape(want) + "\")";
        return false;
    }
    // The match is exact, with letter case and blanks counted; an expect without text demands an
    // empty label.
    if (text->GetText() != want) {
        error = "'" + e->Path() + "' shows \"" + Escape(text->GetText()) + "\", expected \"" + Escape(want) + "\"";
        return false;
    }
    return true;
}

bool ScriptRunner::Setting(const Line& line, std::string& error)
{
    long v = 0;
    // long has 64 bits on some platforms, so the range is checked before the cast to 32 bits:
    // 3000000000 is refused instead of wrapping round.
    if (!ParseLong(line[1], v) || v < INT32_MIN || v > INT32_MAX) {
        error = "usage: setting KEY VALUE (a 32-bit whole number)";
        return false;
    }
    if (!Settings::Installed()) {
        error = "no settings store is open";
        return false;
    }
    if (!Settings::SetInt(line[0], static_cast<int32_t>(v))) {
        error = "the settings store refused to write " + line[0];
        return false;
    }
    return true;
}

bool ScriptRunner::AllowErrors(const Line&, std::string&)
{
    // No command sets this back, so it holds for the rest of the runner's life.
    mErrorsFail = false;
    return true;
}

namespace {

// What a recorded session says before its start line: the store, the wall clock, the first
// frame's events and answers.
bool IsPreamble(std::string_view command)
{
    return command == "setting" || command == "clock" || command == "allow-errors" || command == "event" || command == "answer";
}

} // namespace

// Looks for the first command that isn't preamble: if it is start, the script opens the game
// itself. "clock 5" and then "start" gives true, while "frames 1" and then "start" gives false, as
// does a text with no such command.
bool ScriptRunner::StartsItself(std::string_view text)
{
    for (size_t next = 0; next < text.size();) {
        size_t lineEnd = std::min(text.find('\n', next), text.size());
        std::string_view raw = text.substr(next, lineEnd - next);
        next = lineEnd + 1;
        // Blanks and comments are skipped as in RunText; the two must agree on what a line's
        // command is. A carriage return counts as blank, so it needs no separate removal here.
        size_t first = raw.find_first_not_of(BLANKS);
        if (first == std::string_view::npos || raw[first] == '#')
            continue;
        raw = raw.substr(first);
        std::string_view command = raw.substr(0, raw.find_first_of(BLANKS));
        if (command == "start")
            return true;
        if (!IsPreamble(command))
            return false;
    }
    return false;
}

bool ScriptRunner::Start(const Line& line, std::string& error)
{
    // Works once: the flag is cleared below, so a second start is refused, as is one in a script
    // whose screen was opened for it.
    if (!mAwaitingStart) {
        error = "start comes first (after the store's settings): the game is already running";
        return false;
    }
    uint64_t seed = 0;
    const std::string& word = line[1];
    // The seed is read as an unsigned 64-bit number, whose upper half a signed long could not
    // hold. A minus sign is refused.
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), seed);
    if (ec != std::errc() || ptr != word.data() + word.size()) {
        error = "usage: start SCREEN SEED (a whole number from 0)";
        return false;
    }
    mAwaitingStart = false;
    // Set before the first frame runs, so that RunFrames(1) below gives exactly one frame even if
    // that frame loads another screen.
    mExact = true;
    // The seed and the scripted network come before the screen opens, so that its first frame
    // already runs under them.
    mRuntime.Reseed(seed);
    // The network answers only as the recording says it did.
    HttpScript::Begin();
    mRuntime.StartScreen(line[0]);
    RunFrames(1);
    return true;
}

// Queues one input event and runs no frame, so several events can be delivered together by the
// next frames line.
bool ScriptRunner::Event(const Line& line, std::string& error)
{
    const std::string& kind = line[0];
    auto point = [&](size_t at, Vec2& out) {
        double x = 0, y = 0;
        // The coordinates must also be the last words: at is 2 for a pointer and 3 for a touch,
        // which makes the full counts 4 and 5.
        if (line.Count() != at + 2 || !ParseNumber(line[at], -MAX_TAP_PIXELS, MAX_TAP_PIXELS, x) ||
            !ParseNumber(line[at + 1], -MAX_TAP_PIXELS, MAX_TAP_PIXELS, y))
            return false;
        out = CanvasFromPixels(static_cast<float>(x), static_cast<float>(y));
        return true;
    };
    auto phase = [](const std::string& word, PointerPhase& out) {
        static const std::pair<const char*, PointerPhase> names[] = {
            {"down", PointerPhase::Down}, {"move", PointerPhase::Move}, {"up", PointerPhase::Up}, {"cancel", PointerPhase::Cancel}};
        for (auto& [name, p] : names)
            if (word == name) {
                out = p;
                return true;
            }
        return false;
    };
    const std::string usage = "usage: event pointer PHASE X Y, event touch FINGER PHASE X Y, event key NAME, event pause or event resume";
    if (kind == "pointer") {
        PointerEvent e {PointerSource::Mouse, 0, PointerPhase::Down, {}};
        // The count is tested first because the words after it may not exist: "event pointer"
        // alone has no line[1].
        if (line.Count() != 4 || !phase(line[1], e.phase) || !point(2, e.position)) {
            error = usage;
            return false;
        }
        mRuntime.QueuePointer(e);
        return true;
    }
    if (kind == "touch") {
        PointerEvent e {PointerSource::Touch, 0, PointerPhase::Down, {}};
        long finger = 0;
        if (line.Count() != 5 || !ParseLong(line[1], finger) || !phase(line[2], e.phase) || !point(3, e.position)) {
            error = usage;
            return false;
        }
        e.finger = finger;
        mRuntime.QueuePointer(e);
        return true;
    }
    // With a wrong number of words the line falls through to the usage message at the end.
    if (kind == "key" && line.Count() == 2) {
        auto key = KeyNames::Parse(line[1]);
        if (!key) {
            error = "no key is named '" + line[1] + "' (the keys: " + KeyNames::List() + ")";
            return false;
        }
        mRuntime.QueueKey(*key);
        return true;
    }
    if ((kind == "pause" || kind == "resume") && line.Count() == 1) {
        mRuntime.QueuePause(kind == "pause");
        return true;
    }
    error = usage;
    return false;
}

bool ScriptRunner::Answer(const Line& line, std::string& error)
{
    // The last argument turns exceptions off: malformed JSON gives a discarded value, which is not
    // an object and so ends in the usage message.
    const nlohmann::json answer = nlohmann::json::parse(line.afterName, nullptr, false);
    // A missing key is accepted and leaves out as it was; a key that holds something other than a
    // string is not.
    auto text = [&](const char* key, std::string& out) {
        if (!answer.contains(key))
            return true;
        if (!answer[key].is_string())
            return false;
        out = answer[key].get<std::string>();
        return true;
    };
    HttpScript::Answer given;
    std::string hex;
    // The order matters: a key is read only after contains has found it, because operator[] on a
    // const JSON object must not be given a missing key. Having both body and bodyHex is refused,
    // even if one is empty.
    const bool ok = answer.is_object() && answer.contains("url") && answer["url"].is_string() && answer.contains("status") &&
        answer["status"].is_number_integer() && text("error", given.error) && text("body", given.body) && text("bodyHex", hex) &&
        hex.size() % 2 == 0 && !(answer.contains("body") && answer.contains("bodyHex"));
    if (ok && !hex.empty()) {
        // Two digits make one byte, so "4869" becomes "Hi". Both must be used up: in "4g" the
        // conversion stops after the 4, and the line fails.
        for (size_t i = 0; i < hex.size(); i += 2) {
            unsigned value = 0;
            auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
            if (ec != std::errc() || ptr != hex.data() + i + 2) {
                error = "answer: bodyHex holds something that is not two hexadecimal digits a byte";
                return false;
            }
            given.body += static_cast<char>(value);
        }
    }
    if (!ok) {
        error = "usage: answer {\"url\": …, \"status\": N, \"error\": …, \"body\": …} (one JSON object; bodyHex in place of body for a body that is not text)";
        return false;
    }
    given.url = answer["url"].get<std::string>();
    given.status = answer["status"].get<long>();
    HttpScript::Give(std::move(given));
    return true;
}

} // namespace velto
