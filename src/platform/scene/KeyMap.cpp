#include "platform/scene/KeyMap.h"

#include "platform/scene/Call.h"
#include "platform/scene/ControlQuery.h"

#include <cctype>
#include <strings.h>

namespace velto {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < word.size() &&
            std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

bool SameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool KeyMap::IsCancelHandler(std::string_view handler)
{
    return ContainsNoCase(handler, "close") || ContainsNoCase(handler, "cancel");
}

bool KeyMap::IsOkHandler(std::string_view handler)
{
    return handler == "OnOk" || handler.find("OK") != std::string_view::npos || handler.find("Ok") != std::string_view::npos;
}

Button* KeyMap::ButtonFor(const Scene& scene, std::string_view key) const
{
    // A key the map names goes by the map, even one of the built-in ones.
    for (auto& [name, handler] : mHandlers)
        if (SameKey(name, key)) {
            const std::string& wanted = handler;
            return ControlQuery::TopmostReachable(scene, [&](const Call& c) { return c.handler->name == wanted; });
        }
    if (SameKey(key, "Escape") || SameKey(key, "AC Back"))
        return ControlQuery::TopmostReachable(scene, [](const Call& c) { return IsCancelHandler(c.handler->name); });
    if (SameKey(key, "Return") || SameKey(key, "Keypad Enter"))
        return ControlQuery::TopmostReachable(scene, [](const Call& c) { return IsOkHandler(c.handler->name); });
    return nullptr;
}

KeyMap::Handlers KeyMap::Apply(Handlers handlers, std::string_view changes)
{
    while (!changes.empty()) {
        size_t comma = changes.find(',');
        std::string_view pair = changes.substr(0, comma);
        changes = comma == std::string_view::npos ? std::string_view() : changes.substr(comma + 1);
        size_t eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        std::string key(pair.substr(0, eq)), handler(pair.substr(eq + 1));
        if (handler.empty())
            handlers.erase(key);
        else
            handlers[key] = handler;
    }
    return handlers;
}

} // namespace velto
