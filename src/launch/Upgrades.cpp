/*
 * Holds the table of upgrades and the arithmetic of buying one. Nothing here touches the store:
 * the caller passes in the balance and counter and saves what Buy returns.
 */
#include "launch/Upgrades.h"

#include "model/SettingsKeys.h"
#include "platform/services/Money.h"
#include "platform/services/TextFormat.h"

#include <array>

namespace velto {

namespace {

// The confirmation texts spell out the step, so the two must be changed together.
constexpr std::array<Upgrades::Row, 3> ROWS = {{
    {1, 50, SettingsKeys::TUIXIU_AGE, 1, "landi1", "年", "购买成功，创业年限+1"},
    {2, 10, SettingsKeys::CHUSHI_COIN, 10000, "landi2", "", "购买成功，初始金币+10000"},
    {3, 10, SettingsKeys::CANGKU_NUM, 1, "landi3", "个", "购买成功，仓库容量+1"},
}};

} // namespace

const Upgrades::Row* Upgrades::Find(int32_t num)
{
    for (const Row& row : ROWS)
        if (row.num == num)
            return &row;
    return nullptr;
}

std::string Upgrades::Label(const Row& row, int32_t counter)
{
    return "已增加：" + TextFormat::G(counter) + std::string(row.suffix);
}

Upgrades::Purchase Upgrades::Buy(const Row& row, int32_t diamonds, int32_t counter)
{
    // A balance equal to the price is enough: 50 diamonds buy the first row and leave 0.
    if (diamonds < row.price)
        return {false, diamonds, counter};
    return {true, Money::Sub(diamonds, row.price), Money::Add(counter, row.step)};
}

} // namespace velto
