#pragma once

#include "platform/scene/Call.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace velto {

class Behaviour;

template <class>
inline constexpr bool kIsRef = false;
template <class U>
inline constexpr bool kIsRef<Ref<U>> = true;
template <class>
inline constexpr bool kIsRefVector = false;
template <class U>
inline constexpr bool kIsRefVector<std::vector<Ref<U>>> = true;
template <class>
inline constexpr bool kIsRefRows = false;
template <class U>
inline constexpr bool kIsRefRows<std::vector<std::vector<Ref<U>>>> = true;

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
            info.set = [member](Component& c, const FieldValue& value, const FieldContext& ctx) {
                (static_cast<T&>(c).*member) = RefTo<V>(FieldReader::ElementAt(value, ctx), ctx);
            };
        } else if constexpr (kIsRefVector<V>) {
            info.deferred = true;
            info.set = [member](Component& c, const FieldValue& value, const FieldContext& ctx) {
                auto& out = static_cast<T&>(c).*member;
                out.clear();
                for (Element* element : FieldReader::ElementsAt(value, ctx))
                    out.push_back(RefTo<typename V::value_type>(element, ctx));
            };
        } else if constexpr (kIsRefRows<V>) {
            info.deferred = true;
            info.set = [member](Component& c, const FieldValue& value, const FieldContext& ctx) {
                auto& out = static_cast<T&>(c).*member;
                out.clear();
                for (auto& row : FieldReader::ElementRowsAt(value, ctx)) {
                    out.emplace_back();
                    for (Element* element : row)
                        out.back().push_back(RefTo<typename V::value_type::value_type>(element, ctx));
                }
            };
        } else {
            info.set = [member](Component& c, const FieldValue& value, const FieldContext& ctx) {
                FieldReader::Read(value, static_cast<T&>(c).*member, ctx);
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
        info.set = [setter](Component& c, const FieldValue& value, const FieldContext& ctx) {
            Plain v {};
            FieldReader::Read(value, v, ctx);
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
        info.set = [member, sliderValue](Component& c, const FieldValue& value, const FieldContext& ctx) {
            (static_cast<T&>(c).*member) = FieldReader::Calls(value, c.GetElement(), ctx, sliderValue);
        };
        mType.fields[name] = std::move(info);
    }

private:
    // A reference to the element, or to the component of R's type on it.
    template <class R>
    static R RefTo(Element* element, const FieldContext& ctx)
    {
        if (!element)
            return R();
        using U = std::remove_pointer_t<decltype(std::declval<R>().Get())>;
        if constexpr (std::is_same_v<U, Element>) {
            return R(element);
        } else {
            U* component = element->template GetComponent<U>();
            if (!component)
                throw ContentError(ctx.where + ": element '" + element->Path() + "' has no component of the field's type");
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

// Registers T under name; T provides `static void Bind(Binder<T>&)`.
template <class T>
bool RegisterComponent(const char* name)
{
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    type->isBehaviour = std::is_base_of_v<Behaviour, T>;
    type->cls = ClassKey<T>();
    if constexpr (HasComponentBase<T>) {
        static_assert(std::is_base_of_v<typename T::ComponentBase, T> && !std::is_same_v<typename T::ComponentBase, T>,
            "a component class's ComponentBase is a class it derives from");
        type->base = ClassKey<typename T::ComponentBase>();
    }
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
