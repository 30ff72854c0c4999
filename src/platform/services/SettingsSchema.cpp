#include "platform/services/SettingsSchema.h"

#include "platform/services/KeyTable.h"

#include <algorithm>

namespace velto {

namespace {

// By name; read on every settings read, so hashed rather than searched.
KeyTable<std::string_view, SettingKey>& Keys()
{
    static KeyTable<std::string_view, SettingKey> keys;
    return keys;
}

} // namespace

void SettingsSchema::Declare(SettingKey key)
{
    Keys()[key.name] = key;
}

const SettingKey* SettingsSchema::Find(std::string_view name)
{
    return Keys().Find(name);
}

std::vector<SettingKey> SettingsSchema::All()
{
    std::vector<SettingKey> all;
    Keys().ForEach([&all](std::string_view, const SettingKey& key) { all.push_back(key); });
    std::sort(all.begin(), all.end(), [](const SettingKey& a, const SettingKey& b) { return a.name < b.name; });
    return all;
}

std::string SettingsSchema::Names()
{
    std::string out;
    for (const auto& key : All()) {
        if (!out.empty())
            out += ", ";
        out += key.name;
    }
    return out;
}

} // namespace velto
