#pragma once

#include "platform/scene/ComponentType.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// Every component type by name. Game types register themselves (VELTO_COMPONENT, Binder.h) before
// main runs; the built-in ones when the first runtime starts.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(std::unique_ptr<ComponentType> type);
    const ComponentType* Find(std::string_view name) const;
    std::vector<const ComponentType*> All() const;
    // Registers Image, Text, Button, Slider and AudioSource (once; later calls do nothing).
    static void RegisterBuiltins();

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> mTypes;
};

} // namespace velto
