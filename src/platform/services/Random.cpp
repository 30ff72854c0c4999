#include "platform/services/Random.h"

#include "platform/services/Context.h"

#include <random>

namespace velto {

namespace {

// xoshiro128** (Blackman and Vigna): small, fast, and its output is fully specified, so a seed
// gives the same game on every compiler and platform.
struct Xoshiro128 {
    uint32_t s[4];
};

// The seed used before anyone calls Seed(), so even an unseeded run is reproducible.
constexpr uint64_t DEFAULT_SEED = 0x76656C746FULL;

constexpr uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

constexpr void SeedState(Xoshiro128& st, uint64_t seed)
{
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    st.s[0] = static_cast<uint32_t>(a);
    st.s[1] = static_cast<uint32_t>(a >> 32);
    st.s[2] = static_cast<uint32_t>(b);
    st.s[3] = static_cast<uint32_t>(b >> 32);
    // The all-zero state is the generator's one fixed point; splitmix64 practically never yields
    // it, but a stuck generator would be far worse than an extra line.
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0)
        st.s[0] = 1;
}

// Each running game's own sequence (its context's), seeded with the default until Seed is called.
struct RandomState {
    Xoshiro128 st;
    RandomState() { SeedState(st, DEFAULT_SEED); }
};

Xoshiro128& State() { return Context::Current().Get<RandomState>().st; }

uint32_t Next(Xoshiro128& st)
{
    uint32_t* s = st.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

} // namespace

void Random::Seed(uint64_t seed)
{
    SeedState(State(), seed);
}

uint64_t Random::FreshSeed()
{
    std::random_device device;
    const uint64_t high = device();
    const uint64_t low = device();
    return (high << 32) ^ low;
}

uint32_t Random::NextU32()
{
    return Next(State());
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Width computed wide: the full int32 range is 2^32 - 1, which still fits in uint32.
    const uint32_t width = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: unbiased, and one draw in almost every case. The running
    // game's generator is looked up once for all of a call's draws.
    Xoshiro128& st = State();
    uint64_t m = static_cast<uint64_t>(Next(st)) * width;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < width) {
        const uint32_t threshold = (0u - width) % width;
        while (low < threshold) {
            m = static_cast<uint64_t>(Next(st)) * width;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    // 24 bits: every step is representable in a float mantissa, and both ends of the step
    // range map exactly onto the bounds.
    constexpr uint32_t STEPS = (1u << 24) - 1;
    const uint32_t k = NextU32() >> 8;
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

} // namespace velto
