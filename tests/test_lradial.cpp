// The rings of the line stars: random set-up, spacing and masked turning.
#include "lradial/lradial.h"
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Lradial, NewDrawsSpeedRadiusColourInThatOrder)
{
    rand_seed(1234);
    int r0 = rand_next(), r1 = rand_next(), r2 = rand_next();
    rand_seed(1234);
    LRADIAL* radial = lradial_new();
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->speed, (r0 & 0x7ffff) + 0x8000);
    EXPECT_EQ(radial->radius, r1 % 128 + 32);
    EXPECT_EQ(radial->color, uint32_t(r2 & 0x7f7f7f) + 0x808080);
    EXPECT_EQ(radial->count, 16);
    EXPECT_EQ(radial->step, 0x400000);  // 64 table units
    EXPECT_EQ(radial->phase, 0);
    lradial_delete(&radial);
    EXPECT_EQ(radial, nullptr);
    lradial_delete(&radial);
    lradial_delete(nullptr);
}

TEST(Lradial, SetCountSpacesTheDirectionsAndRefusesNoneOrNegative)
{
    struct Case {
        int32_t n, count, step;
    };
    const Case cases[] = {
        {8, 8, 0x800000},
        {3, 3, 0x1555555},  // truncated: three steps are 0x3ffffff
        {1, 1, 0x4000000},
        {29, 29, 0x234f72},
        {0, 16, 0x400000},
        {-4, 16, 0x400000},
    };
    for (const Case& c : cases) {
        rand_seed(1);
        LRADIAL* radial = lradial_new();
        lradial_set_count(radial, c.n);
        EXPECT_EQ(radial->count, c.count) << c.n;
        EXPECT_EQ(radial->step, c.step) << c.n;
        lradial_delete(&radial);
    }
    lradial_set_count(nullptr, 4);
}

TEST(Lradial, StepAddsTheSpeedAndWrapsWithinTheMask)
{
    struct Case {
        int32_t phase, speed, after;
    };
    const Case cases[] = {
        {0, 0x8000, 0x8000},
        {0x3ff0000, 0x20000, 0x10000},
        {0, -1, 0x3ffffff},           // turning backwards wraps to the top
        {0x10000, -0x30000, 0x3fe0000},
        {0x3ffffff, 0x7fffffff, 0x3fffffe},  // wraps in 32 bits, masked exactly
    };
    for (const Case& c : cases) {
        LRADIAL radial = {0x808080, 16, 0x400000, c.phase, c.speed, 40};
        lradial_step(&radial);
        EXPECT_EQ(radial.phase, c.after) << std::hex << c.phase << " + " << c.speed;
    }
    lradial_step(nullptr);
}

}  // namespace
