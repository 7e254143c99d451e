// The vector targets: each one built in can be forced where the processor
// has it, is refused where it lacks it, and the best comes back after; and
// the span fill's inline kernel.
#include "simd/simd.h"
#include "simd/simd_fill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The span fill's kernel stores exactly its run or nothing, at every length
// and alignment, black (the bulk fill's) and other colours alike; natively
// it takes none, as WebAssembly's takes every run of four or more.
TEST(Simd, TheSpanFillStoresItsRunAndNothingBeside)
{
    constexpr uint32_t guard = 0x00A5A5A5;
    for (uint32_t color : {0x00000000u, 0x00123456u}) {
        for (size_t offset = 0; offset < 4; offset++) {
            for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(7), size_t(8), size_t(9),
                                 size_t(12), size_t(15), size_t(16), size_t(17), size_t(31), size_t(255), size_t(256),
                                 size_t(257), size_t(1000)}) {
                std::vector<uint32_t> row(count + 16, guard);
                uint32_t* p = row.data() + 4 + offset;
                const bool took = simd_fill_span(p, count, color);
                if (count < 4 || !simd_fill_takes_all) EXPECT_FALSE(took) << count;
                else EXPECT_TRUE(took) << count;
                for (size_t i = 0; i < row.size(); i++) {
                    const bool inside = row.data() + i >= p && row.data() + i < p + count;
                    ASSERT_EQ(row[i], took && inside ? color : guard)
                        << "colour " << color << ", offset " << offset << ", count " << count << ", pixel " << i;
                }
            }
        }
    }
}
