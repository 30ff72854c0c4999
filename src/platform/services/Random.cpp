#include "platform/services/Random.h"

#include "platform/services/Context.h"

#include <random>

namespace velto {

namespace {

// The seed used before anyone calls Seed().
constexpr uint64_t DEFAULT_SEED = 0x76656C746FULL;

constexpr uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

Random::State::State()
{
    Seed(DEFAULT_SEED);
}

void Random::State::Seed(uint64_t seed)
{
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    s0 = static_cast<uint32_t>(a);
    s1 = static_cast<uint32_t>(a >> 32);
    s2 = static_cast<uint32_t>(b);
    s3 = static_cast<uint32_t>(b >> 32);
    // The all-zero state is the generator's one fixed point; splitmix64 practically never yields
    // it, but a stuck generator would be far worse than an extra line.
    if ((s0 | s1 | s2 | s3) == 0)
        s0 = 1;
}

void Random::Seed(uint64_t seed)
{
    Current().Seed(seed);
}

uint64_t Random::FreshSeed()
{
    std::random_device device;
    const uint64_t high = device();
    const uint64_t low = device();
    return (high << 32) ^ low;
}

Random::Retried Random::RetryFrom(State st, uint64_t m, uint32_t width)
{
    const uint32_t threshold = (0u - width) % width;
    while (static_cast<uint32_t>(m) < threshold)
        m = static_cast<uint64_t>(Next(st)) * width;
    return {st, m};
}

} // namespace velto
