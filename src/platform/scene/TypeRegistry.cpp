#include "platform/scene/TypeRegistry.h"

#include "platform/scene/Element.h"
#include "platform/services/Log.h"

#include <nlohmann/json.hpp>

namespace velto {

TypeRegistry& TypeRegistry::Get()
{
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(std::unique_ptr<ComponentType> type)
{
    std::string name = type->name;
    mTypes[name] = std::move(type);
}

const ComponentType* TypeRegistry::Find(std::string_view name) const
{
    auto it = mTypes.find(name);
    return it == mTypes.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> TypeRegistry::All() const
{
    std::vector<const ComponentType*> out;
    for (auto& [name, type] : mTypes)
        out.push_back(type.get());
    return out;
}

const HandlerInfo* ComponentType::FindHandler(std::string_view handler) const
{
    auto it = handlers.find(handler);
    return it == handlers.end() ? nullptr : &it->second;
}

std::string_view Component::TypeName() const { return mType ? std::string_view(mType->name) : std::string_view("?"); }

void Call::Invoke(std::optional<float> value) const
{
    Component* component = target.Get();
    if (!component || !handler)
        return;
    // A failing handler is a fault of the game, not of the player: it is logged and the frame goes on.
    try {
        if (value && handler->arg == ArgKind::Float)
            handler->call(*component, HandlerArg(*value));
        else
            handler->call(*component, arg);
    } catch (const std::exception& e) {
        Log::Write("error in " + componentName + "." + handler->name + ": " + e.what());
    }
}

void ReadFieldValue(const nlohmann::json& value, int& out, const FieldContext& ctx)
{
    if (!value.is_number_integer())
        throw ContentError(ctx.where + ": expected a whole number, got " + value.dump());
    auto v = value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
        throw ContentError(ctx.where + ": number out of range: " + value.dump());
    out = static_cast<int>(v);
}

void ReadFieldValue(const nlohmann::json& value, float& out, const FieldContext& ctx)
{
    if (!value.is_number())
        throw ContentError(ctx.where + ": expected a number, got " + value.dump());
    out = value.get<float>();
}

void ReadFieldValue(const nlohmann::json& value, bool& out, const FieldContext& ctx)
{
    if (!value.is_boolean())
        throw ContentError(ctx.where + ": expected true or false, got " + value.dump());
    out = value.get<bool>();
}

void ReadFieldValue(const nlohmann::json& value, std::string& out, const FieldContext& ctx)
{
    if (!value.is_string())
        throw ContentError(ctx.where + ": expected a text, got " + value.dump());
    out = value.get<std::string>();
}

void ReadFieldValue(const nlohmann::json& value, Color& out, const FieldContext& ctx)
{
    if (!value.is_string())
        throw ContentError(ctx.where + ": expected a colour such as \"#45b4bf\", got " + value.dump());
    auto color = Color::Parse(value.get<std::string>());
    if (!color)
        throw ContentError(ctx.where + ": not a colour: " + value.dump());
    out = *color;
}

void ReadFieldValue(const nlohmann::json& value, std::vector<std::string>& out, const FieldContext& ctx)
{
    if (!value.is_array())
        throw ContentError(ctx.where + ": expected a list of texts, got " + value.dump());
    out.clear();
    for (auto& item : value) {
        std::string s;
        ReadFieldValue(item, s, ctx);
        out.push_back(std::move(s));
    }
}

std::string ElementPathOf(const Element* element) { return element ? element->Path() : std::string(); }

Element* ReadElementPath(const nlohmann::json& value, const FieldContext& ctx)
{
    if (value.is_null())
        return nullptr;
    if (!value.is_string())
        throw ContentError(ctx.where + ": expected an element path, got " + value.dump());
    auto path = value.get<std::string>();
    Element* element = ctx.findElement(path);
    if (!element)
        throw ContentError(ctx.where + ": no element '" + path + "'");
    return element;
}

namespace {

// Finds the component that carries a handler: by type name when given, else the one component of
// the element that has a handler of that name.
Component* FindHandlerComponent(Element* element, std::string_view componentName, std::string_view handler,
    const std::string& where, const HandlerInfo*& info)
{
    Component* found = nullptr;
    for (auto& c : element->Components()) {
        const ComponentType* type = c->Type();
        if (!type || (!componentName.empty() && type->name != componentName))
            continue;
        const HandlerInfo* h = type->FindHandler(handler);
        if (!h) {
            if (!componentName.empty())
                throw ContentError(where + ": " + type->name + " has no handler '" + std::string(handler) + "'");
            continue;
        }
        if (found)
            throw ContentError(where + ": handler '" + std::string(handler) + "' is on more than one component of '" +
                element->Path() + "'; write Component.handler");
        found = c.get();
        info = h;
    }
    return found;
}

} // namespace

std::vector<Call> ReadCalls(const nlohmann::json& value, Element* owner, const FieldContext& ctx, bool sliderValue)
{
    if (!value.is_array())
        throw ContentError(ctx.where + ": expected a list of bindings");
    std::vector<Call> calls;
    for (auto& item : value) {
        if (!item.is_object() || !item.contains("handler") || !item["handler"].is_string())
            throw ContentError(ctx.where + ": a binding needs \"handler\": " + item.dump());
        for (auto& [key, v] : item.items())
            if (key != "handler" && key != "arg" && key != "target")
                throw ContentError(ctx.where + ": unknown key '" + key + "' in binding " + item.dump());
        std::string named = item["handler"].get<std::string>();
        std::string componentName, handler = named;
        if (auto dot = named.find('.'); dot != std::string::npos) {
            componentName = named.substr(0, dot);
            handler = named.substr(dot + 1);
        }
        std::string where = ctx.where + ": handler '" + named + "'";
        Component* component = nullptr;
        const HandlerInfo* info = nullptr;
        if (item.contains("target")) {
            Element* target = ReadElementPath(item["target"], {ctx.findElement, where});
            component = FindHandlerComponent(target, componentName, handler, where, info);
        } else {
            // Without a target, the nearest element at or above the control that carries it.
            for (Element* e = owner; e && !component; e = e->Parent())
                component = FindHandlerComponent(e, componentName, handler, where, info);
        }
        if (!component)
            throw ContentError(where + ": no component with that handler" +
                (item.contains("target") ? std::string(" on the target") : std::string(" at or above the control")));
        Call call;
        call.target = Ref<Component>(component);
        call.handler = info;
        call.componentName = std::string(component->TypeName());
        const bool hasArg = item.contains("arg");
        switch (info->arg) {
        case ArgKind::None:
            if (hasArg)
                throw ContentError(where + ": takes no argument");
            break;
        case ArgKind::Int:
            if (!hasArg || !item["arg"].is_number_integer())
                throw ContentError(where + ": needs a whole-number \"arg\"");
            call.arg = item["arg"].get<int>();
            break;
        case ArgKind::Float:
            if (hasArg) {
                if (!item["arg"].is_number())
                    throw ContentError(where + ": needs a number \"arg\"");
                call.arg = item["arg"].get<float>();
            } else if (!sliderValue) {
                throw ContentError(where + ": needs a number \"arg\"");
            }
            break;
        case ArgKind::String:
            if (!hasArg || !item["arg"].is_string())
                throw ContentError(where + ": needs a text \"arg\"");
            call.arg = item["arg"].get<std::string>();
            break;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

} // namespace velto
