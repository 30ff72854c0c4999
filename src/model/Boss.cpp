#include "model/Boss.h"

#include "model/Constant.h"
#include "model/SettingsKeys.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/services/Context.h"
#include "platform/services/Money.h"
#include "platform/services/Settings.h"

#include <limits>


namespace velto {

namespace {

// Adds b to a, holding the sum at the int64 bounds. Each term of the total is a product of two
// int32 values and so always fits, but enough of them at the extremes could pass the int64 range.
int64_t AddWide(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace

Boss::Boss()
    : mMoney(StartingMoney())
    , mMeiliValue(Settings::GetInt(SettingsKeys::MEILI_START, 0))
{
}

int32_t Boss::StartingMoney()
{
    // (base + bought extra) * (talent + 100) / 100. Computed wide so that a huge stored extra
    // saturates the result instead of wrapping; the division truncates toward zero as everywhere.
    const int64_t base =
        int64_t{Constant::MONEY_INIT_VALUE} + Settings::GetInt(SettingsKeys::CHUSHI_COIN, 0);
    const int64_t percent = int64_t{Settings::GetInt(SettingsKeys::Tianfu(0), 0)} + 100;
    return Money::Clamp(base * percent / 100);
}

int32_t Boss::GetMoney() const
{
    return mMoney;
}

void Boss::SetMoney(int32_t money)
{
    mMoney = money;
}

int32_t Boss::GetMeili() const
{
    return mMeiliValue;
}

void Boss::SetMeili(int32_t value)
{
    mMeiliValue = value;
}

int32_t Boss::GetYongyou(int32_t num) const
{
    if (num < 0 || num >= static_cast<int32_t>(mYongyou.size()))
        return 0;
    return mYongyou[static_cast<size_t>(num)];
}

void Boss::SetYongyou(int32_t num, int32_t value)
{
    if (num < 0 || num >= static_cast<int32_t>(mYongyou.size()))
        return;
    mYongyou[static_cast<size_t>(num)] = value;
}

void Boss::Reset()
{
    mMoney = StartingMoney();
    mMeiliValue = Settings::GetInt(SettingsKeys::MEILI_START, 0);
    for (int32_t& count : mYongyou)
        count = 0;
}

int32_t Boss::GetTotalMoney() const
{
    // The whole sum is kept wide and saturated once at the end, so a large negative cash can
    // still offset goods that alone would leave the int32 range.
    int64_t total = 0;
    StoreManager& store = StoreManager::Instance();
    for (const auto& held : store.mChiYouList) {
        if (!held)
            continue;
        // The record whose price counts, chosen without a branch (whether the market wants the
        // kind this year is as random as the market).
        const StoreItem* offer = store.PeekMarketOffer(held->type);
        const StoreItem* priced = offer ? offer : held.get();
        const int32_t unitValue = priced->price;
        total = AddWide(total, int64_t{held->number} * unitValue);
    }
    for (const auto& line : StockManager::Instance().StockItemList) {
        if (line)
            total = AddWide(total, int64_t{line->curPrice} * line->number);
    }
    total = AddWide(total, mMoney);
    return Money::Clamp(total);
}

} // namespace velto
