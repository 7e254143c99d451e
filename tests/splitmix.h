// splitmix64: a small seeded generator for the test programs that press
// random keys, kept apart from the demo's own random sequence so that a
// seed replays the same keys without touching what the demo draws.
#pragma once
#include <cstdint>

// The next number of the sequence whose state is `state`.
inline uint64_t splitmix_next(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
