/*
 * Fills in the capacity purchase for the shared quantity dialog: the limit comes from the boss's
 * cash and the unit price, and OK passes price and count on to TradeRules. The labels read the
 * capacity figures live from StoreManager, but PriceText also depends on maxCount, so the base
 * class must compute the limit before it asks for the texts.
 */
#include "trading/BuyStoreDialog.h"

#include "model/Boss.h"
#include "model/StoreManager.h"
#include "platform/services/Money.h"
#include "platform/services/TextFormat.h"
#include "trading/TradeRules.h"

namespace velto {

VELTO_COMPONENT(BuyStoreDialog);

void BuyStoreDialog::Bind(Binder<BuyStoreDialog>& b) { BindDialog(b); }

std::string BuyStoreDialog::IconPath() const { return Constant::GetIconPath("仓库"); }

int32_t BuyStoreDialog::ComputeMaxCount() const { return TradeRules::CapacityLimit(Boss::Instance().mMoney, price); }

void BuyStoreDialog::Confirm() { TradeRules::BuyCapacity(price, curCount); }

std::string BuyStoreDialog::NameText() const
{
    const StoreManager& store = StoreManager::Instance();
    return TextFormat::Format("当前容量 {0:D}，本局最多 {1:D}",
        {int64_t {store.StoreCapacity}, int64_t {store.GetMaxStoreCapacity()}});
}

std::string BuyStoreDialog::PriceText() const
{
    const std::string each = "每格 " + TextFormat::N0(static_cast<int64_t>(price));
    if (maxCount > 0)
        return each + "，最多可扩 " + TextFormat::N0(static_cast<int64_t>(maxCount));
    // Say which limit stops the purchase: the ceiling of this life, or the cash.
    const StoreManager& store = StoreManager::Instance();
    // Tested before the cash, so a player already at the ceiling is not told to gather more money.
    if (store.StoreCapacity >= store.GetMaxStoreCapacity())
        return each + "，已扩到本局上限";
    return each + "，现金满 " + TextFormat::N0(static_cast<int64_t>(Money::Add(price, TradeRules::CAPACITY_RESERVE))) + " 才能扩充";
}

} // namespace velto
