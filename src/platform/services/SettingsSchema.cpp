#include "platform/services/SettingsSchema.h"

#include "platform/services/KeyTable.h"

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
    // In the order of their names, each put in its place as it comes (a few dozen keys at most; no
    // two of one name): little code, which a session's recording runs before the first frame.
    std::vector<SettingKey> all;
    Keys().ForEach([&all](std::string_view, const SettingKey& key) {
        auto at = all.begin();
        while (at != all.end() && at->name < key.name)
            ++at;
        all.insert(at, key);
    });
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
