/*
 * Ties names to the C++ members of component classes. A class's Bind calls a Binder, which records
 * in a ComponentType the name, the raw bytes of the member pointer and a static function
 * instantiated for that member's type. When a value or call arrives, that function turns the bytes
 * back into a member pointer, casts the component to T and assigns or calls. The bytes are read
 * back as whatever type the function names, so the type recorded and the type read must agree.
 */
#pragma once

#include "platform/scene/Call.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velto {

// A declaration is enough for the base-class test below, and Behaviour.h itself includes this
// header, so including it here would make a circle.
class Behaviour;

// These three traits let Field pick its setter at compile time: Ref<U>, a vector of them, and a
// vector of such vectors. Any other type falls to the general case, false.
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

    // The method's signature selects the overload, which sets the argument kind and the calling
    // function together, so the two cannot disagree.
    void Handler(std::string_view name, void (T::*method)()) { mType.AddHandler(name, ArgKind::None, &CallPlain, MemberBytes::Of(method)); }
    void Handler(std::string_view name, void (T::*method)(int)) { mType.AddHandler(name, ArgKind::Int, &CallWith<int>, MemberBytes::Of(method)); }
    void Handler(std::string_view name, void (T::*method)(float))
    {
        mType.AddHandler(name, ArgKind::Float, &CallWith<float>, MemberBytes::Of(method));
    }
    void Handler(std::string_view name, void (T::*method)(const std::string&))
    {
        mType.AddHandler(name, ArgKind::String, &CallWith<std::string>, MemberBytes::Of(method));
    }

    // A field set from the file: plain values at once, references to elements or components of the
    // same file once the file is built.
    template <class V>
    void Field(std::string_view name, V T::*member)
    {
        // The last argument marks fields that wait for the finished file: a Ref<Element> gets
        // SetRef and true, an int gets SetValue and false. A new kind of reference needs its own
        // branch, or it would be read as a plain value.
        if constexpr (kIsRef<V>)
            mType.AddField(name, &SetRef<V>, MemberBytes::Of(member), true);
        else if constexpr (kIsRefVector<V>)
            mType.AddField(name, &SetRefs<V>, MemberBytes::Of(member), true);
        else if constexpr (kIsRefRows<V>)
            mType.AddField(name, &SetRefRows<V>, MemberBytes::Of(member), true);
        else
            mType.AddField(name, &SetValue<V>, MemberBytes::Of(member), false);
    }

    // A field set through a setter (for components that react to the change).
    template <class V>
    void Property(std::string_view name, void (T::*setter)(V))
    {
        mType.AddField(name, &SetThrough<V>, MemberBytes::Of(setter), false);
    }

    // A list of bindings (a button's onClick, a slider's onValueChanged when sliderValue is true).
    void Calls(std::string_view name, std::vector<Call> T::*member, bool sliderValue)
    {
        // Deferred like the references. sliderValue is kept with the field and reaches the reader
        // through SetCalls.
        mType.AddField(name, &SetCalls, MemberBytes::Of(member), true, sliderValue);
    }

private:
    // The cast to T is unchecked, so the component must really be a T; the same holds for all the
    // functions below that take a Component.
    static void CallPlain(const HandlerInfo& h, Component& c, const HandlerArg&) { (static_cast<T&>(c).*h.method.As<void (T::*)()>())(); }
    template <class A>
    static void CallWith(const HandlerInfo& h, Component& c, const HandlerArg& a)
    {
        using Method = void (T::*)(std::conditional_t<std::is_same_v<A, std::string>, const std::string&, A>);
        // An argument of another type is not converted: a handler taking an int that is given a
        // string runs with 0.
        const A* value = std::get_if<A>(&a);
        if (value) {
            (static_cast<T&>(c).*h.method.As<Method>())(*value);
        } else {
            // Static, so the const reference a string handler receives stays valid after the call.
            static const A none {};
            (static_cast<T&>(c).*h.method.As<Method>())(none);
        }
    }

    template <class V>
    static V& Member(const FieldInfo& f, Component& c)
    {
        return static_cast<T&>(c).*f.member.As<V T::*>();
    }
    template <class V>
    static void SetValue(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        FieldReader::Read(value, Member<V>(f, c), ctx);
    }
    template <class V>
    static void SetRef(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        Member<V>(f, c) = RefTo<V>(FieldReader::ElementAt(value, ctx), ctx);
    }
    template <class V>
    static void SetRefs(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        auto& out = Member<V>(f, c);
        // The new list replaces the old one instead of adding to it. A null element still gets an
        // empty reference, so later entries keep their positions.
        out.clear();
        for (Element* element : FieldReader::ElementsAt(value, ctx))
            out.push_back(RefTo<typename V::value_type>(element, ctx));
    }
    template <class V>
    static void SetRefRows(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        auto& out = Member<V>(f, c);
        out.clear();
        for (auto& row : FieldReader::ElementRowsAt(value, ctx)) {
            // Added before its elements, so an empty row still counts and row numbers stay the
            // same.
            out.emplace_back();
            for (Element* element : row)
                out.back().push_back(RefTo<typename V::value_type::value_type>(element, ctx));
        }
    }
    template <class V>
    static void SetThrough(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        // V may be a const reference, as in a setter taking const std::string&, so the value is
        // read into a plain local first. If reading throws, the setter is not called.
        std::remove_cvref_t<V> v {};
        FieldReader::Read(value, v, ctx);
        (static_cast<T&>(c).*f.member.As<void (T::*)(V)>())(v);
    }
    static void SetCalls(const FieldInfo& f, Component& c, const FieldValue& value, const FieldContext& ctx)
    {
        Member<std::vector<Call>>(f, c) = FieldReader::Calls(value, c.GetElement(), ctx, f.sliderValue);
    }

    // A reference to the element, or to the component of R's type on it.
    template <class R>
    static R RefTo(Element* element, const FieldContext& ctx)
    {
        // No element is allowed and gives an empty reference; only an element lacking the wanted
        // component is an error.
        if (!element)
            return R();
        using U = std::remove_pointer_t<decltype(std::declval<R>().Get())>;
        // U is the type that R's Get() points to. Ref<Element> takes the element itself, while any
        // other type is looked up among its components.
        if constexpr (std::is_same_v<U, Element>) {
            return R(element);
        } else {
            U* component = element->template GetComponent<U>();
            if (!component)
                throw ContentError(ctx.Where() + ": element '" + element->Path() + "' has no component of the field's type");
            return R(component);
        }
    }
    ComponentType& mType;
};

// Makes a component of class T (a registered type's create).
template <class T>
std::shared_ptr<Component> CreateComponent()
{
    return std::make_shared<T>();
}

// Registers T under name; T provides `static void Bind(Binder<T>&)`.
template <class T>
bool RegisterComponent(const char* name)
{
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->create = &CreateComponent<T>;
    type->isBehaviour = std::is_base_of_v<Behaviour, T>;
    type->cls = ClassKey<T>();
    // Only a class that names a ComponentBase records a base; the assertion rejects an unrelated
    // class or T itself.
    if constexpr (HasComponentBase<T>) {
        static_assert(std::is_base_of_v<typename T::ComponentBase, T> && !std::is_same_v<typename T::ComponentBase, T>,
            "a component class's ComponentBase is a class it derives from");
        type->base = ClassKey<typename T::ComponentBase>();
    }
    // Only stored here: T::Bind does not run during registration but when the type's bind is
    // called.
    type->bind = [](ComponentType& bound) {
        Binder<T> binder(bound);
        T::Bind(binder);
    };
    // Has to come before the move, which leaves type empty. The slot does not own the object, so
    // it relies on the registry keeping it.
    ComponentTypeOf<T>::Slot() = type.get();
    TypeRegistry::Get().Add(std::move(type));
    // The value carries no information; it lets the macro below initialise a static with this call
    // and so run it at start-up.
    return true;
}

} // namespace velto

// Registers a component class by its own name, at static-initialisation time. Put it in the .cpp.
#define VELTO_COMPONENT(T) \
    [[maybe_unused]] static const bool kVeltoRegistered_##T = ::velto::RegisterComponent<T>(#T)
