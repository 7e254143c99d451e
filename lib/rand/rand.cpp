// RAND: the additive feedback generator and its seeding.
#include "rand/rand.h"

#include "base/base.h"

extern const MODULE_ID rand_module = {"RAND", "20261215", "VORN4026", "any", "random"};

static constexpr int rand_degree = 31;
static constexpr int rand_separation = 3;

static uint32_t rand_state[rand_degree];
static int rand_front = rand_separation;  // the word that takes the sum
static int rand_rear = 0;                 // the word added to it
static bool rand_seeded = false;

// One step: the front word takes the rear one's value added, and both move on.
static uint32_t rand_step(void)
{
    const uint32_t sum = rand_state[rand_front] += rand_state[rand_rear];
    if (++rand_front == rand_degree) rand_front = 0;
    if (++rand_rear == rand_degree) rand_rear = 0;
    return sum;
}

// Restarts the sequence from `seed` (0 counts as 1).
void rand_seed(uint32_t seed)
{
    if (seed == 0) seed = 1;
    // The words are 16807^i seed modulo 2^31 - 1 by Schrage's method, on the
    // seed read as a signed word and with the step cut to 32 bits, so that
    // seeds from 2^31 on run exactly as the C library's do.
    int32_t word = int32_t(seed);
    rand_state[0] = seed;
    for (int i = 1; i < rand_degree; i++) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = int32_t(uint32_t(16807 * lo - 2836 * hi));
        if (word < 0) word += 2147483647;
        rand_state[i] = uint32_t(word);
    }
    rand_front = rand_separation;
    rand_rear = 0;
    for (int i = 0; i < 10 * rand_degree; i++) rand_step();
    rand_seeded = true;
}

// The next number of the sequence, 0 to 2147483647.
int32_t rand_next(void)
{
    if (!rand_seeded) rand_seed(1);
    return int32_t(rand_step() >> 1);
}
