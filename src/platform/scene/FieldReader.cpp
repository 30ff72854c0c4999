#include "platform/scene/FieldReader.h"

#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/scene/FieldValue.h"

#include <cfloat>
#include <cstdint>

namespace velto {

namespace {

using nlohmann::json;

// Whole numbers the game's fields and arguments can hold: a number outside int32 is an error, not
// a value that wraps.
bool ReadInt(const json& value, int& out)
{
    if (!value.is_number_integer())
        return false;
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT32_MAX))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    auto v = value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Numbers a float holds: beyond its range is an error (converting such a double is undefined).
bool ReadFloat(const json& value, float& out)
{
    if (!value.is_number())
        return false;
    double v = value.get<double>();
    if (!(v >= -FLT_MAX && v <= FLT_MAX))
        return false;
    out = static_cast<float>(v);
    return true;
}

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

void FieldReader::Read(const FieldValue& value, int& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_number_integer())
        throw ContentError(ctx.where + ": expected a whole number, got " + j.dump());
    if (!ReadInt(j, out))
        throw ContentError(ctx.where + ": number out of range: " + j.dump());
}

void FieldReader::Read(const FieldValue& value, float& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_number())
        throw ContentError(ctx.where + ": expected a number, got " + j.dump());
    if (!ReadFloat(j, out))
        throw ContentError(ctx.where + ": number out of range: " + j.dump());
}

void FieldReader::Read(const FieldValue& value, bool& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_boolean())
        throw ContentError(ctx.where + ": expected true or false, got " + j.dump());
    out = j.get<bool>();
}

void FieldReader::Read(const FieldValue& value, std::string& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_string())
        throw ContentError(ctx.where + ": expected a text, got " + j.dump());
    out = j.get<std::string>();
}

void FieldReader::Read(const FieldValue& value, Color& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_string())
        throw ContentError(ctx.where + ": expected a colour such as \"#45b4bf\", got " + j.dump());
    auto color = Color::Parse(j.get<std::string>());
    if (!color)
        throw ContentError(ctx.where + ": not a colour: " + j.dump());
    out = *color;
}

void FieldReader::Read(const FieldValue& value, std::vector<std::string>& out, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_array())
        throw ContentError(ctx.where + ": expected a list of texts, got " + j.dump());
    out.clear();
    for (auto& item : j) {
        std::string s;
        Read(FieldValue(item), s, ctx);
        out.push_back(std::move(s));
    }
}

Element* FieldReader::ElementAt(const FieldValue& value, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (j.is_null())
        return nullptr;
    if (!j.is_string())
        throw ContentError(ctx.where + ": expected an element path, got " + j.dump());
    auto path = j.get<std::string>();
    Element* element = ctx.findElement(path);
    if (!element)
        throw ContentError(ctx.where + ": no element '" + path + "'");
    return element;
}

std::vector<Element*> FieldReader::ElementsAt(const FieldValue& value, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_array())
        throw ContentError(ctx.where + ": expected a list of element paths");
    std::vector<Element*> out;
    for (auto& item : j)
        out.push_back(ElementAt(FieldValue(item), ctx));
    return out;
}

std::vector<std::vector<Element*>> FieldReader::ElementRowsAt(const FieldValue& value, const FieldContext& ctx)
{
    const json& j = value.Json();
    if (!j.is_array())
        throw ContentError(ctx.where + ": expected a list of rows (an element path, or a list of them, each)");
    std::vector<std::vector<Element*>> out;
    for (auto& item : j)
        out.push_back(item.is_array() ? ElementsAt(FieldValue(item), ctx) : std::vector<Element*> {ElementAt(FieldValue(item), ctx)});
    return out;
}

std::vector<Call> FieldReader::Calls(const FieldValue& value, Element* owner, const FieldContext& ctx, bool sliderValue)
{
    const json& j = value.Json();
    if (!j.is_array())
        throw ContentError(ctx.where + ": expected a list of bindings");
    std::vector<Call> calls;
    for (auto& item : j) {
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
            Element* target = ElementAt(FieldValue(item["target"]), {ctx.findElement, where});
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
        case ArgKind::Int: {
            int n = 0;
            if (!hasArg || !item["arg"].is_number_integer())
                throw ContentError(where + ": needs a whole-number \"arg\"");
            if (!ReadInt(item["arg"], n))
                throw ContentError(where + ": \"arg\" out of range: " + item["arg"].dump());
            call.arg = n;
            break;
        }
        case ArgKind::Float:
            if (hasArg) {
                float f = 0;
                if (!item["arg"].is_number())
                    throw ContentError(where + ": needs a number \"arg\"");
                if (!ReadFloat(item["arg"], f))
                    throw ContentError(where + ": \"arg\" out of range: " + item["arg"].dump());
                call.arg = f;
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
