// Colour arithmetic on single colours.
#include "rgb888/rgb888.h"

#include <gtest/gtest.h>

namespace {

// Shared by the three tests. Colours are 0xRRGGBB, and in the grey test b is a level instead of a
// colour.
struct Case {
    uint32_t a, b, expect;
};

TEST(Rgb888, AddSaturatesEachChannel)
{
    // In 0x00FF10 + 0x0101F0 green and blue both overflow and stop at 0xFF; no carry reaches red,
    // which is 0x01. The top byte is dropped from the result.
    const Case cases[] = {
        {0xFFFFFF, 0x123456, 0xFFFFFF}, {0x808080, 0x808080, 0xFFFFFF}, {0x100000, 0x200000, 0x300000},
        {0x00FF10, 0x0101F0, 0x01FFFF}, {0xFF000000, 0xFF000001, 0x000001}, {0x7F7F7F, 0x000000, 0x7F7F7F},
    };
    for (const Case& c : cases) EXPECT_EQ(rgb888_add(c.a, c.b), c.expect) << std::hex << c.a << " + " << c.b;
}

TEST(Rgb888, AverageRoundsDownEachChannel)
{
    // Red of 0xFF and 0x01 averages to 0x80: the sum needs a ninth bit, which must not be lost.
    const Case cases[] = {
        {0xFFFFFF, 0x000000, 0x7F7F7F}, {0x000001, 0x000000, 0x000000}, {0xFF0102, 0x010304, 0x800203},
        {0xFF000000, 0xFF000000, 0x000000}, {0x123456, 0x123456, 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(rgb888_average(c.a, c.b), c.expect) << std::hex << c.a << " ~ " << c.b;
}

TEST(Rgb888, AddGrayUsesTheLevelsLowByte)
{
    // Level 0x180 counts as 0x80.
    const Case cases[] = {
        {0x000000, 128, 0x808080}, {0xF00000, 0x20, 0xFF2020}, {0x000000, 0x180, 0x808080},
        {0xFF123456, 0, 0x123456}, {0x10E0F0, 0x20, 0x30FFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(rgb888_add_gray(c.a, c.b), c.expect) << std::hex << c.a << " + grey " << c.b;
}

}  // namespace
