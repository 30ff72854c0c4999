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
#include "platform/services/Log.h"
#include "platform/services/TextFile.h"

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace velto {

namespace {

std::filesystem::path& DirSlot()
{
    static std::filesystem::path dir = [] {
        if (const char* env = std::getenv("VELTO_CONTENT"); env && *env)
            return std::filesystem::path(env);
        return std::filesystem::path(VELTO_CONTENT_DIR);
    }();
    return dir;
}

struct Caches {
    std::map<std::filesystem::path, nlohmann::json> files;
    std::map<std::string, std::filesystem::path, std::less<>> sprites, sounds;
};

Caches& Cache()
{
    static Caches cache;
    return cache;
}

// Where the loader is, for messages about what it finds there ("content/scenes/Main.json: Canvas/Icon").
std::string gLoadingWhere;

// The file name as messages show it: relative to the content folder when it lies inside it.
std::string DisplayName(const std::filesystem::path& file)
{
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
    std::filesystem::path p {std::string(name)};
    for (auto& part : p)
        if (part == "..")
            return false;
    return true;
}

std::filesystem::path FirstExisting(std::map<std::string, std::filesystem::path, std::less<>>& cache, std::string_view name,
    std::initializer_list<const char*> extensions)
{
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::filesystem::path found;
    if (SafeResourceName(name)) {
        for (const char* ext : extensions) {
            auto file = Content::Dir() / (std::string(name) + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) {
                found = file;
                break;
            }
        }
    }
    cache.emplace(std::string(name), found);
    return found;
}

void ReportMissing(const char* kind, std::string_view name)
{
    std::string line = std::string(kind) + ": no " + (kind[0] == 'i' ? "sprite" : "clip") + " '" + std::string(name) + "' in " +
        Content::Dir().string();
    if (!gLoadingWhere.empty())
        line = gLoadingWhere + ": " + line;
    Log::Error(line);
}

const nlohmann::json& ReadJson(const std::filesystem::path& file)
{
    auto& files = Cache().files;
    if (auto it = files.find(file); it != files.end())
        return it->second;
    try {
        return files.emplace(file, TextFile::ReadJson(file, TextFile::CONTENT_BYTES, DisplayName(file))).first->second;
    } catch (const TextFileError& e) {
        throw ContentError(e.what());
    }
}

const std::set<std::string>& ElementKeys()
{
    static const std::set<std::string> keys {"name", "active", "pos", "size", "components", "children", "comment"};
    return keys;
}

struct PendingField {
    Ref<Component> component;
    const FieldInfo* field;
    const nlohmann::json* value;
    std::string where;
};

class Builder {
public:
    explicit Builder(std::string file) : mFile(std::move(file)) {}

    std::shared_ptr<Element> Build(const nlohmann::json& j, const std::string& parentPath)
    {
        if (!j.is_object())
            throw ContentError(mFile + ": " + (parentPath.empty() ? "top" : parentPath) + ": an element must be an object");
        if (!j.contains("name") || !j["name"].is_string())
            throw ContentError(mFile + ": " + (parentPath.empty() ? "top" : parentPath) + ": an element needs a \"name\"");
        std::string name = j["name"].get<std::string>();
        if (!ElementPath::UsableName(name))
            throw ContentError(mFile + ": " + (parentPath.empty() ? "top" : parentPath) + ": the name \"" + name +
                "\" cannot be written in a path (it may not be empty or \".\", hold a \"/\" or end in \"[…]\")");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = mFile + ": " + path;
        for (auto& [key, value] : j.items())
            if (!ElementKeys().count(key))
                throw ContentError(where + ": unknown key '" + key + "'");

        auto element = std::make_shared<Element>(name);
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                throw ContentError(where + ": \"active\" must be true or false");
            element->SetActiveForBuild(j["active"].get<bool>());
        }
        if (j.contains("pos"))
            element->SetLocalPosition(ReadVec(j["pos"], where + ": pos"));
        if (j.contains("size"))
            element->SetSize(ReadVec(j["size"], where + ": size"));
        if (j.contains("components")) {
            if (!j["components"].is_array())
                throw ContentError(where + ": \"components\" must be a list");
            for (auto& cj : j["components"])
                BuildComponent(*element, cj, where);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array())
                throw ContentError(where + ": \"children\" must be a list");
            for (auto& child : j["children"])
                element->AdoptChild(Build(child, path));
        }
        return element;
    }

    // Resolves the fields that point at other elements, once the whole tree exists.
    void ResolveDeferred(const std::function<Element*(const std::string&)>& find)
    {
        for (auto& p : mPending) {
            Component* c = p.component.Get();
            if (!c)
                continue;
            SetField(*p.field, *c, *p.value, FieldContext {find, p.where});
        }
    }

private:
    // Every message names the file, the element path and the field.
    static void SetField(const FieldInfo& field, Component& c, const nlohmann::json& value, const FieldContext& ctx)
    {
        // What the setter reports (a missing sprite) names the element too.
        struct Where {
            explicit Where(const std::string& where) : previous(std::exchange(gLoadingWhere, where)) {}
            ~Where() { gLoadingWhere = previous; }
            std::string previous;
        } scope(ctx.where.substr(0, ctx.where.rfind(": ")));
        try {
            field.set(c, FieldValue(value), ctx);
        } catch (const ContentError& e) {
            if (std::string_view(e.what()).rfind(ctx.where, 0) == 0)
                throw;
            throw ContentError(ctx.where + ": " + e.what());
        }
    }

    static Vec2 ReadVec(const nlohmann::json& v, const std::string& where)
    {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw ContentError(where + ": expected [x, y]");
        Vec2 out;
        FieldReader::Read(FieldValue(v[0]), out.x, {{}, where});
        FieldReader::Read(FieldValue(v[1]), out.y, {{}, where});
        return out;
    }

    void BuildComponent(Element& element, const nlohmann::json& cj, const std::string& where)
    {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw ContentError(where + ": a component needs a \"type\"");
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::Get().Find(typeName);
        if (!type)
            throw ContentError(where + ": unknown component type '" + typeName + "'");
        auto component = type->create();
        Component* raw = component.get();
        element.AttachComponentForBuild(std::move(component), type);
        for (auto& [key, value] : cj.items()) {
            if (key == "type" || key == "comment")
                continue;
            auto it = type->fields.find(key);
            if (it == type->fields.end())
                throw ContentError(where + ": " + typeName + " has no field '" + key + "'");
            std::string fieldWhere = where + ": " + typeName + "." + key;
            if (it->second.deferred)
                mPending.push_back({Ref<Component>(raw), &it->second, &value, fieldWhere});
            else
                SetField(it->second, *raw, value, FieldContext {{}, fieldWhere});
        }
    }

    std::string mFile;
    std::vector<PendingField> mPending;
};

// The dialog a button belongs to, for its role: the nearest element at or above it whose image
// takes the pointer over the whole canvas (a veil, which keeps every tap from what lies below, or
// a screen's backdrop), else the root of its tree. Only one dialog's buttons are reachable at once.
const Element* DialogOf(const Element& button)
{
    const Element* top = &button;
    for (const Element* e = &button; e; e = e->Parent()) {
        top = e;
        auto* image = e->GetComponent<Image>();
        if (image && image->Raycast() && e->Size().x >= CANVAS_WIDTH && e->Size().y >= CANVAS_HEIGHT)
            return e;
    }
    return top;
}

// A file may give a role to one button of each dialog at most: the key of that role could not tell
// two apart.
void CheckRoles(const std::vector<std::shared_ptr<Element>>& roots, const std::string& file)
{
    std::map<std::pair<const Element*, ButtonRole>, const Element*> seen;
    for (auto& root : roots)
        root->ForEachDescendant([&](Element& e) {
            auto* button = e.GetComponent<Button>();
            if (!button || button->Role() == ButtonRole::None)
                return;
            auto [it, added] = seen.emplace(std::pair {DialogOf(e), button->Role()}, &e);
            if (!added)
                throw ContentError(file + ": " + e.Path() + ": Button.role: '" + it->second->Path() + "' is already the " +
                    Button::RoleName(button->Role()) + " button of the dialog '" + it->first.first->Path() +
                    "' (one button of each role in a dialog)");
        });
}

// A stack lays out its own card and what lies on it: a file's stack must name a card, and nothing
// outside its element.
void CheckStacks(const std::vector<std::shared_ptr<Element>>& roots, const std::string& file)
{
    for (auto& root : roots)
        root->ForEachDescendant([&](Element& e) {
            if (auto* stack = e.GetComponent<Stack>())
                if (std::string problem = stack->Problem(); !problem.empty())
                    throw ContentError(file + ": " + e.Path() + ": " + problem);
        });
}

} // namespace

const std::filesystem::path& Content::Dir() { return DirSlot(); }

void Content::SetDir(std::filesystem::path dir)
{
    DirSlot() = std::move(dir);
    ClearCache();
}

std::filesystem::path Content::ScreenFile(std::string_view name)
{
    if (!SafeResourceName(name) || name.find('/') != std::string_view::npos)
        throw ContentError("not a screen name: '" + std::string(name) + "'");
    return Dir() / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path Content::TemplateFile(std::string_view path)
{
    if (!SafeResourceName(path))
        throw ContentError("not a template path: '" + std::string(path) + "'");
    return Dir() / (std::string(path) + ".json");
}

std::filesystem::path Content::SpriteFile(std::string_view path) { return FirstExisting(Cache().sprites, path, {".svg", ".png", ".webp"}); }

std::filesystem::path Content::SoundFile(std::string_view path) { return FirstExisting(Cache().sounds, path, {".wav", ".ogg"}); }

void Content::CheckSprite(std::string_view path)
{
    if (SpriteFile(path).empty())
        ReportMissing("image", path);
}

void Content::CheckSound(std::string_view path)
{
    if (SoundFile(path).empty())
        ReportMissing("sound", path);
}

void Content::ClearCache() { Cache() = Caches {}; }

std::vector<std::shared_ptr<Element>> Content::BuildScreen(const std::filesystem::path& file)
{
    const auto& j = ReadJson(file);
    std::string name = DisplayName(file);
    if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array())
        throw ContentError(name + ": a screen file needs \"roots\": [ … ]");
    Builder builder(name);
    std::vector<std::shared_ptr<Element>> roots;
    for (auto& r : j["roots"])
        roots.push_back(builder.Build(r, ""));
    builder.ResolveDeferred([&roots](const std::string& path) { return ElementPath::Follow(roots, path); });
    CheckRoles(roots, name);
    CheckStacks(roots, name);
    return roots;
}

std::shared_ptr<Element> Content::BuildTemplate(std::string_view path)
{
    auto file = TemplateFile(path);
    const auto& j = ReadJson(file);
    std::string name = DisplayName(file);
    if (!j.is_object() || !j.contains("root"))
        throw ContentError(name + ": a template file needs \"root\": { … }");
    Builder builder(name);
    auto root = builder.Build(j["root"], "");
    Element* top = root.get();
    builder.ResolveDeferred([top](const std::string& p) -> Element* { return top->Find(p); });
    CheckRoles({root}, name);
    CheckStacks({root}, name);
    return root;
}

Element* Content::Instantiate(std::string_view path, Element* parent)
{
    if (!parent || !parent->IsAlive())
        return nullptr;
    auto root = BuildTemplate(path);
    Element* raw = root.get();
    parent->AdoptChild(std::move(root));
    raw->Activate();
    if (Scene* scene = Scene::CurrentOrNull(); scene && raw->IsAlive() && raw->ActiveInHierarchy())
        scene->GetMotion().Shown(*raw);
    return raw;
}

} // namespace velto
