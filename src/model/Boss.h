#pragma once

#include "platform/services/Context.h"

#include <array>
#include <cstdint>

namespace velto {

// The player of the current life: cash, charm and the lifestyle assets bought, and the one
// computation of total assets. A single process-wide instance; the game screen resets it at the
// start of every life, before the warehouse and the stock holdings.
class Boss {
public:
    // The single instance of the running game, created with the starting values on first use and
    // never recreated (each runtime, a test's, has its own).
    static Boss& Instance()
    {
        // One per running game: its context keeps it. Here, inline: the rules ask for it many
        // times in every simulated year.
        return Context::CurrentGet<Boss>([] { return Boss(); });
    }

    // Cash. Several screens write the field directly; GetMoney/SetMoney see the same value.
    int32_t mMoney = 0;
    // Charm.
    int32_t mMeiliValue = 0;
    // Lifestyle assets bought this life: 0 travel, 1 cars, 2 housing, 3 luxury goods.
    std::array<int32_t, 4> mYongyou{};

    int32_t GetMoney() const;
    // Sets the cash without any check; a negative value is accepted.
    void SetMoney(int32_t money);
    int32_t GetMeili() const;
    void SetMeili(int32_t value);
    // The asset counter of category num (0-3); 0 for any other num.
    int32_t GetYongyou(int32_t num) const;
    // Sets the asset counter of category num (0-3); any other num is ignored.
    void SetYongyou(int32_t num, int32_t value);

    // Starts a new life: cash from "chushiCoin" and "tianfu0", charm from "meiliStart" (all read
    // now, so a talent or upgrade won during a life counts from the next one), counters 0.
    void Reset();

    // Total assets: the held goods at this year's market price (at their average purchase price
    // when the market does not offer the kind), plus the stocks at their current price, plus the
    // cash. Saturates at the int32 bounds rather than wrapping.
    int32_t GetTotalMoney() const;

    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

private:
    Boss();
    // The cash a life starts with, from the settings store as it stands now.
    static int32_t StartingMoney();
};

} // namespace velto
