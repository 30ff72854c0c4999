#include "platform/services/SettingsSchema.h"

#include <algorithm>

namespace velto {

namespace {

std::vector<SettingKey>& Keys()
{
    static std::vector<SettingKey> keys;
    return keys;
}

} // namespace

void SettingsSchema::Declare(SettingKey key)
{
    auto& keys = Keys();
    auto at = std::lower_bound(keys.begin(), keys.end(), key.name,
        [](const SettingKey& k, std::string_view name) { return k.name < name; });
    if (at != keys.end() && at->name == key.name)
        *at = key;
    else
        keys.insert(at, key);
}

const SettingKey* SettingsSchema::Find(std::string_view name)
{
    const auto& keys = Keys();
    auto at = std::lower_bound(keys.begin(), keys.end(), name,
        [](const SettingKey& k, std::string_view n) { return k.name < n; });
    return at != keys.end() && at->name == name ? &*at : nullptr;
}

std::vector<SettingKey> SettingsSchema::All()
{
    return Keys();
}

std::string SettingsSchema::Names()
{
    std::string out;
    for (const auto& key : Keys()) {
        if (!out.empty())
            out += ", ";
        out += key.name;
    }
    return out;
}

} // namespace velto
