/*
 * Pairs the warehouse's used units with its capacity and hands both to mShown with a formatter, so
 * 12 units used of 50 read "(12/50)"; without a bound label it does nothing.
 */
#include "trading/Store.h"

#include "model/StoreManager.h"
#include "platform/services/TextFormat.h"

namespace velto {

VELTO_COMPONENT(Store);

void Store::Bind(Binder<Store>& b) { b.Field("mCapacityNumber", &Store::mCapacityNumber); }

void Store::Update()
{
    Text* label = mCapacityNumber.Get();
    if (!label)
        return;
    const StoreManager& store = StoreManager::Instance();
    mShown.Show(label, {store.GetUsedStoreCapacity(), store.StoreCapacity}, [](const std::pair<int32_t, int32_t>& v) {
        return TextFormat::Format("({0:D}/{1:D})", {int64_t {v.first}, int64_t {v.second}});
    });
}

} // namespace velto
