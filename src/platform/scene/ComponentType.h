#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace velto {

class Component;
class Element;
class FieldValue;

// The argument a binding passes to its handler.
using HandlerArg = std::variant<std::monostate, int, float, std::string>;

enum class ArgKind { None, Int, Float, String };

// The member a binding names (a data member or a member function of the component's class), kept
// as its bytes: the binding's own function, made for that class and member type, reads it back as
// what it was. So a class's bindings are plain tables, and nothing of them is made or run per
// binding until the content uses it.
struct MemberBytes {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] {};

    template <class M>
    static MemberBytes Of(M member)
    {
        static_assert(sizeof(M) <= sizeof(MemberBytes::bytes) && std::is_trivially_copyable_v<M>);
        MemberBytes out;
        std::memcpy(out.bytes, &member, sizeof member);
        return out;
    }
    template <class M>
    M As() const
    {
        M member;
        std::memcpy(&member, bytes, sizeof member);
        return member;
    }
};

// A public handler of a component class, callable by name from the content.
struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    using Caller = void (*)(const HandlerInfo& handler, Component& component, const HandlerArg& arg);
    Caller call = nullptr;
    MemberBytes method;

    void Call(Component& component, const HandlerArg& value) const { call(*this, component, value); }
};

// Where a field's value is being read: how to find the elements it names, and how messages say
// where it stands ("file: element path", then "Type.field" when a field is read).
struct FieldContext {
    std::function<Element*(const std::string& path)> findElement; // path relative to the file's top
    std::string_view where;
    std::string_view type = {}; // with field: a component's field ("Type.field")
    std::string_view field = {}; // alone: a key of the element ("pos")

    // "file: element path: Type.field" (or ": pos"), for messages.
    std::string Where() const
    {
        std::string out(where);
        if (!type.empty())
            out.append(": ").append(type).append(".").append(field);
        else if (!field.empty())
            out.append(": ").append(field);
        return out;
    }
};

// A field of a component class that the content sets by name.
struct FieldInfo {
    std::string name;
    // Sets the field from its value in the file; throws ContentError (naming ctx.Where()) on a bad
    // value.
    using Setter = void (*)(const FieldInfo& field, Component& component, const FieldValue& value, const FieldContext& ctx);
    Setter set = nullptr;
    MemberBytes member;
    bool deferred = false; // references and calls resolve after the whole file is built
    bool sliderValue = false; // a list of bindings whose float handlers may take the slider's value

    void Set(Component& component, const FieldValue& value, const FieldContext& ctx) const { set(*this, component, value, ctx); }
};

// A component class known by name: how to make one, its handlers and its fields.
struct ComponentType {
    std::string name;
    std::shared_ptr<Component> (*create)() = nullptr;
    // The class's Binder: declares the handlers and fields when the first of them is looked for
    // (FindHandler, FindField), so a class the screens shown do not use declares nothing.
    mutable void (*bind)(ComponentType& type) = nullptr;
    // Read through FindHandler and FindField.
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::map<std::string, FieldInfo, std::less<>> fields;
    bool isBehaviour = false;
    // The C++ class (its ClassKey), and the class its components are found as besides their own,
    // Behaviour and Component (the class's ComponentBase: QuantityDialog for its dialogs), or
    // nullptr.
    const void* cls = nullptr;
    const void* base = nullptr;

    const HandlerInfo* FindHandler(std::string_view handler) const;
    const FieldInfo* FindField(std::string_view field) const;
    // What a Binder declares: a handler or a field by name (a later one of a name replaces it).
    void AddHandler(std::string_view key, ArgKind arg, HandlerInfo::Caller call, MemberBytes method);
    void AddField(std::string_view key, FieldInfo::Setter set, MemberBytes member, bool deferred, bool sliderValue = false);

private:
    void Bind() const;
};

// A key of its own for each C++ class: the address of a variable that only that class's function
// has (a writable one, which no compiler merges with another).
template <class T>
const void* ClassKey()
{
    static char key;
    return &key;
}

// A class whose subclasses are component classes of their own, and which the game looks its
// components up as (GetComponent<QuantityDialog>), says so with a member
//   using ComponentBase = QuantityDialog;
// The game runs without the language's type information in the browser (it would have the page
// download every class's name), so a component knows what it is from its registration alone.
template <class T>
concept HasComponentBase = requires { typename T::ComponentBase; };

// The registered type of the C++ class T (set when T registers).
template <class T>
struct ComponentTypeOf {
    static const ComponentType*& Slot()
    {
        static const ComponentType* type = nullptr;
        return type;
    }
    static std::string_view Name() { return Slot() ? std::string_view(Slot()->name) : std::string_view(); }
};

} // namespace velto
