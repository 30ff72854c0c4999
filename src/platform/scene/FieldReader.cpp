/*
 * Turns the JSON values of content files into C++ values and throws ContentError when one does not
 * fit. The Read overloads check the kind of value before its range or format, so each mistake gets
 * its own message. Element fields resolve their paths through ctx.findElement, with rows built on
 * lists and lists on single paths. Calls does the most: it splits a handler name, finds the
 * component that carries it and checks the argument against the kind that handler declares, so a
 * bad binding fails while it is read and not when it is pressed.
 */
#include "platform/scene/FieldReader.h"

#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/scene/FieldValue.h"

#include <cfloat>
#include <cstdint>

namespace velto {

namespace {

using Json = JsonTree::Value;

// Whole numbers the game's fields and arguments can hold: a number outside int32 is an error, not
// a value that wraps.
bool ReadInt(Json value, int& out)
{
    if (!value.IsInteger())
        return false;
    // An unsigned number has only an upper limit to check: 3000000000 is above 2147483647 and is
    // refused before the cast. On failure out keeps its old value.
    if (value.IsUnsigned()) {
        auto v = value.Unsigned();
        if (v > static_cast<uint64_t>(INT32_MAX))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    auto v = value.Integer();
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Numbers a float holds: beyond its range is an error (converting such a double is undefined).
bool ReadFloat(Json value, float& out)
{
    if (!value.IsNumber())
        return false;
    double v = value.Number();
    // Written as a negated in-range test so that NaN, which fails both comparisons, is refused
    // too; testing for v below or above the limits would let it through.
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
    // Returns nullptr and leaves info alone when nothing on this element matches, which lets Calls
    // go on to the parent. The loop carries on after a match because a second match has to be
    // reported.
    Component* found = nullptr;
    for (auto& c : element->Components()) {
        const ComponentType* type = c->Type();
        if (!type || (!componentName.empty() && type->name != componentName))
            continue;
        const HandlerInfo* h = type->FindHandler(handler);
        // With a component name given, a component of that type without the handler is a mistake
        // in the content; without a name it is just not the one sought.
        if (!h) {
            if (!componentName.empty())
                throw ContentError(where + ": " + type->name + " has no handler '" + std::string(handler) + "'");
            continue;
        }
        // Two components of the same type count as well, so even a name written as
        // Component.handler can end here.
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
    const Json j = value.Json();
    // ReadInt returns false for both failures, so the kind is tested here first to tell a text
    // from a whole number that is too large.
    if (!j.IsInteger())
        throw ContentError(ctx.Where() + ": expected a whole number, got " + j.Dump());
    if (!ReadInt(j, out))
        throw ContentError(ctx.Where() + ": number out of range: " + j.Dump());
}

void FieldReader::Read(const FieldValue& value, float& out, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsNumber())
        throw ContentError(ctx.Where() + ": expected a number, got " + j.Dump());
    if (!ReadFloat(j, out))
        throw ContentError(ctx.Where() + ": number out of range: " + j.Dump());
}

void FieldReader::Read(const FieldValue& value, bool& out, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsBool())
        throw ContentError(ctx.Where() + ": expected true or false, got " + j.Dump());
    out = j.Bool();
}

void FieldReader::Read(const FieldValue& value, std::string& out, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsString())
        throw ContentError(ctx.Where() + ": expected a text, got " + j.Dump());
    out = std::string(j.String());
}

void FieldReader::Read(const FieldValue& value, Color& out, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsString())
        throw ContentError(ctx.Where() + ": expected a colour such as \"#45b4bf\", got " + j.Dump());
    // Parse gives no value for a text it cannot read, such as "#12345" with its five digits; out
    // then keeps its old colour.
    auto color = Color::Parse(std::string(j.String()));
    if (!color)
        throw ContentError(ctx.Where() + ": not a colour: " + j.Dump());
    out = *color;
}

void FieldReader::Read(const FieldValue& value, std::vector<std::string>& out, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsArray())
        throw ContentError(ctx.Where() + ": expected a list of texts, got " + j.Dump());
    // Cleared only after the kind check, so a value that is not a list leaves out as it was. An
    // item of the wrong kind throws midway, with the items before it already in out.
    out.clear();
    for (size_t i = 0; i < j.Size(); ++i) {
        std::string s;
        Read(FieldValue(j[i]), s, ctx);
        out.push_back(std::move(s));
    }
}

Element* FieldReader::ElementAt(const FieldValue& value, const FieldContext& ctx)
{
    const Json j = value.Json();
    // Null is a valid way to say "no element", so it must be let through before the string check;
    // callers have to expect nullptr.
    if (j.IsNull())
        return nullptr;
    if (!j.IsString())
        throw ContentError(ctx.Where() + ": expected an element path, got " + j.Dump());
    std::string path(j.String());
    Element* element = ctx.findElement(path);
    if (!element)
        throw ContentError(ctx.Where() + ": no element '" + path + "'");
    return element;
}

std::vector<Element*> FieldReader::ElementsAt(const FieldValue& value, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsArray())
        throw ContentError(ctx.Where() + ": expected a list of element paths");
    std::vector<Element*> out;
    // A null item becomes a nullptr entry, so positions in the result match positions in the list.
    for (size_t i = 0; i < j.Size(); ++i)
        out.push_back(ElementAt(FieldValue(j[i]), ctx));
    return out;
}

std::vector<std::vector<Element*>> FieldReader::ElementRowsAt(const FieldValue& value, const FieldContext& ctx)
{
    const Json j = value.Json();
    if (!j.IsArray())
        throw ContentError(ctx.Where() + ": expected a list of rows (an element path, or a list of them, each)");
    std::vector<std::vector<Element*>> out;
    for (size_t i = 0; i < j.Size(); ++i) {
        const Json item = j[i];
        // A lone path is wrapped as a row of one: ["Title", ["Left", "Right"]] gives {{Title},
        // {Left, Right}}. Nesting ends there, as a list inside a row reaches ElementAt and throws.
        out.push_back(item.IsArray() ? ElementsAt(FieldValue(item), ctx) : std::vector<Element*> {ElementAt(FieldValue(item), ctx)});
    }
    return out;
}

std::vector<Call> FieldReader::Calls(const FieldValue& value, Element* owner, const FieldContext& ctx, bool sliderValue)
{
    const Json j = value.Json();
    if (!j.IsArray())
        throw ContentError(ctx.Where() + ": expected a list of bindings");
    // Calls keep the order of the bindings. The first bad binding throws, so a caller never
    // receives a partial list.
    std::vector<Call> calls;
    for (size_t i = 0; i < j.Size(); ++i) {
        const Json item = j[i];
        const Json handlerName = item.Find("handler");
        if (!item.IsObject() || !handlerName.IsString())
            throw ContentError(ctx.Where() + ": a binding needs \"handler\": " + item.Dump());
        // Unknown keys are refused so that a misspelt optional key, such as "args", is an error
        // and not an argument silently dropped.
        for (size_t m = 0; m < item.Size(); ++m)
            if (std::string_view key = item.KeyAt(m); key != "handler" && key != "arg" && key != "target")
                throw ContentError(ctx.Where() + ": unknown key '" + std::string(key) + "' in binding " + item.Dump());
        std::string named(handlerName.String());
        std::string componentName, handler = named;
        // Splits at the first dot: "MainMenu.SwitchToTab" gives component MainMenu and handler
        // SwitchToTab. Without a dot componentName stays empty, which makes FindHandlerComponent
        // consider components of every type.
        if (auto dot = named.find('.'); dot != std::string::npos) {
            componentName = named.substr(0, dot);
            handler = named.substr(dot + 1);
        }
        std::string where = ctx.Where() + ": handler '" + named + "'";
        Component* component = nullptr;
        const HandlerInfo* info = nullptr;
        const Json target = item.Find("target");
        // An explicit target is searched alone; its parents are not tried. The context handed on
        // carries the extended where, so a bad path is reported together with the handler's name.
        if (target) {
            // A target of null names no element, so none of its components.
            if (Element* element = ElementAt(FieldValue(target), {ctx.findElement, where}))
                component = FindHandlerComponent(element, componentName, handler, where, info);
        } else {
            // Without a target, the nearest element at or above the control that carries it.
            for (Element* e = owner; e && !component; e = e->Parent())
                component = FindHandlerComponent(e, componentName, handler, where, info);
        }
        // Component is still null when the search climbed past the topmost element, when the
        // target lacks the handler, or when target is null. Past this check info is set too, since
        // FindHandlerComponent assigns it with each match.
        if (!component)
            throw ContentError(where + ": no component with that handler" +
                (target ? std::string(" on the target") : std::string(" at or above the control")));
        Call call;
        call.target = Ref<Component>(component);
        call.handler = info;
        // Taken from the component found, so it is filled in even when the binding names only the
        // handler.
        call.componentName = std::string(component->TypeName());
        const Json arg = item.Find("arg");
        const bool hasArg = static_cast<bool>(arg);
        // The kind the handler declares decides which argument is accepted, so a mismatch is
        // caught here.
        switch (info->arg) {
        case ArgKind::None:
            if (hasArg)
                throw ContentError(where + ": takes no argument");
            break;
        case ArgKind::Int: {
            int n = 0;
            if (!hasArg || !arg.IsInteger())
                throw ContentError(where + ": needs a whole-number \"arg\"");
            if (!ReadInt(arg, n))
                throw ContentError(where + ": \"arg\" out of range: " + arg.Dump());
            call.arg = n;
            break;
        }
        case ArgKind::Float:
            // A number written in the binding is used even when sliderValue is set. With
            // sliderValue and no number, call.arg stays as Call initialises it.
            if (hasArg) {
                float f = 0;
                if (!arg.IsNumber())
                    throw ContentError(where + ": needs a number \"arg\"");
                if (!ReadFloat(arg, f))
                    throw ContentError(where + ": \"arg\" out of range: " + arg.Dump());
                call.arg = f;
            } else if (!sliderValue) {
                throw ContentError(where + ": needs a number \"arg\"");
            }
            break;
        case ArgKind::String:
            if (!hasArg || !arg.IsString())
                throw ContentError(where + ": needs a text \"arg\"");
            call.arg = std::string(arg.String());
            break;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

} // namespace velto
