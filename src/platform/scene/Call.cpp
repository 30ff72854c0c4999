#include "platform/scene/Call.h"

#include "platform/scene/Component.h"
#include "platform/services/Log.h"

#include <cstdio>

namespace velto {

void Call::Invoke(std::optional<float> value) const
{
    Component* component = target.Get();
    if (!component || !handler)
        return;
    // A failing handler is a fault of the game, not of the player: it is logged and the frame goes on.
    try {
        if (value && handler->arg == ArgKind::Float)
            handler->Call(*component, HandlerArg(*value));
        else
            handler->Call(*component, arg);
    } catch (const std::exception& e) {
        Log::Error("error in " + QualifiedName() + ": " + e.what());
    }
}

bool Call::Names(std::string_view name) const
{
    if (!handler)
        return false;
    if (name == handler->name)
        return true;
    return name.size() == componentName.size() + 1 + handler->name.size() && name.substr(0, componentName.size()) == componentName &&
        name[componentName.size()] == '.' && name.substr(componentName.size() + 1) == handler->name;
}

std::string Call::QualifiedName() const { return componentName + "." + (handler ? handler->name : std::string("?")); }

std::string Call::ArgText() const
{
    if (std::holds_alternative<int>(arg))
        return std::to_string(std::get<int>(arg));
    if (std::holds_alternative<float>(arg)) {
        // As a stream writes it: six significant digits, no trailing zeros.
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(std::get<float>(arg)));
        return text;
    }
    if (std::holds_alternative<std::string>(arg))
        return std::get<std::string>(arg);
    return {};
}

} // namespace velto
