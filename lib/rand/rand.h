// RAND: the demo's one random sequence, the same on every platform.
//
// An additive feedback generator over 31 words (taps 3 and 31), seeded by
// the 16807 multiplicative step and run 310 steps before the first output,
// each output the 32-bit sum shifted right by one: the sequence Linux's C
// library gives for rand() and srand(). Carrying it ourselves keeps every
// platform's frames and music identical, whatever its C library does.
// One sequence per process, as with rand(); before any rand_seed it runs as
// if seeded with 1.
#pragma once
#include <cstdint>

// Restarts the sequence from `seed` (0 counts as 1).
void rand_seed(uint32_t seed);
// The next number of the sequence, 0 to 2147483647.
int32_t rand_next(void);
