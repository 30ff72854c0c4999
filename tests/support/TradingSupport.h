#pragma once

// The game screen set up for trading tests: the real Main screen with its start-up panels closed,
// a known market, and short ways to hold goods and to find the dialogs the rows open.
#include "support/Harness.h"

#include "model/StoreItem.h"
#include "platform/scene/Element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velto::test {

// The market of seed 7 at age 20 in these tests, in row order: goods type and price.
struct Offer {
    int32_t type;
    int32_t price;
};
inline constexpr Offer kSeed7Market[] = {{0, 23189}, {1, 37221}, {4, 2974}, {5, 236}, {7, 5849}};
// The row of 袜子 (socks, type 5, 236 a pair) on that market.
inline constexpr int kSocksRow = 3;

// Creates the economy's single instances of the harness's game and then restarts its random
// sequence from the seed, so that their first creation (which draws stock prices) does not shift
// the draws of the screen's first year: the first market is kSeed7Market, the one these tests know.
struct EconomyReady {
    explicit EconomyReady(Harness& h);
};

// A test on the game screen with seed 7 (Base is ::testing::Test or a TestWithParam).
template <class Base>
class TradingFixture : public Base {
protected:
    Harness h {Harness::Game(7)};
    EconomyReady economy {h};
};

// Opens Main with seed 7's market and closes the start text and the headlines as a player would.
void OpenTradingScreen(Harness& h);

// Adds a holding to the warehouse as a purchase would (without paying for it).
void Hold(int32_t type, int32_t price, int32_t number);

// This year's market record of investment row k (the one the row shows and the buy dialog reads).
StoreItem& MarketOffer(int k);

// The dialog element of that name open on the screen (the last one if several), or nullptr.
Element* OpenDialog(Harness& h, const std::string& name);

// The component T on the open dialog of that name; fails the test when there is none.
template <class T>
T* DialogComponent(Harness& h, const std::string& name)
{
    Element* dialog = OpenDialog(h, name);
    T* component = dialog ? dialog->GetComponent<T>() : nullptr;
    if (!component)
        ADD_FAILURE() << "no open " << name;
    return component;
}

} // namespace velto::test
