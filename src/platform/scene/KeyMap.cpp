/*
 * Decides which button a key presses, from a map of key names to handler names and the built-in
 * roles. Apply edits such a map as text, the constructor turns its names into keys, and ButtonFor
 * looks up the reachable button at the time of the press.
 */
#include "platform/scene/KeyMap.h"

#include "platform/scene/Button.h"
#include "platform/scene/Call.h"
#include "platform/scene/ControlQuery.h"

namespace velto {

KeyMap::KeyMap(const Handlers& handlers)
{
    for (auto& [name, handler] : handlers)
        if (auto key = KeyNames::Parse(name))
            mHandlers[*key] = handler;
}

Button* KeyMap::ButtonFor(const Scene& scene, Key key) const
{
    // A key the map names goes by the map, even one of the built-in ones.
    if (auto it = mHandlers.find(key); it != mHandlers.end()) {
        const std::string& wanted = it->second;
        // The result is final: a mapped Escape whose handler has no reachable button gives nullptr
        // and does not fall back to the cancel role.
        return ControlQuery::TopmostReachable(scene, [&](const Call& c) { return c.handler->name == wanted; });
    }
    if (key == Key::Escape || key == Key::Back)
        return ControlQuery::TopmostReachable(scene, ButtonRole::Cancel);
    if (key == Key::Enter)
        return ControlQuery::TopmostReachable(scene, ButtonRole::Ok);
    return nullptr;
}

KeyMap::Handlers KeyMap::Apply(Handlers handlers, std::string_view changes)
{
    // Takes entries from left to right, so a later one wins. "Space=Skip,Tab=" sets Space to Skip
    // and removes Tab; entries without "=" or without a key are skipped. Spaces are not trimmed.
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
    // Apply keeps names it does not know, which is what lets them be found here.
    for (auto& [name, handler] : handlers)
        if (!KeyNames::Parse(name))
            out.push_back(name);
    return out;
}

} // namespace velto
