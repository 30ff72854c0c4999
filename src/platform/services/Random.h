#pragma once

#include <cstdint>

namespace velto {

// The one random source of the game. Draws are reproducible for a given seed on every platform:
// the generator and the range reductions are our own, not the standard library's distributions
// (whose results differ between implementations). The sequence is the current context's: each
// runtime draws its own.
class Random {
public:
    // Restarts the sequence; the same seed gives the same draws.
    static void Seed(uint64_t seed);
    // A seed taken from the operating system, for runs without --seed.
    static uint64_t FreshSeed();
    // Uniform integer from minInclusive up to, but excluding, maxExclusive. An empty range
    // (max <= min) gives min.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform single-precision float with both bounds included.
    static float Range(float minInclusive, float maxInclusive);
    // The raw 32-bit output, for tests of uniformity.
    static uint32_t NextU32();
};

} // namespace velto
