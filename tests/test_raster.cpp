// Raster bars: drawing consecutive table entries per row, the wrap of the
// 16.16 position, and the clipped span.
#include "raster/raster.h"

#include "img/img.h"
#include "rand/rand.h"

#include "support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The colour of each row, checking that the whole row has it.
std::vector<uint32_t> row_colors(IMG* image)
{
    std::vector<uint32_t> colors;
    for (int32_t y = 0; y < image->height; y++) {
        uint32_t c = image->pixels[y * image->width];
        for (int32_t x = 0; x < image->width; x++) EXPECT_EQ(image->pixels[y * image->width + x], c);
        colors.push_back(c);
    }
    return colors;
}

// The caller owns the result and must delete it. Resizing comes before the other steps because it
// sets the number of entries and puts the position back to 0. The given speed replaces the random
// one from raster_new.
RASTER* raster_of(std::vector<uint32_t> colors, int32_t position, int32_t speed)
{
    RASTER* raster = raster_new();
    raster_resize(raster, int32_t(colors.size()));
    for (size_t i = 0; i < colors.size(); i++) raster->colors[i] = colors[i];
    raster->position = position;
    raster->speed = speed;
    return raster;
}

TEST(Raster, NewIsBlackWithASpeedFromTheSharedGenerator)
{
    // Seeding twice with the same value lets the test take the draw that raster_new will take. The
    // speed is at least 0x10000, one entry per advance, and at most 0x10FFFE, just under 17
    // entries.
    rand_seed(77);
    const int32_t expect_speed = rand_next() % 0xFFFFF + 0x10000;
    rand_seed(77);
    RASTER* raster = raster_new();
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->count, 256);
    EXPECT_EQ(raster->position, 0);
    EXPECT_EQ(raster->speed, expect_speed);
    // 300 rows are more than the 256 entries, so the drawing has to wrap, and the fill colour
    // shows up any row left undrawn.
    IMG* image = image_of(8, 300, 0x123456);
    raster_draw(raster, image);
    EXPECT_EQ(row_colors(image), std::vector<uint32_t>(300, 0));
    // Resizing starts the table again at position 0 but must keep the speed.
    raster->position = 5;
    raster_resize(raster, 10);
    EXPECT_EQ(raster->count, 10);
    EXPECT_EQ(raster->position, 0);
    EXPECT_EQ(raster->speed, expect_speed);
    raster_delete(&raster);
    EXPECT_EQ(raster, nullptr);
    // Deleting through a pointer that is already null must do nothing.
    raster_delete(&raster);
    img_delete(&image);
}

TEST(Raster, RowsShowConsecutiveEntriesFromTheWholePosition)
{
    // 0x20000 is entry 2 in 16.16, so the rows start at 0xC and go back to 0xA after entry 3.
    RASTER* raster = raster_of({0xA, 0xB, 0xC, 0xD}, 0x20000, 0);
    IMG* image = image_of(5, 6);
    raster_draw(raster, image);
    EXPECT_EQ(row_colors(image), (std::vector<uint32_t>{0xC, 0xD, 0xA, 0xB, 0xC, 0xD}));
    raster->position = 0x2FFFF;  // the fraction never shows
    raster_draw(raster, image);
    EXPECT_EQ(row_colors(image)[0], 0xCu);
    raster->position = 0x40000;  // the end of the table is entry 0
    raster_draw(raster, image);
    EXPECT_EQ(row_colors(image)[0], 0xAu);
    // The whole part is -1, which wraps to entry 3.
    raster->position = -0x10000;  // set by hand out of range: still an entry of the table
    raster_draw(raster, image);
    EXPECT_EQ(row_colors(image)[0], 0xDu);
    raster_delete(&raster);
    img_delete(&image);
}

TEST(Raster, AdvanceWrapsThePositionIntoTheTable)
{
    struct Case {
        int32_t position, speed, expect;
    };
    // Four entries make a table length of 0x40000. A sum of 0 or more becomes its remainder by
    // that length; a negative sum becomes 0x40000 plus its zero or negative remainder. That is why
    // a whole table back gives 0x40000 and not 0, a position that draws as entry 0. The sum with
    // INT32_MAX does not fit in 32 bits and must be formed in a wider type.
    const Case cases[] = {
        {0x38000, 0x10000, 0x8000},             // 3.5 + 1 wraps to 0.5
        {0, -0x8000, 0x38000},                  // -0.5 becomes 3.5
        {0x10000, 0x20000, 0x30000},
        {0x20000, 0x20000, 0},                  // exactly the end wraps to 0
        {0x10000, -0x10000, 0},
        {0, -0x40000, 0x40000},                 // a whole table back stays at the end
        {0x40000, INT32_MAX, (0x40000 + int64_t(INT32_MAX)) % 0x40000},
        {0, INT32_MIN, 0x40000},
        {0x3FFFF, -0x123456, 0x40000 + (0x3FFFF - 0x123456) % 0x40000},
    };
    for (const Case& c : cases) {
        RASTER* raster = raster_of({1, 2, 3, 4}, c.position, c.speed);
        raster_advance(raster);
        EXPECT_EQ(raster->position, c.expect) << std::hex << c.position << " + " << c.speed;
        raster_delete(&raster);
    }
}

TEST(Raster, RefusesWhatItCannotDrawOrAdvance)
{
    RASTER* raster = raster_of({1, 2}, 0x10000, 0x10000);
    IMG* image = image_of(4, 4, 0x777777);
    // Both refused sizes must leave the two entries as they were.
    raster_resize(raster, -1);
    raster_resize(raster, 32768);  // count * 65536 would not fit
    EXPECT_EQ(raster->count, 2);
    // Length 0 is accepted, unlike the sizes above. Drawing must then leave the image alone, and
    // advancing has no table length to wrap by, so the position stays at the 0 set by the resize
    // despite the speed of 0x10000.
    raster_resize(raster, 0);
    raster_draw(raster, image);
    raster_advance(raster);
    EXPECT_EQ(raster->position, 0);
    EXPECT_EQ(row_colors(image), std::vector<uint32_t>(4, 0x777777));
    raster_draw(nullptr, image);
    raster_draw(raster, nullptr);
    raster_advance(nullptr);
    raster_resize(nullptr, 4);
    raster_delete(&raster);
    img_delete(&image);
}

TEST(Raster, HlineDrawsOnlyForwardSpansClipped)
{
    struct Case {
        int32_t y, x0, x1, first, last;  // expected columns, none when first > last
    };
    // Both ends are included, so 3 to 5 is three pixels and 7 to 7 is one. Reversed ends draw
    // nothing; they are not swapped. From INT32_MIN to INT32_MAX the width overflows 32 bits, so
    // the ends must be clipped before a width is taken from them.
    const Case cases[] = {
        {2, 3, 5, 3, 5},     {2, 5, 3, 1, 0},   {2, 300, -20, 1, 0}, {2, -20, 300, 0, 15},
        {2, INT32_MIN, INT32_MAX, 0, 15}, {-1, 0, 5, 1, 0}, {8, 0, 5, 1, 0}, {2, 16, 20, 1, 0},
        {2, -5, -1, 1, 0},   {2, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        IMG* image = image_of(16, 8);
        raster_hline(image, 0xFF00FF, c.y, c.x0, c.x1);
        // The whole image is compared, so a pixel written outside the span or on another row fails
        // as well.
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 16; x++)
                EXPECT_EQ(img_get_pixel(image, x, y), (y == c.y && x >= c.first && x <= c.last) ? 0xFF00FFu : 0u)
                    << c.y << ": " << c.x0 << " to " << c.x1 << " at " << x << "," << y;
        img_delete(&image);
    }
    raster_hline(nullptr, 1, 0, 0, 4);
}

}  // namespace
