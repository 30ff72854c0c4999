#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace velto {

class Component;
class Element;
class FieldValue;

// The argument a binding passes to its handler.
using HandlerArg = std::variant<std::monostate, int, float, std::string>;

enum class ArgKind { None, Int, Float, String };

// A public handler of a component class, callable by name from the content.
struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

// Where a field's value is being read: how to find the elements it names, and how messages say
// where it stands.
struct FieldContext {
    std::function<Element*(const std::string& path)> findElement; // path relative to the file's top
    std::string where; // "file: element path" for messages
};

// A field of a component class that the content sets by name.
struct FieldInfo {
    std::string name;
    // Sets the field from its value in the file; throws ContentError (with ctx.where) on a bad value.
    std::function<void(Component&, const FieldValue&, const FieldContext&)> set;
    bool deferred = false; // references and calls resolve after the whole file is built
};

// A component class known by name: how to make one, its handlers and its fields.
struct ComponentType {
    std::string name;
    std::function<std::shared_ptr<Component>()> create;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::map<std::string, FieldInfo, std::less<>> fields;
    bool isBehaviour = false;
    // The C++ class (its ClassKey), and the class its components are found as besides their own,
    // Behaviour and Component (the class's ComponentBase: QuantityDialog for its dialogs), or
    // nullptr.
    const void* cls = nullptr;
    const void* base = nullptr;

    const HandlerInfo* FindHandler(std::string_view handler) const;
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
