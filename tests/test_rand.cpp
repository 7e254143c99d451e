// RAND against the C library's own rand() and srand() on this Linux machine:
// the same numbers, seed by seed, for far more draws than the demo takes
// between two seedings.
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Rand, MatchesTheCLibrarySequence)
{
    // Small, the demo's own, the largest signed and two beyond it (read as
    // negative words while seeding), and 0 (which counts as 1).
    const uint32_t seeds[] = {1, 2, 5, 45429, 273880913, 2147483647u, 2147483648u, 4294967295u, 0};
    for (uint32_t seed : seeds) {
        std::srand(seed);
        rand_seed(seed);
        for (int i = 0; i < 100000; i++) {
            const int expect = std::rand();
            const int32_t got = rand_next();
            if (got != expect) {
                ADD_FAILURE() << "seed " << seed << ", draw " << i << ": " << got << " != " << expect;
                break;
            }
        }
    }
}

TEST(Rand, ReseedingRestartsTheSequence)
{
    rand_seed(273880913);
    const int32_t first = rand_next();
    rand_next();
    rand_seed(273880913);
    EXPECT_EQ(rand_next(), first);
}
