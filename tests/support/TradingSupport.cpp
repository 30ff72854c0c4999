/*
 * Brings a harness to a known trading state and gives tests short ways to stock the store, reach a
 * market offer or find an open dialog.
 */
#include "support/TradingSupport.h"

#include "model/Boss.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/scene/Scene.h"
#include "platform/services/Context.h"
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <memory>

namespace velto::test {

EconomyReady::EconomyReady(Harness& h)
{
    Context::Scope scope(h.runtime->GetContext());
    Boss::Instance();
    StoreManager::Instance();
    StockManager::Instance();
    // Seeded last, so whatever the instances draw while being created does not shift the sequence
    // that follows.
    Random::Seed(h.runtime->Seed());
}

void OpenTradingScreen(Harness& h)
{
    h.Open();
    const auto& market = StoreManager::Instance().MarketItemList;
    // The sizes are compared first so that the loop stays inside kSeed7Market. A failed ASSERT
    // returns from this function only; the caller carries on unless it checks.
    ASSERT_EQ(market.size(), std::size(kSeed7Market));
    for (size_t k = 0; k < market.size(); ++k) {
        ASSERT_EQ(market[k]->type, kSeed7Market[k].type) << k;
        ASSERT_EQ(market[k]->price, kSeed7Market[k].price) << k;
    }
    ASSERT_EQ(h.Press("startInfoClose"), "");
    ASSERT_EQ(h.Press("hangqingClose"), "");
    h.ClearRecords();
}

void Hold(int32_t type, int32_t price, int32_t number)
{
    StoreManager::Instance().AddStore(std::make_shared<StoreItem>(StoreItem {type, price, number}));
}

// Returns the market's own item, so changes through it alter the offer. An index out of range
// throws, a negative one too, since the cast makes it huge.
StoreItem& MarketOffer(int k) { return *StoreManager::Instance().MarketItemList.at(static_cast<size_t>(k)); }

// The walk does not stop at a match, so the last active element of that name wins; inactive ones
// are passed over, and null means none is open.
Element* OpenDialog(Harness& h, const std::string& name)
{
    Element* found = nullptr;
    Scene& scene = h.runtime->GetScene();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (e.Name() == name && e.ActiveInHierarchy())
                found = &e;
        });
    return found;
}

} // namespace velto::test
