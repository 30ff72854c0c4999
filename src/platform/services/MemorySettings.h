#pragma once

#include "platform/services/KeyTable.h"
#include "platform/services/SettingsBackend.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto {

// A settings store that lives in memory only and is gone with the process: for runs that play the
// game's rules without touching the player's data (the balance bot), and fast enough to be read on
// every step of such a run.
class MemorySettings : public SettingsBackend {
public:
    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    void SetInt(std::string_view key, int32_t value) override;
    bool Update(const std::function<bool(Transaction&)>& change) override;
    // Every key with its value, ordered by key.
    std::vector<std::pair<std::string, int32_t>> List() const;

private:
    KeyTable<std::string, int32_t> mValues;
};

} // namespace velto
