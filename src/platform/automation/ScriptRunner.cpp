#include "platform/automation/ScriptRunner.h"

#include "platform/scene/Button.h"
#include "platform/services/Clock.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/services/Settings.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/automation/Transcript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace velto {

namespace {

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

bool ParseLong(const std::string& s, long& out)
{
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out)
{
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

void DumpWalk(const Element& e, std::ostringstream& out)
{
    if (!e.ActiveSelf())
        return;
    out << e.Path();
    if (auto* text = e.GetComponent<Text>())
        out << "\ttext=" << Escape(text->GetText());
    if (auto* image = e.GetComponent<Image>(); image && !image->Sprite().empty())
        out << "\tsprite=" << image->Sprite();
    out << '\n';
    for (size_t i = 0; i < e.ChildCount(); ++i)
        DumpWalk(*e.GetChild(i), out);
}

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> out;
    while (!path.empty()) {
        size_t slash = path.find('/');
        out.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path = path.substr(slash + 1);
    }
    return out;
}

// The index of e among the siblings of the same name.
size_t SameNameIndex(const Element& e, const Scene& scene)
{
    size_t index = 0;
    if (Element* parent = e.Parent()) {
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Element* s = parent->GetChild(i);
            if (s == &e)
                return index;
            index += s->Name() == e.Name();
        }
    } else {
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            Element* s = scene.GetRoot(i);
            if (s == &e)
                return index;
            index += s->Name() == e.Name();
        }
    }
    return index;
}

bool SegmentMatches(const Element& e, const std::string& segment, const Scene& scene)
{
    if (!segment.empty() && segment.back() == ']') {
        size_t open = segment.rfind('[');
        if (open != std::string::npos) {
            long k = 0;
            if (ParseLong(segment.substr(open + 1, segment.size() - open - 2), k))
                return e.Name() == segment.substr(0, open) && SameNameIndex(e, scene) == static_cast<size_t>(k);
        }
    }
    return e.Name() == segment;
}

bool TailMatches(const Element& e, const std::vector<std::string>& segments, const Scene& scene)
{
    const Element* at = &e;
    for (size_t i = segments.size(); i-- > 0;) {
        if (!at || !SegmentMatches(*at, segments[i], scene))
            return false;
        at = at->Parent();
    }
    return true;
}

template <class F>
void ForEachElement(const Scene& scene, F&& f)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant(f);
}

std::string ArgText(const HandlerArg& arg)
{
    if (std::holds_alternative<int>(arg))
        return std::to_string(std::get<int>(arg));
    if (std::holds_alternative<float>(arg)) {
        std::ostringstream s;
        s << std::get<float>(arg);
        return s.str();
    }
    if (std::holds_alternative<std::string>(arg))
        return std::get<std::string>(arg);
    return {};
}

bool CallMatches(const Call& call, const std::string& handler, const std::string* arg)
{
    if (!call.handler)
        return false;
    bool nameMatches = call.handler->name == handler || call.componentName + "." + call.handler->name == handler;
    if (!nameMatches)
        return false;
    if (!arg)
        return true;
    if (std::holds_alternative<float>(call.arg)) {
        double want = 0;
        return ParseDouble(*arg, want) && std::abs(want - std::get<float>(call.arg)) < 1e-6;
    }
    return ArgText(call.arg) == *arg;
}

} // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err)
    : mRuntime(runtime), mOut(out), mErr(err)
{
}

std::string ScriptRunner::Dump(const Scene& scene)
{
    std::ostringstream out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        DumpWalk(*scene.GetRoot(i), out);
    return out.str();
}

Element* ScriptRunner::FindByPath(const Scene& scene, std::string_view path, std::string& error)
{
    auto segments = SplitPath(path);
    if (segments.empty()) {
        error = "empty path";
        return nullptr;
    }
    std::vector<Element*> all, visible;
    ForEachElement(scene, [&](Element& e) {
        if (TailMatches(e, segments, scene)) {
            all.push_back(&e);
            if (e.ActiveInHierarchy())
                visible.push_back(&e);
        }
    });
    if (all.size() == 1)
        return all[0];
    if (all.empty()) {
        error = "no element '" + std::string(path) + "'";
        return nullptr;
    }
    if (visible.size() == 1)
        return visible[0];
    error = "'" + std::string(path) + "' is ambiguous:";
    for (size_t i = 0; i < all.size() && i < 5; ++i)
        error += " " + all[i]->Path();
    return nullptr;
}

void ScriptRunner::RunFrames(long count)
{
    bool loaded = false;
    for (long i = 0; i < count; ++i)
        loaded = !mRuntime.Frame(FRAME).empty();
    // A screen loaded by the last frame gets its first frame too (its Start runs there).
    for (int guard = 0; loaded && guard < 16; ++guard)
        loaded = !mRuntime.Frame(FRAME).empty();
}

void ScriptRunner::PressNextFrame(Button* button)
{
    Ref<Button> target(button);
    mRuntime.QueueInput([this, target] {
        if (Button* b = target.Get())
            mRuntime.PressButton(*b);
    });
    RunFrames(1);
}

int ScriptRunner::RunSession(Runtime& runtime, const std::string& startScreen, const std::filesystem::path& script,
    std::ostream& out, std::ostream& err)
{
    Transcript transcript(runtime, out);
    runtime.StartScreen(startScreen);
    // The script starts after the first screen's first frame.
    ScriptRunner runner(runtime, out, err);
    runner.RunFrames(1);
    return script.empty() ? 0 : runner.RunFile(script);
}

int ScriptRunner::RunFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        mErr << file.string() << ": cannot read the script\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return RunText(buffer.str(), file.string());
}

int ScriptRunner::RunText(std::string_view text, const std::string& name)
{
    size_t lineNumber = 0;
    std::istringstream lines {std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = line.substr(first);
        std::vector<std::string> words;
        std::istringstream ws(line);
        for (std::string w; ws >> w;)
            words.push_back(w);
        // The rest of the line after the first two words (expect PATH TEXT).
        std::string rest;
        {
            size_t pos = 0;
            for (int k = 0; k < 2 && pos != std::string::npos; ++k) {
                pos = line.find_first_not_of(" \t", pos);
                pos = pos == std::string::npos ? pos : line.find_first_of(" \t", pos);
            }
            if (pos != std::string::npos && pos < line.size())
                rest = line.substr(pos + 1);
        }
        std::string error;
        bool ok = false;
        try {
            ok = Execute(words, rest, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!ok) {
            mOut.flush();
            mErr << name << ":" << lineNumber << ": " << error << '\n';
            return 1;
        }
    }
    mOut.flush();
    return 0;
}

bool ScriptRunner::Execute(const std::vector<std::string>& w, const std::string& rest, std::string& error)
{
    const std::string& cmd = w[0];
    auto need = [&](size_t n, const char* usage) {
        if (w.size() < n + 1) {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    Scene& scene = mRuntime.GetScene();

    if (cmd == "frames") {
        long n = 0;
        if (!need(1, "frames N") || !ParseLong(w[1], n) || n < 0) {
            error = "usage: frames N (a whole number of frames)";
            return false;
        }
        RunFrames(n);
        return true;
    }
    if (cmd == "wait") {
        double s = 0;
        if (!need(1, "wait S") || !ParseDouble(w[1], s) || s < 0) {
            error = "usage: wait S (seconds, not negative)";
            return false;
        }
        RunFrames(static_cast<long>(std::ceil(s / FRAME - 1e-9)));
        return true;
    }
    if (cmd == "press") {
        if (!need(1, "press HANDLER [ARG]"))
            return false;
        const std::string* arg = w.size() > 2 ? &w[2] : nullptr;
        std::vector<Button*> found;
        std::vector<Button*> disabled;
        ForEachElement(scene, [&](Element& e) {
            auto* button = e.GetComponent<Button>();
            if (!button || !e.ActiveInHierarchy())
                return;
            for (auto& call : button->OnClick()) {
                if (CallMatches(call, w[1], arg)) {
                    (button->Interactable() ? found : disabled).push_back(button);
                    return;
                }
            }
        });
        std::string what = w[1] + (arg ? " " + *arg : std::string());
        if (found.empty()) {
            error = disabled.empty() ? "no visible button is bound to " + what
                                     : "the button bound to " + what + " is not interactable (" + disabled[0]->GetElement()->Path() + ")";
            return false;
        }
        if (found.size() > 1) {
            error = "more than one visible button is bound to " + what + ":";
            for (auto* b : found)
                error += " " + b->GetElement()->Path();
            return false;
        }
        PressNextFrame(found[0]);
        return true;
    }
    if (cmd == "click") {
        if (!need(1, "click PATH"))
            return false;
        Element* e = FindByPath(scene, w[1], error);
        if (!e)
            return false;
        if (!e->ActiveInHierarchy()) {
            error = "'" + e->Path() + "' is not visible";
            return false;
        }
        Button* button = e->GetComponent<Button>();
        if (!button) {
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
        if (!button->Interactable()) {
            error = "'" + button->GetElement()->Path() + "' is not interactable";
            return false;
        }
        PressNextFrame(button);
        return true;
    }
    if (cmd == "slide") {
        double v = 0;
        if (!need(2, "slide HANDLER VALUE") || !ParseDouble(w[2], v)) {
            error = "usage: slide HANDLER VALUE (a number from 0 to 1)";
            return false;
        }
        std::vector<Slider*> found;
        ForEachElement(scene, [&](Element& e) {
            auto* slider = e.GetComponent<Slider>();
            if (!slider || !e.ActiveInHierarchy())
                return;
            for (auto& call : slider->OnValueChanged())
                if (CallMatches(call, w[1], nullptr)) {
                    found.push_back(slider);
                    return;
                }
        });
        if (found.size() != 1) {
            error = found.empty() ? "no visible slider is bound to " + w[1] : "more than one visible slider is bound to " + w[1];
            return false;
        }
        Ref<Slider> target(found[0]);
        float value = static_cast<float>(v);
        mRuntime.QueueInput([target, value] {
            if (Slider* s = target.Get())
                s->SetValue(value);
        });
        RunFrames(1);
        return true;
    }
    if (cmd == "tap") {
        double x = 0, y = 0;
        if (!need(2, "tap X Y") || !ParseDouble(w[1], x) || !ParseDouble(w[2], y)) {
            error = "usage: tap X Y (canvas pixels from the top left)";
            return false;
        }
        Vec2 p = CanvasFromPixels(static_cast<float>(x), static_cast<float>(y));
        mRuntime.QueueInput([this, p] { mRuntime.PointerDown(p); });
        RunFrames(1);
        mRuntime.QueueInput([this, p] { mRuntime.PointerUp(p); });
        RunFrames(1);
        return true;
    }
    if (cmd == "pause" || cmd == "resume") {
        mRuntime.QueuePause(cmd == "pause");
        RunFrames(1);
        return true;
    }
    if (cmd == "clock") {
        double s = 0;
        if (!need(1, "clock S") || !ParseDouble(w[1], s)) {
            error = "usage: clock S (seconds)";
            return false;
        }
        Clock::AdvanceWall(s);
        return true;
    }
    if (cmd == "dump") {
        mOut << Dump(scene);
        return true;
    }
    if (cmd == "expect") {
        if (!need(1, "expect PATH TEXT"))
            return false;
        Element* e = FindByPath(scene, w[1], error);
        if (!e)
            return false;
        auto* text = e->GetComponent<Text>();
        if (!text) {
            error = "'" + e->Path() + "' has no text label";
            return false;
        }
        std::string want = Unescape(rest);
        if (!e->ActiveInHierarchy()) {
            error = "'" + e->Path() + "' is not visible (it holds \"" + Escape(text->GetText()) + "\", expected \"" + Escape(want) + "\")";
            return false;
        }
        if (text->GetText() != want) {
            error = "'" + e->Path() + "' shows \"" + Escape(text->GetText()) + "\", expected \"" + Escape(want) + "\"";
            return false;
        }
        return true;
    }
    if (cmd == "setting") {
        long v = 0;
        if (!need(2, "setting KEY VALUE") || !ParseLong(w[2], v) || v < INT32_MIN || v > INT32_MAX) {
            error = "usage: setting KEY VALUE (a 32-bit whole number)";
            return false;
        }
        if (!Settings::Installed()) {
            error = "no settings store is open";
            return false;
        }
        if (!Settings::SetInt(w[1], static_cast<int32_t>(v))) {
            error = "the settings store refused to write " + w[1];
            return false;
        }
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

} // namespace velto
