#pragma once

#include "platform/scene/ComponentType.h"
#include "platform/scene/Object.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace velto {

class Behaviour;
class Element;
template <class T>
class Binder;

// Something attached to an element: a visual (Image, Text), a control (Button, Slider), a sound
// source, or a game behaviour. A component lives exactly as long as its element.
class Component : public Object {
public:
    Element* GetElement() const { return mElement; }
    // The registered type name ("Image", "MainMenu" …), as screen files name it.
    std::string_view TypeName() const;
    const ComponentType* Type() const { return mType; }

protected:
    Component() = default;
    // Sets a property that shows on screen; only a real change asks for a redraw.
    template <class T, class V>
    static void AssignVisible(T& field, const V& value)
    {
        if (field == value)
            return;
        field = value;
        ShowChange();
    }
    // Asks for a redraw: something visible changed.
    static void ShowChange();

private:
    friend class Element;
    Element* mElement = nullptr; // the owner outlives its components
    const ComponentType* mType = nullptr;
};

// The component as a T, or nullptr when it is not one (or is nullptr): T is Component, Behaviour,
// the component's registered class, or the ComponentBase that class names (ComponentType.h). The
// game asks its components' registered types rather than the language (dynamic_cast), whose type
// information the page would have to download.
template <class T>
T* ComponentCast(Component* component)
{
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return component;
    } else {
        const ComponentType* type = component ? component->Type() : nullptr;
        if (!type)
            return nullptr;
        if constexpr (std::is_same_v<Plain, Behaviour>)
            return type->isBehaviour ? static_cast<T*>(component) : nullptr;
        else
            return type->cls == ClassKey<Plain>() || type->base == ClassKey<Plain>() ? static_cast<T*>(component) : nullptr;
    }
}

} // namespace velto
