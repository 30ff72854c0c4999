/*
 * Turns JSON screen and template files into element trees, and sprite and sound names into file
 * paths. BuildScreen and BuildTemplate take the same path: ReadJson gives the parsed file, a
 * Builder makes the elements and sets plain fields as it goes, ResolveDeferred then sets the
 * fields that need the finished tree, and CheckBuilt tests the result. Bad structure throws
 * ContentError, while a missing sprite or sound is only logged. Parsed files and found paths share
 * one cache, which lasts until ClearCache or SetDir.
 */
#include "platform/scene/Content.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Button.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ElementPath.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/FieldValue.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Stack.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/JsonTree.h"
#include "platform/services/Log.h"
#include "platform/services/TextFile.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

namespace velto {

namespace {

// The folder is worked out on the first call, so changing the environment variable later has no
// effect. The reference is writable because SetDir assigns through it.
std::filesystem::path& DirSlot()
{
    static std::filesystem::path dir = [] {
#ifndef __EMSCRIPTEN__
        // (A page's environment is a few names its script makes up: none of them is velto's.)
        if (const char* env = std::getenv("VELTO_CONTENT"); env && *env)
            return std::filesystem::path(env);
#endif
        return std::filesystem::path(VELTO_CONTENT_DIR);
    }();
    return dir;
}

struct Caches {
    std::map<std::filesystem::path, JsonTree> files;
    // An empty path as the value means that the name was looked for and nothing was found.
    std::map<std::string, std::filesystem::path, std::less<>> sprites, sounds;
};

Caches& Cache()
{
    static Caches cache;
    return cache;
}

// Where the loader is, for messages about what it finds there ("content/scenes/Main.json: Canvas/Icon"):
// a view of the loader's own text, set while a field is read.
std::string_view gLoadingWhere;

// The file name as messages show it: relative to the content folder when it lies inside it.
std::string DisplayName(const std::filesystem::path& file)
{
    // Taken from the parent folder, so the content folder's own name stays in the message: with
    // /game/content as the folder, /game/content/scenes/Main.json shows as
    // content/scenes/Main.json. A result that is empty or starts with ".." means there is no such
    // short form, and the path is shown as given.
    auto rel = file.lexically_relative(Content::Dir().parent_path());
    if (!rel.empty() && rel.native().rfind("..", 0) != 0)
        return rel.generic_string();
    return file.generic_string();
}

// A resource name must stay inside the content folder.
bool SafeResourceName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    // The test is on whole parts of the path: "a/../b" is refused, while "a..b" and "ui/close"
    // pass.
    std::filesystem::path p {std::string(name)};
    for (auto& part : p)
        if (part == "..")
            return false;
    return true;
}

// Extensions are tried in the order given, so a sprite that exists as both .svg and .png resolves
// to the .svg.
std::filesystem::path FirstExisting(std::map<std::string, std::filesystem::path, std::less<>>& cache, std::string_view name,
    std::initializer_list<const char*> extensions)
{
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::filesystem::path found;
    if (SafeResourceName(name)) {
        for (const char* ext : extensions) {
            auto file = Content::Dir() / (std::string(name) + ext);
            // With an error code passed in, a file that cannot be examined counts as absent
            // instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) {
                found = file;
                break;
            }
        }
    }
    // Misses are cached too, so a file added after a failed lookup is not found until the cache is
    // cleared.
    cache.emplace(std::string(name), found);
    return found;
}

void ReportMissing(const char* kind, std::string_view name)
{
    // The first letter of kind chooses the noun: "image" gives "sprite", anything else "clip".
    std::string line = std::string(kind) + ": no " + (kind[0] == 'i' ? "sprite" : "clip") + " '" + std::string(name) + "' in " +
        Content::Dir().string();
    // Empty outside SetField, so a check made from running code logs the line without a place in
    // front.
    if (!gLoadingWhere.empty())
        line = std::string(gLoadingWhere) + ": " + line;
    Log::Error(line);
}

// A content file, read and parsed once.
JsonTree::Value ReadJson(const std::filesystem::path& file)
{
    auto& files = Cache().files;
    if (auto it = files.find(file); it != files.end())
        return it->second.Root();
    // A file that fails to read or parse never reaches the cache, so the next request tries it
    // again. Only TextFileError is turned into ContentError here; other exceptions pass through
    // unchanged.
    try {
        const std::string shown = DisplayName(file);
        return files.emplace(file, JsonTree::Parse(TextFile::Read(file, TextFile::CONTENT_BYTES, shown), shown)).first->second.Root();
    } catch (const TextFileError& e) {
        throw ContentError(e.what());
    }
}

// A field whose value is set after the whole file is built. The Ref lets ResolveDeferred skip a
// component that is gone by then.
struct PendingField {
    Ref<Component> component;
    const FieldInfo* field;
    JsonTree::Value value;
    const std::string* where; // the element's, kept by the builder
    // These view the names held by the ComponentType and its FieldInfo, which outlast the build.
    std::string_view type, key;
};

// Builds the trees of one file. Build is called for each root first and ResolveDeferred after the
// last, because a field in the first root may point at an element in the second.
class Builder {
public:
    explicit Builder(std::string file) : mFile(std::move(file)) {}

    // Calls itself for the children with this element's path as their parentPath, so "Icon" under
    // the root "Canvas" gets the path "Canvas/Icon".
    std::shared_ptr<Element> Build(JsonTree::Value j, const std::string& parentPath)
    {
        // For errors found before the element has a usable name: they give the parent's path, or
        // "top" for a root.
        auto at = [&] { return mFile + ": " + (parentPath.empty() ? std::string("top") : parentPath); };
        if (!j.IsObject())
            throw ContentError(at() + ": an element must be an object");
        // The element's keys in one pass (an object lists its keys in the order of their names).
        JsonTree::Value name, active, pos, size, components, children;
        // Only the first unknown key is kept, and it is reported after the name is read so that
        // the message can give the element's own path. The tests look at data() because empty()
        // could not tell a key of "" from no key.
        std::string_view unknown;
        for (size_t i = 0; i < j.Size(); ++i) {
            const std::string_view key = j.KeyAt(i);
            const JsonTree::Value value = j.ValueAt(i);
            if (key == "name")
                name = value;
            else if (key == "active")
                active = value;
            else if (key == "pos")
                pos = value;
            else if (key == "size")
                size = value;
            else if (key == "components")
                components = value;
            else if (key == "children")
                children = value;
            else if (key != "comment" && unknown.data() == nullptr)
                unknown = key;
        }
        if (!name.IsString())
            throw ContentError(at() + ": an element needs a \"name\"");
        const std::string elementName(name.String());
        if (!ElementPath::UsableName(elementName))
            throw ContentError(at() + ": the name \"" + elementName +
                "\" cannot be written in a path (it may not be empty or \".\", hold a \"/\" or end in \"[…]\")");
        std::string path = parentPath.empty() ? elementName : parentPath + "/" + elementName;
        std::string where = mFile + ": " + path;
        if (unknown.data() != nullptr)
            throw ContentError(where + ": unknown key '" + std::string(unknown) + "'");

        auto element = std::make_shared<Element>(elementName);
        if (active) {
            if (!active.IsBool())
                throw ContentError(where + ": \"active\" must be true or false");
            element->SetActiveForBuild(active.Bool());
        }
        if (pos)
            element->SetLocalPosition(ReadVec(pos, where, "pos"));
        if (size)
            element->SetSize(ReadVec(size, where, "size"));
        if (components) {
            if (!components.IsArray())
                throw ContentError(where + ": \"components\" must be a list");
            const std::string* kept = nullptr;
            for (size_t i = 0; i < components.Size(); ++i)
                BuildComponent(*element, components[i], where, kept);
        }
        if (children) {
            if (!children.IsArray())
                throw ContentError(where + ": \"children\" must be a list");
            // Each child comes back with its whole subtree and is adopted only then, so plain
            // fields are set while their element's tree is still detached from this one.
            for (size_t i = 0; i < children.Size(); ++i)
                element->AdoptChild(Build(children[i], path));
        }
        return element;
    }

    // Resolves the fields that point at other elements, once the whole tree exists.
    void ResolveDeferred(const std::function<Element*(const std::string&)>& find)
    {
        // Fields are set in the order the build met them: an element's own components before those
        // of its children.
        for (auto& p : mPending) {
            Component* c = p.component.Get();
            if (!c)
                continue;
            SetField(*p.field, *c, p.value, FieldContext {find, *p.where, p.type, p.key});
        }
    }

private:
    // Every message names the file, the element path and the field.
    static void SetField(const FieldInfo& field, Component& c, JsonTree::Value value, const FieldContext& ctx)
    {
        // What the setter reports (a missing sprite) names the element too.
        struct Where {
            // The destructor puts the earlier text back on every way out, also when the setter
            // throws. Without it gLoadingWhere would go on viewing a string that may be gone.
            explicit Where(std::string_view where) : previous(std::exchange(gLoadingWhere, where)) {}
            ~Where() { gLoadingWhere = previous; }
            std::string_view previous;
        } scope(ctx.where);
        try {
            field.Set(c, FieldValue(value), ctx);
        } catch (const ContentError& e) {
            const std::string where = ctx.Where();
            // A message that already starts with the place is passed on as it is, so the place is
            // not written twice. One such as SetRole's, which only knows the bad value, gets the
            // place in front.
            if (std::string_view(e.what()).rfind(where, 0) == 0)
                throw;
            throw ContentError(where + ": " + e.what());
        }
    }

    static Vec2 ReadVec(JsonTree::Value v, const std::string& where, std::string_view key)
    {
        // With no type set, Where() ends in the key alone, as in "file: Canvas/Icon: pos".
        // findElement is empty because numbers name no elements.
        const FieldContext ctx {{}, where, {}, key};
        // Exactly two numbers are needed: [10], [10, 20, 0] and ["10", 20] all throw.
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
            throw ContentError(ctx.Where() + ": expected [x, y]");
        Vec2 out;
        FieldReader::Read(FieldValue(v[0]), out.x, ctx);
        FieldReader::Read(FieldValue(v[1]), out.y, ctx);
        return out;
    }

    // kept: the element's where as the builder keeps it for deferred fields (once per element).
    void BuildComponent(Element& element, JsonTree::Value cj, const std::string& where, const std::string*& kept)
    {
        const JsonTree::Value typeValue = cj.Find("type");
        if (!cj.IsObject() || !typeValue.IsString())
            throw ContentError(where + ": a component needs a \"type\"");
        const std::string_view typeName = typeValue.String();
        const ComponentType* type = TypeRegistry::Get().Find(typeName);
        if (!type)
            throw ContentError(where + ": unknown component type '" + std::string(typeName) + "'");
        auto component = type->create();
        // Taken before the move, which leaves component empty; from then on the element keeps the
        // object alive.
        Component* raw = component.get();
        element.AttachComponentForBuild(std::move(component), type);
        // Keys come in the order of their names, not as written in the file, so a button's
        // "interactable" is set before its "role". A setter must not count on a field that sorts
        // after its own.
        for (size_t i = 0; i < cj.Size(); ++i) {
            const std::string_view key = cj.KeyAt(i);
            if (key == "type" || key == "comment")
                continue;
            const FieldInfo* field = type->FindField(key);
            if (!field)
                throw ContentError(where + ": " + type->name + " has no field '" + std::string(key) + "'");
            if (field->deferred) {
                if (!kept)
                    kept = &mWheres.emplace_back(where);
                mPending.push_back({Ref<Component>(raw), field, cj.ValueAt(i), kept, type->name, field->name});
            } else {
                // findElement stays empty because the tree is not complete yet. A setter that
                // called it would throw std::bad_function_call, so a field that looks up elements
                // must be marked deferred.
                SetField(*field, *raw, cj.ValueAt(i), FieldContext {{}, where, type->name, field->name});
            }
        }
    }

    std::string mFile;
    std::vector<PendingField> mPending;
    // A deque, because adding at its end leaves the addresses of earlier strings unchanged.
    // PendingField::where points at them, and a vector would move them as it grows.
    std::deque<std::string> mWheres;
};

// The dialog a button belongs to, for its role: the nearest element at or above it whose image
// takes the pointer over the whole canvas (a veil, which keeps every tap from what lies below, or
// a screen's backdrop), else the root of its tree. Only one dialog's buttons are reachable at once.
const Element* DialogOf(const Element& button)
{
    const Element* top = &button;
    for (const Element* e = &button; e; e = e->Parent()) {
        // Follows the walk upwards, so if no element qualifies it ends as the root.
        top = e;
        auto* image = e->GetComponent<Image>();
        if (image && image->Raycast() && e->Size().x >= CANVAS_WIDTH && e->Size().y >= CANVAS_HEIGHT)
            return e;
    }
    return top;
}

// What a file must hold together, checked in one walk over what it built:
// - a role for one button of each dialog at most (the key of that role could not tell two apart);
// - a stack that names its card and lays out nothing outside its element.
// A role given twice is told before any stack's problem, wherever the two stand.
void CheckBuilt(const std::vector<std::shared_ptr<Element>>& roots, const std::string& file)
{
    // Maps a dialog and a role to the first button found with them. Two "ok" buttons under one
    // veil share a key, so the second emplace adds nothing and the error names both; an "ok" and a
    // "cancel" there have different keys.
    std::map<std::pair<const Element*, ButtonRole>, const Element*> seen;
    std::string stackProblem;
    for (auto& root : roots)
        root->ForEachDescendant([&](Element& e) {
            if (auto* button = e.GetComponent<Button>(); button && button->Role() != ButtonRole::None) {
                auto [it, added] = seen.emplace(std::pair {DialogOf(e), button->Role()}, &e);
                if (!added)
                    throw ContentError(file + ": " + e.Path() + ": Button.role: '" + it->second->Path() + "' is already the " +
                        Button::RoleName(button->Role()) + " button of the dialog '" + it->first.first->Path() +
                        "' (one button of each role in a dialog)");
            }
            // Only the first stack problem is kept, and later stacks are not examined. It is held
            // until the walk ends because a repeated role further on must be thrown first.
            if (auto* stack = stackProblem.empty() ? e.GetComponent<Stack>() : nullptr)
                if (std::string problem = stack->Problem(); !problem.empty())
                    stackProblem = file + ": " + e.Path() + ": " + problem;
        });
    if (!stackProblem.empty())
        throw ContentError(stackProblem);
}

} // namespace

const std::filesystem::path& Content::Dir() { return DirSlot(); }

void Content::SetDir(std::filesystem::path dir)
{
    DirSlot() = std::move(dir);
    // The sprite and sound caches are keyed by name alone, so entries from the old folder would
    // otherwise answer for the new one.
    ClearCache();
}

std::filesystem::path Content::ScreenFile(std::string_view name)
{
    // A screen name is a single part: "Main" gives scenes/Main.json, and "menus/Main" throws.
    if (!SafeResourceName(name) || name.find('/') != std::string_view::npos)
        throw ContentError("not a screen name: '" + std::string(name) + "'");
    return Dir() / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path Content::TemplateFile(std::string_view path)
{
    // Slashes are allowed here, and the path starts at the content folder itself: "ui/Row" gives
    // ui/Row.json.
    if (!SafeResourceName(path))
        throw ContentError("not a template path: '" + std::string(path) + "'");
    return Dir() / (std::string(path) + ".json");
}

// A refused name gives an empty path, the same as a missing file; it does not throw as ScreenFile
// and TemplateFile do.
std::filesystem::path Content::SpriteFile(std::string_view path) { return FirstExisting(Cache().sprites, path, {".svg", ".png", ".webp"}); }

std::filesystem::path Content::SoundFile(std::string_view path) { return FirstExisting(Cache().sounds, path, {".wav", ".ogg"}); }

void Content::CheckSprite(std::string_view path)
{
    // The lookup is cached but the report is not, so each check of the same missing name reports
    // it again.
    if (SpriteFile(path).empty())
        ReportMissing("image", path);
}

void Content::CheckSound(std::string_view path)
{
    if (SoundFile(path).empty())
        ReportMissing("sound", path);
}

// Parsed files go as well, so the next build reads them from disk again.
void Content::ClearCache() { Cache() = Caches {}; }

// The roots come back in file order and not yet activated; that step is left to the caller.
std::vector<std::shared_ptr<Element>> Content::BuildScreen(const std::filesystem::path& file)
{
    const JsonTree::Value j = ReadJson(file);
    std::string name = DisplayName(file);
    const JsonTree::Value rootList = j.Find("roots");
    if (!rootList.IsArray())
        throw ContentError(name + ": a screen file needs \"roots\": [ … ]");
    Builder builder(name);
    std::vector<std::shared_ptr<Element>> roots;
    roots.reserve(rootList.Size());
    for (size_t i = 0; i < rootList.Size(); ++i)
        roots.push_back(builder.Build(rootList[i], ""));
    // The search covers every root of the file, which is why it waits until the loop above has
    // built them all.
    builder.ResolveDeferred([&roots](const std::string& path) { return ElementPath::Follow(roots, path); });
    CheckBuilt(roots, name);
    return roots;
}

std::shared_ptr<Element> Content::BuildTemplate(std::string_view path)
{
    auto file = TemplateFile(path);
    const JsonTree::Value j = ReadJson(file);
    std::string name = DisplayName(file);
    const JsonTree::Value top = j.Find("root");
    if (!top)
        throw ContentError(name + ": a template file needs \"root\": { … }");
    Builder builder(name);
    auto root = builder.Build(top, "");
    Element* built = root.get();
    // The template has no parent yet, so paths are looked up from its own top element and not from
    // the tree it will join.
    builder.ResolveDeferred([built](const std::string& p) -> Element* { return built->Find(p); });
    CheckBuilt({root}, name);
    return root;
}

Element* Content::Instantiate(std::string_view path, Element* parent)
{
    // Tested before the build, so a null or dead parent costs no file read.
    if (!parent || !parent->IsAlive())
        return nullptr;
    // A ContentError from here reaches the caller with the parent unchanged, since nothing has
    // been adopted yet.
    auto root = BuildTemplate(path);
    Element* raw = root.get();
    parent->AdoptChild(std::move(root));
    // Activation follows adoption, so it runs with the element already in its place under the
    // parent.
    raw->Activate();
    // The element is tested again after Activate: the motion is told only if there is a current
    // scene and the element is still alive and active together with its ancestors.
    if (Scene* scene = Scene::CurrentOrNull(); scene && raw->IsAlive() && raw->ActiveInHierarchy())
        scene->GetMotion().Shown(*raw);
    return raw;
}

} // namespace velto
