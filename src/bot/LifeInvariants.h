#pragma once

#include <cstdint>
#include <string>

namespace velto {

class Dating;
class YearCycle;

// What must hold after every step of a life played by the rules: cash and total assets never
// negative, the warehouse within its capacity and at most five kinds with at least one unit each,
// the capacity within the life's ceiling, stock prices and shares never negative, charm, lifestyle
// counts and favour within their ranges, talents within their limits and the age within the life.
// No rule lets the player's own moves break any of these.
class LifeInvariants {
public:
    // "" when everything holds; otherwise what was wrong, with the figures. capacityCeiling is the
    // warehouse's ceiling as the life began (GetMaxStoreCapacity): a capacity above it is held
    // against the ceiling read afresh, as trading reads it.
    static std::string Check(const YearCycle& life, const Dating& dating, int32_t capacityCeiling);
};

} // namespace velto
