/*
 * Keeps integer settings in an in-memory key table; Update gathers a change's writes apart and
 * passes them to SetInt only once the change returns true.
 */
#include "platform/services/MemorySettings.h"

#include <algorithm>

namespace velto {

int32_t MemorySettings::GetInt(std::string_view key, int32_t def) const
{
    // The pointer tells an absent key from a stored 0, which is returned as 0 and not as def.
    const int32_t* value = mValues.Find(key);
    return value ? *value : def;
}

void MemorySettings::SetInt(std::string_view key, int32_t value)
{
    mValues[key] = value;
}

bool MemorySettings::Update(const std::function<bool(Transaction&)>& change)
{
    Staged staged(*this);
    if (!change(staged))
        return false;
    for (auto& [key, value] : staged.Writes())
        SetInt(key, value);
    return true;
}

std::vector<std::pair<std::string, int32_t>> MemorySettings::List() const
{
    std::vector<std::pair<std::string, int32_t>> all;
    mValues.ForEach([&all](std::string_view key, int32_t value) { all.emplace_back(std::string(key), value); });
    // Pairs compare by key first, so this orders by key.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace velto
