#pragma once

#include "platform/scene/Object.h"

#include <string>
#include <string_view>

namespace velto {

class Element;
struct ComponentType;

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

private:
    friend class Element;
    friend class ContentLoader;
    Element* mElement = nullptr; // the owner outlives its components
    const ComponentType* mType = nullptr;
};

} // namespace velto
