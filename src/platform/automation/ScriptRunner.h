#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Button;
class Element;
class Runtime;
class Scene;

// Runs an automation script against a runtime: one command a line, lines whose first non-blank
// character is '#' are comments. Commands: frames N, wait S, press HANDLER [ARG], click PATH,
// slide HANDLER VALUE, tap X Y, pause, resume, clock S, dump, expect PATH TEXT, setting KEY VALUE.
// Every command that runs frames also runs the first frame of a screen it caused to load, so the
// next command sees that screen after its Start.
class ScriptRunner {
public:
    ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err);

    // Returns 0 when every command succeeded, 1 at the first failure (reported on err with the
    // script's name and line).
    int RunFile(const std::filesystem::path& file);
    // A whole scripted run: attaches a transcript to out, opens startScreen, runs its first frame,
    // then the script (none: just that frame). Returns 0 or 1 as RunFile does.
    static int RunSession(Runtime& runtime, const std::string& startScreen, const std::filesystem::path& script,
        std::ostream& out, std::ostream& err);
    int RunText(std::string_view text, const std::string& name);

    // The visible tree, one line per visible element: its full path, then "\ttext=…" and
    // "\tsprite=…" where it has a label or an image (line breaks written as \n).
    static std::string Dump(const Scene& scene);
    // Finds an element by its full path or a unique tail of it; "Name[k]" picks the k-th sibling of
    // that name. On failure returns nullptr and says why in error.
    static Element* FindByPath(const Scene& scene, std::string_view path, std::string& error);

private:
    void RunFrames(long count);
    // Presses the button in the input phase of the next frame, as a tap would, and runs that frame.
    void PressNextFrame(Button* button);
    bool Execute(const std::vector<std::string>& words, const std::string& rest, std::string& error);

    Runtime& mRuntime;
    std::ostream& mOut;
    std::ostream& mErr;
};

} // namespace velto
