#pragma once

// Marks a function whose loops are integer sums the compiler vectorises: on x86-64 it is also built
// for the wider AVX2 instructions and the processor's best version is picked when the program
// starts. Integer sums give the same pixels either way. Measured with scripts/bench on the game
// screen: a frame that draws the whole canvas 3.56 ms against 3.98 ms without, a frame in which
// every label changes 0.78 ms against 0.81 ms (medians).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define VELTO_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VELTO_WIDE_VECTORS
#endif
