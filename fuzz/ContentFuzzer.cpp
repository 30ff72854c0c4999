// The content loader on arbitrary text: its JSON reader is held to the JSON library's reading of
// the text, then the text is written as a screen file and as a template file of a scratch copy of
// fuzz/content, then loaded through the game's own entry points (a screen load and
// Content::Instantiate). A file either loads or is refused with a ContentError; nothing
// else may come out of the loader. What loads is then lived with: every element must be found
// again by its own path, and a few frames run with every visible button pressed, the sliders moved
// and the keys pressed, as a player (and the scripts) would.
#include "FuzzSupport.h"
#include "JsonCheck.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/TextLayout.h"
#include "platform/scene/Button.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ControlQuery.h"
#include "platform/scene/Element.h"
#include "platform/scene/ElementPath.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/services/JsonTree.h"
#include "platform/services/TextFile.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::fuzz;

namespace {

namespace fs = std::filesystem;

fs::path gContent;

// Every element is found again by its full path (dumps, scripts and reference fields rely on it).
void CheckPaths(const Scene& scene)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (!e.IsAlive())
                return;
            const std::string path = ElementPath::Of(e);
            if (scene.FindPath(path) != &e)
                FuzzSupport::Fail("the element at '" + path + "' is not found by its own path");
        });
}

// Label markup and line breaking never lose a character that is not a space or a line break.
void CheckLabels(const Scene& scene)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            auto* text = e.GetComponent<Text>();
            if (!text)
                return;
            auto chars = TextLayout::Parse(text->GetText(), text->GetColor());
            const float size = static_cast<float>(text->FontSize());
            auto lines = TextLayout::Wrap(chars, e.Size().x, [size](char32_t c) { return c < 0x80 ? size / 2 : size; });
            std::u32string before, after;
            for (auto& c : chars)
                if (c.code != U' ' && c.code != U'\n')
                    before += c.code;
            for (auto& line : lines)
                for (auto& c : line.chars)
                    if (c.code != U' ' && c.code != U'\n')
                        after += c.code;
            if (before != after)
                FuzzSupport::Fail("wrapping the label of '" + e.Path() + "' changed its characters");
        });
}

// A few frames of play, as a player's hands would give them: a tap at the centre of every visible
// button, every slider's handle dragged, keys pressed.
void Play(Runtime& runtime)
{
    for (int round = 0; round < 3; ++round) {
        Scene& scene = runtime.GetScene();
        CheckPaths(scene);
        auto tap = [&runtime](Vec2 p) {
            runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Down, p});
            runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Up, p});
        };
        for (Button* b : ControlQuery::ButtonsBoundTo(scene, [](const Call&) { return true; })) {
            Rect r = b->GetElement()->WorldRect();
            tap({r.x, r.y});
        }
        for (Slider* s : ControlQuery::SlidersBoundTo(scene, [](const Call&) { return true; })) {
            runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Down, s->HandleAt(s->Value())});
            runtime.QueuePointer({PointerSource::Touch, 1, PointerPhase::Down, s->HandleAt(0.5f)});
            runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Move, s->HandleAt(s->Value() > 0.5f ? 0.1f : 0.9f)});
            runtime.QueuePointer({PointerSource::Mouse, 0, PointerPhase::Up, s->HandleAt(0.3f)});
            runtime.QueuePointer({PointerSource::Touch, 1, PointerPhase::Cancel, s->HandleAt(0.5f)});
        }
        runtime.QueueKey(round == 0 ? Key::Escape : round == 1 ? Key::Enter : Key::Space);
        tap({0, 0});
        runtime.Frame(Runtime::FRAME * 30);
        (void)ScriptRunner::Dump(runtime.GetScene());
    }
    CheckLabels(runtime.GetScene());
}

// The loader's own JSON reader holds what the JSON library reads from the same text, and refuses
// what the library refuses with the library's very message.
void CheckReader(std::string_view text)
{
    std::string libraryError, readerError, library, reader;
    auto dump = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    try {
        library = dump(TextFile::ParseJson(std::string(text), "Fuzz.json"));
    } catch (const TextFileError& e) {
        libraryError = e.what();
    }
    try {
        reader = dump(JsonTree::Parse(std::string(text), "Fuzz.json").Root().ToJson());
    } catch (const TextFileError& e) {
        readerError = e.what();
    }
    if (readerError != libraryError)
        FuzzSupport::Fail("the content's reader and the JSON library disagree about a text: '" + readerError + "' / '" + libraryError + "'");
    if (library != reader)
        FuzzSupport::Fail("the content's reader holds " + reader.substr(0, 200) + " where the JSON library holds " + library.substr(0, 200));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::Quiet();
    gContent = FuzzSupport::ScratchDir() / "content";
    fs::copy(FuzzSupport::ContentDir(), gContent, fs::copy_options::recursive);
    Content::SetDir(gContent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckReader(text);
    FuzzSupport::WriteFile(gContent / "scenes" / "Fuzz.json", text);
    FuzzSupport::WriteFile(gContent / "Prefabs" / "Fuzz.json", text);
    Content::ClearCache();

    HeadlessBackend backend;
    Runtime::Options options;
    options.seed = 1;
    Runtime runtime(backend, options);

    // As a screen.
    bool loaded = false;
    try {
        runtime.StartScreen("Fuzz");
        loaded = true;
    } catch (const ContentError&) {
    }
    // A file that is not JSON (by a check of our own, not the loader's library) never loads.
    if (loaded && !JsonCheck::MayBeJson(text))
        FuzzSupport::Fail("a screen file that is not JSON was loaded");
    if (loaded)
        Play(runtime);

    // As a template, created on the host screen as game code creates one.
    runtime.StartScreen("Host");
    Element* parent = runtime.GetScene().FindPath("Canvas/List");
    if (!parent)
        FuzzSupport::Fail("the host screen has no Canvas/List");
    loaded = false;
    try {
        loaded = Content::Instantiate("Prefabs/Fuzz", parent) != nullptr;
    } catch (const ContentError&) {
    }
    // A file that is not JSON (by a check of our own, not the loader's library) never loads.
    if (loaded && !JsonCheck::MayBeJson(text))
        FuzzSupport::Fail("a template file that is not JSON was instantiated");
    if (loaded)
        Play(runtime);
    return 0;
}
