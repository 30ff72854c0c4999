#pragma once

#include "platform/scene/ComponentType.h"
#include "platform/scene/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace velto {

// A resolved binding of a control: which component, which handler, with which argument.
struct Call {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    std::string componentName; // for messages and for the script's Component.handler form

    // Runs the handler (with value for slider bindings that take a float). No-op if the target is
    // gone. A handler that throws is logged as an error and the frame goes on.
    void Invoke(std::optional<float> value = std::nullopt) const;
    // Whether name is the handler's name or "Component.handler".
    bool Names(std::string_view name) const;
    // "Component.handler", as scripts and dumps write it.
    std::string QualifiedName() const;
    // The argument as a script writes it ("" when there is none).
    std::string ArgText() const;
};

} // namespace velto
