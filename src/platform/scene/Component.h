#pragma once

#include "platform/scene/Object.h"

#include <string>
#include <string_view>

namespace velto {

class Element;
struct ComponentType;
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

} // namespace velto
