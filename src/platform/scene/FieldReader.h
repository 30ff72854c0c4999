#pragma once

#include "platform/scene/Call.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Geometry.h"

#include <string>
#include <vector>

namespace velto {

class Element;

// Reads field values of a content file into C++ values, for the kinds the content uses. Each
// throws ContentError naming ctx.where on a value of the wrong kind or out of range.
class FieldReader {
public:
    static void Read(const FieldValue& value, int& out, const FieldContext& ctx);
    static void Read(const FieldValue& value, float& out, const FieldContext& ctx);
    static void Read(const FieldValue& value, bool& out, const FieldContext& ctx);
    static void Read(const FieldValue& value, std::string& out, const FieldContext& ctx);
    static void Read(const FieldValue& value, Color& out, const FieldContext& ctx);
    static void Read(const FieldValue& value, std::vector<std::string>& out, const FieldContext& ctx);
    // The element an element path names (null: nullptr); an error when it names none.
    static Element* ElementAt(const FieldValue& value, const FieldContext& ctx);
    // A list of element paths.
    static std::vector<Element*> ElementsAt(const FieldValue& value, const FieldContext& ctx);
    // A list of rows, each an element path or a list of them (["Title", ["Left", "Right"]]).
    static std::vector<std::vector<Element*>> ElementRowsAt(const FieldValue& value, const FieldContext& ctx);
    // A list of bindings ([{"handler": "MainMenu.SwitchToTab", "arg": 1, "target": "Canvas"}]);
    // owner is the element that carries the control (where a binding without target starts
    // looking); with sliderValue a float handler may leave out its argument (it gets the value).
    static std::vector<Call> Calls(const FieldValue& value, Element* owner, const FieldContext& ctx, bool sliderValue);
};

} // namespace velto
