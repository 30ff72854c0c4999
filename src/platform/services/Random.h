#pragma once

#include "platform/services/Context.h"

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
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive) { return RangeOf(Current(), minInclusive, maxExclusive); }
    // Uniform single-precision float with both bounds included.
    static float Range(float minInclusive, float maxInclusive) { return RangeOf(Current(), minInclusive, maxInclusive); }
    // The raw 32-bit output, for tests of uniformity.
    static uint32_t NextU32() { return Next(Current()); }

    class Run;

private:
    // xoshiro128** (Blackman and Vigna): small, fast, and its output is fully specified, so a seed
    // gives the same game on every compiler and platform.
    struct State {
        uint32_t s0, s1, s2, s3;
        // Seeded with the default until Seed is called, so even an unseeded run is reproducible.
        State();
        void Seed(uint64_t seed);
    };
    // The running game's own sequence (its context's).
    static State& Current() { return Context::CurrentGet<State>(); }
    static constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    static uint32_t Next(State& st)
    {
        // Worked on in locals, so that a run of draws keeps the state in registers.
        uint32_t s0 = st.s0, s1 = st.s1, s2 = st.s2, s3 = st.s3;
        const uint32_t result = Rotl(s1 * 5, 7) * 9;
        const uint32_t t = s1 << 9;
        s2 ^= s0;
        s3 ^= s1;
        s1 ^= s2;
        s0 ^= s3;
        s2 ^= t;
        s3 = Rotl(s3, 11);
        st.s0 = s0;
        st.s1 = s1;
        st.s2 = s2;
        st.s3 = s3;
        return result;
    }
    static int32_t RangeOf(State& st, int32_t minInclusive, int32_t maxExclusive)
    {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        // Width computed wide: the full int32 range is 2^32 - 1, which still fits in uint32.
        const uint32_t width = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Lemire's multiply-and-reject: unbiased, and one draw in almost every case, so that case
        // is here, inline (the yearly step draws some twenty numbers), and the rare retry is not.
        const uint64_t m = static_cast<uint64_t>(Next(st)) * width;
        const uint64_t drawn = static_cast<uint32_t>(m) < width ? Retry(st, m, width) : m;
        return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(drawn >> 32));
    }
    // The product m of a draw that may fall in the biased part: drawn again until it does not.
    static uint64_t Retry(State& st, uint64_t m, uint32_t width)
    {
        const Retried again = RetryFrom(st, m, width);
        st = again.state;
        return again.m;
    }
    // The same out of line: the state goes in and out by value, so that a run's stays in registers.
    struct Retried {
        State state;
        uint64_t m;
    };
    [[gnu::noinline]] static Retried RetryFrom(State st, uint64_t m, uint32_t width);
    static float RangeOf(State& st, float minInclusive, float maxInclusive)
    {
        // 24 bits: every step is representable in a float mantissa, and both ends of the step
        // range map exactly onto the bounds.
        constexpr uint32_t STEPS = (1u << 24) - 1;
        const uint32_t k = Next(st) >> 8;
        if (k == 0)
            return minInclusive;
        if (k == STEPS)
            return maxInclusive;
        const double u = static_cast<double>(k) / STEPS;
        const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u;
        float result = static_cast<float>(value);
        // Rounding to float may step just past a bound; keep the promise that both are inclusive limits.
        const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
        const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
        if (result < lo)
            result = lo;
        if (result > hi)
            result = hi;
        return result;
    }
};

// Draws in a row from the running game's sequence, for code that draws many numbers one after
// another (the yearly market): the very numbers Random::Range gives, with the sequence kept at hand
// meanwhile and handed back when the run ends. Nothing else may draw while a run is open.
class Random::Run {
public:
    Run() : mHome(Current()), mState(mHome) {}
    ~Run() { mHome = mState; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int32_t Range(int32_t minInclusive, int32_t maxExclusive) { return RangeOf(mState, minInclusive, maxExclusive); }
    float Range(float minInclusive, float maxInclusive) { return RangeOf(mState, minInclusive, maxInclusive); }

private:
    State& mHome;
    State mState;
};

} // namespace velto
