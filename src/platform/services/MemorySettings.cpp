#include "platform/services/MemorySettings.h"

#include <algorithm>

namespace velto {

int32_t MemorySettings::GetInt(std::string_view key, int32_t def) const
{
    const int32_t* value = mValues.Find(key);
    return value ? *value : def;
}

void MemorySettings::SetInt(std::string_view key, int32_t value)
{
    mValues[key] = value;
}

bool MemorySettings::Update(const std::function<bool(Transaction&)>& change)
{
    // The change's writes wait beside the values until it is over, and are kept only if it says so.
    struct Staged final : Transaction {
        MemorySettings& store;
        std::vector<std::pair<std::string, int32_t>> writes;
        explicit Staged(MemorySettings& s) : store(s) {}
        int32_t GetInt(std::string_view key, int32_t def) override
        {
            for (auto it = writes.rbegin(); it != writes.rend(); ++it)
                if (it->first == key)
                    return it->second;
            return store.GetInt(key, def);
        }
        void SetInt(std::string_view key, int32_t value) override { writes.emplace_back(std::string(key), value); }
    } staged(*this);
    if (!change(staged))
        return false;
    for (auto& [key, value] : staged.writes)
        SetInt(key, value);
    return true;
}

std::vector<std::pair<std::string, int32_t>> MemorySettings::List() const
{
    std::vector<std::pair<std::string, int32_t>> all;
    mValues.ForEach([&all](std::string_view key, int32_t value) { all.emplace_back(std::string(key), value); });
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace velto
