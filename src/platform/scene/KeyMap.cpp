#include "platform/scene/KeyMap.h"

#include "platform/scene/Call.h"
#include "platform/scene/ControlQuery.h"

#include <cctype>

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

} // namespace

KeyMap::KeyMap(const Handlers& handlers)
{
    for (auto& [name, handler] : handlers)
        if (auto key = KeyNames::Parse(name))
            mHandlers[*key] = handler;
}

bool KeyMap::IsCancelHandler(std::string_view handler)
{
    return ContainsNoCase(handler, "close") || ContainsNoCase(handler, "cancel");
}

bool KeyMap::IsOkHandler(std::string_view handler)
{
    return handler == "OnOk" || handler.find("OK") != std::string_view::npos || handler.find("Ok") != std::string_view::npos;
}

Button* KeyMap::ButtonFor(const Scene& scene, Key key) const
{
    // A key the map names goes by the map, even one of the built-in ones.
    if (auto it = mHandlers.find(key); it != mHandlers.end()) {
        const std::string& wanted = it->second;
        return ControlQuery::TopmostReachable(scene, [&](const Call& c) { return c.handler->name == wanted; });
    }
    if (key == Key::Escape || key == Key::Back)
        return ControlQuery::TopmostReachable(scene, [](const Call& c) { return IsCancelHandler(c.handler->name); });
    if (key == Key::Enter)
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
        // A key's name in its own spelling, so "space=" removes what "Space=" set.
        if (auto known = KeyNames::Parse(key))
            key = std::string(KeyNames::Of(*known));
        if (handler.empty())
            handlers.erase(key);
        else
            handlers[key] = handler;
    }
    return handlers;
}

std::vector<std::string> KeyMap::UnknownKeys(const Handlers& handlers)
{
    std::vector<std::string> out;
    for (auto& [name, handler] : handlers)
        if (!KeyNames::Parse(name))
            out.push_back(name);
    return out;
}

} // namespace velto
