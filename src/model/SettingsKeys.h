#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// The keys of everything that outlives one life in the settings store. Every value is a 32-bit
// integer read with default 0.
class SettingsKeys {
public:
    // Diamonds held, the permanent currency; only ever lowered.
    static constexpr std::string_view ZHUANSHI_NUM = "zhuanshiNum";
    // Extra working years bought; the last age of a life is 70 plus this.
    static constexpr std::string_view TUIXIU_AGE = "tuixiuAge";
    // Extra starting money bought.
    static constexpr std::string_view CHUSHI_COIN = "chushiCoin";
    // Extra warehouse capacity bought.
    static constexpr std::string_view CANGKU_NUM = "cangkuNum";
    // 1 once the rate-us reward has been taken.
    static constexpr std::string_view HAOPING_FLAG = "haopingFlag";
    // Best total assets at the end of any life; 0 until a life has been finished.
    static constexpr std::string_view SCORE = "score";
    // Non-zero once the introduction has been started.
    static constexpr std::string_view VERSION = "version";
    // Starting charm of a life.
    static constexpr std::string_view MEILI_START = "meiliStart";
    // 1 while the player has switched the sound off (静音), 0 with the sound on.
    static constexpr std::string_view JINGYIN_FLAG = "jingyinFlag";

    // Number of talents, "tianfu0" to "tianfu5"; secretary k grants talent k.
    static constexpr int32_t TIANFU_COUNT = 6;
    // The highest level of each talent, by talent number.
    static constexpr std::array<int32_t, TIANFU_COUNT> TIANFU_LIMIT = {10, 50, 50, 50, 50, 100};

    // The keys of the six talents, by talent number.
    static constexpr std::array<std::string_view, TIANFU_COUNT> TIANFU_NAMES = {
        "tianfu0", "tianfu1", "tianfu2", "tianfu3", "tianfu4", "tianfu5"};

    // Key of talent k: "tianfu" followed by k in decimal (any k, so a caller's slip stays visible).
    static std::string Tianfu(int32_t k);
};

} // namespace velto
