#include "model/SettingsKeys.h"

#include "platform/services/SettingsSchema.h"

#include <limits>

namespace velto {

namespace {

constexpr int32_t MAX_INT = std::numeric_limits<int32_t>::max();

// The start screen sells an extra year for 50 diamonds, warehouse room for 10, and no balance
// exceeds the 32-bit range: so much and no more can a player have bought.
constexpr int32_t YEAR_PRICE = 50;
constexpr int32_t ROOM_PRICE = 10;

// The range each key takes in play. Counts and talents never go below 0; a talent never above its
// limit; the rate-us and sound flags are 0 or 1. "version" counts as seen whenever it is not 0, so any value is
// kept as it is.
const bool DECLARED = [] {
    SettingsSchema::Declare({SettingsKeys::ZHUANSHI_NUM, 0, MAX_INT});
    SettingsSchema::Declare({SettingsKeys::TUIXIU_AGE, 0, MAX_INT / YEAR_PRICE});
    SettingsSchema::Declare({SettingsKeys::CHUSHI_COIN, 0, MAX_INT});
    SettingsSchema::Declare({SettingsKeys::CANGKU_NUM, 0, MAX_INT / ROOM_PRICE});
    SettingsSchema::Declare({SettingsKeys::HAOPING_FLAG, 0, 1});
    SettingsSchema::Declare({SettingsKeys::SCORE, 0, MAX_INT});
    SettingsSchema::Declare({SettingsKeys::VERSION, std::numeric_limits<int32_t>::min(), MAX_INT});
    SettingsSchema::Declare({SettingsKeys::MEILI_START, 0, MAX_INT});
    SettingsSchema::Declare({SettingsKeys::JINGYIN_FLAG, 0, 1});
    for (int32_t k = 0; k < SettingsKeys::TIANFU_COUNT; ++k)
        SettingsSchema::Declare({SettingsKeys::TIANFU_NAMES[k], 0, SettingsKeys::TIANFU_LIMIT[k]});
    return true;
}();

} // namespace

std::string SettingsKeys::Tianfu(int32_t k)
{
    return "tianfu" + std::to_string(k);
}

} // namespace velto
