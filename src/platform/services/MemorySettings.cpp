#include "platform/services/MemorySettings.h"

namespace velto {

int32_t MemorySettings::GetInt(std::string_view key, int32_t def) const
{
    const auto at = mValues.find(key);
    return at == mValues.end() ? def : at->second;
}

void MemorySettings::SetInt(std::string_view key, int32_t value)
{
    const auto at = mValues.find(key);
    if (at != mValues.end())
        at->second = value;
    else
        mValues.emplace(std::string(key), value);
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
    return {mValues.begin(), mValues.end()};
}

} // namespace velto
