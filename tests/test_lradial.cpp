// The rings of the line stars: random set-up, spacing and masked turning.
#include "lradial/lradial.h"
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

TEST(Lradial, NewDrawsSpeedRadiusColourInThatOrder)
{
    // From seed 1 the sequence opens 1804289383, 846930886, 1681692777:
    // the speed takes the first, the radius the second, the colour the third.
    rand_seed(1);
    LRADIAL* radial = lradial_new();
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->speed, 0x3c567);
    EXPECT_EQ(radial->radius, 102);
    EXPECT_EQ(radial->color, 0xbc98e9u);
    EXPECT_EQ(radial->count, 16);
    EXPECT_EQ(radial->step, 0x400000);  // 64 table units
    EXPECT_EQ(radial->phase, 0);
    lradial_delete(&radial);
    EXPECT_EQ(radial, nullptr);
    lradial_delete(&radial);
    lradial_delete(nullptr);
}

TEST(Lradial, NewRingsCoverTheirRangesAndNoMore)
{
    // Speeds from half a table unit to just under 8.5, radii 32 to 159, every
    // colour channel 0x80 to 0xff; over many rings both ends of each are met.
    int32_t speed_lo = INT32_MAX, speed_hi = INT32_MIN, radius_lo = INT32_MAX, radius_hi = INT32_MIN;
    uint32_t channel_lo = 0xff, channel_hi = 0;
    rand_seed(99);
    for (int32_t n = 0; n < 20000; n++) {
        LRADIAL* radial = lradial_new();
        speed_lo = std::min(speed_lo, radial->speed), speed_hi = std::max(speed_hi, radial->speed);
        radius_lo = std::min(radius_lo, radial->radius), radius_hi = std::max(radius_hi, radial->radius);
        for (int shift : {0, 8, 16}) {
            const uint32_t channel = (radial->color >> shift) & 0xff;
            channel_lo = std::min(channel_lo, channel), channel_hi = std::max(channel_hi, channel);
        }
        ASSERT_EQ(radial->color >> 24, 0u);
        lradial_delete(&radial);
    }
    EXPECT_GE(speed_lo, 0x8000);
    EXPECT_LE(speed_hi, 0x87fff);
    EXPECT_LT(speed_lo, 0x8000 + 0x1000);
    EXPECT_GT(speed_hi, 0x87fff - 0x1000);
    EXPECT_EQ(radius_lo, 32);
    EXPECT_EQ(radius_hi, 159);
    EXPECT_EQ(channel_lo, 0x80u);
    EXPECT_EQ(channel_hi, 0xffu);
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
