#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace velto {

class Element;

// An error in the content (a screen or template file): names the file, the element path and the
// name that did not resolve. Thrown when the file is loaded, never later.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The argument a binding passes to its handler.
using HandlerArg = std::variant<std::monostate, int, float, std::string>;

enum class ArgKind { None, Int, Float, String };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

// A resolved binding of a control: which component, which handler, with which argument.
struct Call {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    std::string componentName; // for messages and for the script's Component.handler form
    // Runs the handler (with value for slider bindings that take a float). No-op if the target is gone.
    void Invoke(std::optional<float> value = std::nullopt) const;
};

// What the content loader knows about a field: how to set it from the file.
struct FieldContext {
    std::function<Element*(const std::string& path)> findElement; // path relative to the file's top
    std::string where; // "file: element path" for messages
};

struct FieldInfo {
    std::string name;
    // Sets the field from its JSON value; throws ContentError (with ctx.where) on a bad value.
    std::function<void(Component&, const nlohmann::json&, const FieldContext&)> set;
    bool deferred = false; // references and calls resolve after the whole file is built
};

// A component class known by name: how to make one, its handlers and its fields.
struct ComponentType {
    std::string name;
    std::function<std::shared_ptr<Component>()> create;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::map<std::string, FieldInfo, std::less<>> fields;
    bool isBehaviour = false;

    const HandlerInfo* FindHandler(std::string_view handler) const;
};

// Every component type by name. Types register themselves (VELTO_COMPONENT) before main runs.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(std::unique_ptr<ComponentType> type);
    const ComponentType* Find(std::string_view name) const;
    std::vector<const ComponentType*> All() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> mTypes;
};

template <class T>
struct ComponentTypeOf {
    static const ComponentType*& Slot()
    {
        static const ComponentType* type = nullptr;
        return type;
    }
    static std::string_view Name() { return Slot() ? std::string_view(Slot()->name) : std::string_view(); }
};

// Reads the JSON value of a field into a C++ value (defined in TypeRegistry.cpp for the kinds the
// content uses). Element and component references are deferred: they resolve once the whole file
// is built, so a field may point at any element of the same file.
void ReadFieldValue(const nlohmann::json& value, int& out, const FieldContext& ctx);
void ReadFieldValue(const nlohmann::json& value, float& out, const FieldContext& ctx);
void ReadFieldValue(const nlohmann::json& value, bool& out, const FieldContext& ctx);
void ReadFieldValue(const nlohmann::json& value, std::string& out, const FieldContext& ctx);
void ReadFieldValue(const nlohmann::json& value, Color& out, const FieldContext& ctx);
void ReadFieldValue(const nlohmann::json& value, std::vector<std::string>& out, const FieldContext& ctx);
Element* ReadElementPath(const nlohmann::json& value, const FieldContext& ctx);
std::string ElementPathOf(const Element* element);
// Reads a list of bindings ([{"handler": "MainMenu.SwitchToTab", "arg": 1, "target": "Canvas"}]);
// owner is the element that carries the control (where a binding without target starts looking).
std::vector<Call> ReadCalls(const nlohmann::json& value, Element* owner, const FieldContext& ctx, bool sliderValue);

template <class>
inline constexpr bool kIsRef = false;
template <class U>
inline constexpr bool kIsRef<Ref<U>> = true;
template <class>
inline constexpr bool kIsRefVector = false;
template <class U>
inline constexpr bool kIsRefVector<std::vector<Ref<U>>> = true;

template <class U>
U* ComponentOnElement(Element* element);

// Declares the handlers and fields of a component class T by name:
//
//     static void Bind(Binder<MainMenu>& b)
//     {
//         b.Handler("nextYear", &MainMenu::nextYear);
//         b.Handler("SwitchToTab", &MainMenu::SwitchToTab);   // takes an int argument
//         b.Field("AgeInfo", &MainMenu::AgeInfo);              // Ref<Element>
//     }
template <class T>
class Binder {
public:
    explicit Binder(ComponentType& type) : mType(type) {}

    void Handler(const std::string& name, void (T::*method)())
    {
        Add(name, ArgKind::None, [method](Component& c, const HandlerArg&) { (static_cast<T&>(c).*method)(); });
    }
    void Handler(const std::string& name, void (T::*method)(int))
    {
        Add(name, ArgKind::Int, [method](Component& c, const HandlerArg& a) {
            (static_cast<T&>(c).*method)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    void Handler(const std::string& name, void (T::*method)(float))
    {
        Add(name, ArgKind::Float, [method](Component& c, const HandlerArg& a) {
            (static_cast<T&>(c).*method)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
        });
    }
    void Handler(const std::string& name, void (T::*method)(const std::string&))
    {
        Add(name, ArgKind::String, [method](Component& c, const HandlerArg& a) {
            static const std::string empty;
            (static_cast<T&>(c).*method)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
        });
    }

    // A field set from the file: plain values at once, references to elements or components of the
    // same file once the file is built.
    template <class V>
    void Field(const std::string& name, V T::*member)
    {
        FieldInfo info;
        info.name = name;
        if constexpr (kIsRef<V>) {
            info.deferred = true;
            info.set = [member](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
                (static_cast<T&>(c).*member) = ResolveRef<V>(value, ctx);
            };
        } else if constexpr (kIsRefVector<V>) {
            info.deferred = true;
            info.set = [member](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
                auto& out = static_cast<T&>(c).*member;
                out.clear();
                if (!value.is_array())
                    throw ContentError(ctx.where + ": expected a list of element paths");
                for (auto& item : value)
                    out.push_back(ResolveRef<typename V::value_type>(item, ctx));
            };
        } else if constexpr (std::is_same_v<V, std::vector<Call>>) {
            info.deferred = true;
            info.set = [member](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
                (static_cast<T&>(c).*member) = ReadCalls(value, c.GetElement(), ctx, false);
            };
        } else {
            info.set = [member](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
                ReadFieldValue(value, static_cast<T&>(c).*member, ctx);
            };
        }
        mType.fields[name] = std::move(info);
    }

    // A field set through a setter (for components that react to the change).
    template <class V>
    void Property(const std::string& name, void (T::*setter)(V))
    {
        using Plain = std::remove_cvref_t<V>;
        FieldInfo info;
        info.name = name;
        info.set = [setter](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
            Plain v {};
            ReadFieldValue(value, v, ctx);
            (static_cast<T&>(c).*setter)(v);
        };
        mType.fields[name] = std::move(info);
    }

    // A list of bindings (a button's onClick, a slider's onValueChanged when sliderValue is true).
    void Calls(const std::string& name, std::vector<Call> T::*member, bool sliderValue)
    {
        FieldInfo info;
        info.name = name;
        info.deferred = true;
        info.set = [member, sliderValue](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
            (static_cast<T&>(c).*member) = ReadCalls(value, c.GetElement(), ctx, sliderValue);
        };
        mType.fields[name] = std::move(info);
    }

private:
    template <class R>
    static R ResolveRef(const nlohmann::json& value, const FieldContext& ctx)
    {
        Element* element = ReadElementPath(value, ctx);
        if (!element)
            return R();
        using U = std::remove_pointer_t<decltype(std::declval<R>().Get())>;
        if constexpr (std::is_same_v<U, Element>) {
            return R(element);
        } else {
            U* component = ComponentOnElement<U>(element);
            if (!component)
                throw ContentError(ctx.where + ": element '" + ElementPathOf(element) + "' has no component of the field's type");
            return R(component);
        }
    }
    void Add(const std::string& name, ArgKind kind, std::function<void(Component&, const HandlerArg&)> call)
    {
        HandlerInfo info;
        info.name = name;
        info.arg = kind;
        info.call = std::move(call);
        mType.handlers[name] = std::move(info);
    }
    ComponentType& mType;
};

class Behaviour;

// Registers T under name; T provides `static void Bind(Binder<T>&)`.
template <class T>
bool RegisterComponent(const char* name)
{
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    type->isBehaviour = std::is_base_of_v<Behaviour, T>;
    Binder<T> binder(*type);
    T::Bind(binder);
    ComponentTypeOf<T>::Slot() = type.get();
    TypeRegistry::Get().Add(std::move(type));
    return true;
}

} // namespace velto

// Registers a component class by its own name, at static-initialisation time. Put it in the .cpp.
#define VELTO_COMPONENT(T) \
    [[maybe_unused]] static const bool kVeltoRegistered_##T = ::velto::RegisterComponent<T>(#T)
