/*
 * Keeps component types in one shared map, keyed by name. Add takes ownership, and Find and All
 * lend out plain pointers that the caller must not delete.
 */
#include "platform/scene/TypeRegistry.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/LineChart.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Stack.h"
#include "platform/scene/Text.h"

namespace velto {

TypeRegistry& TypeRegistry::Get()
{
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(std::unique_ptr<ComponentType> type)
{
    // The type must not be null, as its name is read here. Adding a second type under the same
    // name destroys the first, and pointers to it obtained earlier go stale.
    std::string name = type->name;
    mTypes[name] = std::move(type);
}

const ComponentType* TypeRegistry::Find(std::string_view name) const
{
    // The map's std::less<> compares a string_view directly, so a lookup builds no temporary
    // string.
    auto it = mTypes.find(name);
    return it == mTypes.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> TypeRegistry::All() const
{
    std::vector<const ComponentType*> out;
    // The map is sorted, so the result comes out in name order, whatever the order of
    // registration.
    for (auto& [name, type] : mTypes)
        out.push_back(type.get());
    return out;
}

void TypeRegistry::RegisterBuiltins()
{
    // Registered on demand rather than by static objects: a static library drops objects nothing
    // refers to, and the platform library is not linked whole.
    static const bool done = [] {
        RegisterComponent<Image>("Image");
        RegisterComponent<Text>("Text");
        RegisterComponent<Button>("Button");
        RegisterComponent<Slider>("Slider");
        RegisterComponent<AudioSource>("AudioSource");
        RegisterComponent<LineChart>("LineChart");
        RegisterComponent<Stack>("Stack");
        return true;
    }();
    (void)done;
}

} // namespace velto
