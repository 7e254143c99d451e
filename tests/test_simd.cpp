// The vector targets: each one built in can be forced where the processor
// has it, is refused where it lacks it, and the best comes back after.
#include "simd/simd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Simd, EachTargetTheProcessorHasCanBeForcedAndTheRestAreRefused)
{
    SIMD_TARGET list[64];
    const size_t n = simd_targets(list, 64);
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, 64u);
    const std::string best = simd_current();
    bool best_listed = false;
    for (size_t i = 0; i < n; i++) {
        std::printf("target %s: %s\n", list[i].name, list[i].supported ? "this processor has it" : "lacking");
        EXPECT_EQ(simd_use(list[i].bits), list[i].supported) << list[i].name;
        EXPECT_STREQ(simd_current(), list[i].supported ? list[i].name : best.c_str()) << list[i].name;
        if (list[i].supported && !best_listed) {
            EXPECT_EQ(best, list[i].name) << "the first one it has is the best";
        }
        best_listed = best_listed || list[i].supported;
        simd_use(0);
    }
    EXPECT_FALSE(simd_use(list[0].bits | (n > 1 ? list[1].bits : 0) | int64_t(1) << 40));
    EXPECT_EQ(simd_current(), best);
}
