// The image buffer: lifecycle, pixel access, rectangle clipping and the
// whole-image colour arithmetic.
#include "img/img.h"

#include "simd_targets.h"
#include "support.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Compares whole 32-bit words, so a stray top byte makes a pixel count as different. The index
// runs over width * height as one flat array, which holds because rows follow each other without
// gaps.
int count_color(IMG* image, uint32_t color)
{
    int n = 0;
    for (int32_t i = 0; i < image->width * image->height; i++) n += image->pixels[i] == color;
    return n;
}

TEST(Img, NewIsBlack16x16AtOriginAndDeleteNullsHandle)
{
    IMG* image = img_new();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->x, 0);
    EXPECT_EQ(image->y, 0);
    EXPECT_EQ(count_color(image, 0), 256);
    img_delete(&image);
    EXPECT_EQ(image, nullptr);
    img_delete(&image);  // a null handle is refused quietly
    img_delete(nullptr);
}

// The new size equals the old one on purpose: a resize that returned early in that case would
// leave 0xABCDEF behind, and the count of black pixels would be 0 instead of 8 * 4 = 32.
TEST(Img, ResizeClearsEvenAtTheSameSizeAndKeepsPosition)
{
    IMG* image = image_of(8, 4, 0xABCDEF);
    image->x = 3;
    image->y = -2;
    img_resize(image, 8, 4);
    EXPECT_EQ(count_color(image, 0), 32);
    EXPECT_EQ(image->x, 3);
    EXPECT_EQ(image->y, -2);
    img_delete(&image);
}

TEST(Img, PixelAccessOutsideIsIgnoredAndReadsZero)
{
    IMG* image = image_of(4, 3);
    img_put_pixel(image, 3, 2, 0x112233);
    EXPECT_EQ(img_get_pixel(image, 3, 2), 0x112233u);
    // Pins the row-major layout that other code relies on when it indexes directly: (3, 2) in a
    // 4-wide image is entry 11, the last one.
    EXPECT_EQ(image->pixels[2 * 4 + 3], 0x112233u);
    // One probe past each edge. A check on the flat index alone would not do: (4, 0) would land on
    // entry 4, which is (0, 1), and (-1, 1) on entry 3, which is (3, 0).
    for (auto [x, y] : {std::pair{4, 0}, {0, -1}, {-1, 1}, {0, 3}}) {
        img_put_pixel(image, x, y, 0xFFFFFF);
        EXPECT_EQ(img_get_pixel(image, x, y), 0u);
    }
    // Catches writes that wrapped into a neighbouring row, which reading back the same outside
    // coordinate would not show.
    EXPECT_EQ(count_color(image, 0xFFFFFF), 0);
    EXPECT_EQ(img_get_pixel(nullptr, 0, 0), 0u);
    img_delete(&image);
}

struct RectCase {
    int32_t x, y, w, h;
    int32_t expect_x0, expect_y0, expect_x1, expect_y1;  // filled, exclusive end; empty when x0 == x1
};

TEST(Img, FillRectClipsToTheImage)
{
    // The first case covers x from -5 up to but not including 5, so 0 to 4 remain. In the case
    // before last x + w does not fit in 32 bits, and in the last one the sum is -1, so the
    // rectangle ends left of the image.
    const RectCase cases[] = {
        {-5, 0, 10, 1, 0, 0, 5, 1},         // left edge clipped
        {-10, 0, 10, 1, 0, 0, 0, 0},        // wholly left
        {-100, -100, 1000, 1000, 0, 0, 16, 8},
        {14, 6, 10, 10, 14, 6, 16, 8},      // right and bottom clipped
        {16, 0, 4, 4, 0, 0, 0, 0},          // starts past the right edge
        {3, 2, 0, 5, 0, 0, 0, 0},           // empty width
        {3, 2, -4, 5, 0, 0, 0, 0},          // negative width
        {INT32_MAX - 1, 0, INT32_MAX, 2, 0, 0, 0, 0},
        {INT32_MIN, 0, INT32_MAX, 2, 0, 0, 0, 0},
    };
    for (const RectCase& c : cases) {
        IMG* image = image_of(16, 8);
        img_fill_rect(image, c.x, c.y, c.w, c.h, 0x00FF00);
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 16; x++) {
                // With x0 == x1 this is false everywhere, so an empty case demands that the whole
                // image stays black.
                bool inside = x >= c.expect_x0 && x < c.expect_x1 && y >= c.expect_y0 && y < c.expect_y1;
                ASSERT_EQ(img_get_pixel(image, x, y), inside ? 0x00FF00u : 0u)
                    << "rect " << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
            }
        img_delete(&image);
    }
}

struct ChannelCase {
    uint32_t pixel, color, added, subtracted;
};

TEST(Img, ColorArithmeticSaturatesPerChannel)
{
    // Worked for 0x00FF80 and 0x808080: adding gives 0x80 in red, while green and blue pass 0xFF
    // and stop there, hence 0x80FFFF. Subtracting leaves only green above zero, 0xFF - 0x80 =
    // 0x7F, hence 0x007F00. No carry or borrow may reach the neighbouring channel.
    const ChannelCase cases[] = {
        {0xFFFFFF, 0x010101, 0xFFFFFF, 0xFEFEFE},
        {0x00FF10, 0x010101, 0x01FF11, 0x00FE0F},
        {0x00FF80, 0x808080, 0x80FFFF, 0x007F00},
        {0x7F7F7F, 0x808080, 0xFFFFFF, 0x000000},
        {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
    };
    for (const ChannelCase& c : cases) {
        IMG* a = image_of(3, 2, c.pixel);
        IMG* s = image_of(3, 2, c.pixel);
        img_add_color(a, c.color);
        img_sub_color(s, c.color);
        EXPECT_EQ(count_color(a, c.added), 6) << std::hex << c.pixel << " + " << c.color;
        EXPECT_EQ(count_color(s, c.subtracted), 6) << std::hex << c.pixel << " - " << c.color;
        img_delete(&a);
        img_delete(&s);
    }
}

// The channel formulas exactly as the arithmetic is defined, pixel by pixel.
uint32_t reference_add(uint32_t p, uint32_t c)
{
    // Each channel is summed in place in a variable of its own, so a carry stays visible above the
    // mask instead of running into the next channel. The masks drop the top byte, so the result
    // has a zero there.
    uint32_t r = (p & 0xFF0000) + (c & 0xFF0000), g = (p & 0xFF00) + (c & 0xFF00), b = (p & 0xFF) + (c & 0xFF);
    return (r > 0xFF0000 ? 0xFF0000 : r) | (g > 0xFF00 ? 0xFF00 : g) | (b > 0xFF ? 0xFF : b);
}

uint32_t reference_sub(uint32_t p, uint32_t c)
{
    // Signed, because a difference may fall below zero, which the clamp has to see.
    int32_t r = int32_t(p & 0xFF0000) - int32_t(c & 0xFF0000);
    int32_t g = int32_t(p & 0xFF00) - int32_t(c & 0xFF00);
    int32_t b = int32_t(p & 0xFF) - int32_t(c & 0xFF);
    // Red differences are multiples of 0x10000 and green ones of 0x100, so these thresholds all
    // mean "greater than zero"; anything else becomes 0.
    return uint32_t((r > 0xFFFF ? r : 0) | (g > 0xFF ? g : 0) | (b > 0 ? b : 0));
}

TEST(Img, FastColorArithmeticMatchesTheChannelFormulas)
{
    // Pixel counts that end in every vector width, on each vector target: up
    // to a few of the widest vectors pixel by pixel, then whole frames; top
    // bytes are random too.
    std::vector<std::pair<int32_t, int32_t>> sizes = {{37, 3}, {256, 256}};
    for (int32_t w = 1; w <= 40; w++) sizes.push_back({w, 1});
    on_every_simd_target([&] {
        // Seeded inside the callback, so every target works on the same pixels and colours.
        uint32_t seed = 12345;
        // The multiplication wraps modulo 2^32 by design. The comma expression first advances the
        // seed, then returns it with its high bits folded into the low ones, which vary little in
        // such a generator.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed ^ (seed >> 15); };
        for (auto [w, h] : sizes)
            for (int round = 0; round < 40; round++) {
                const int32_t n = w * h;
                IMG* a = image_of(w, h);
                IMG* s = image_of(w, h);
                for (int32_t i = 0; i < n; i++) a->pixels[i] = s->pixels[i] = next();
                // Both operations work in place, so the inputs are kept for the reference
                // formulas.
                std::vector<uint32_t> before(a->pixels, a->pixels + n);
                uint32_t color = next();
                img_add_color(a, color);
                img_sub_color(s, color);
                for (int32_t i = 0; i < n; i++) {
                    ASSERT_EQ(a->pixels[i], reference_add(before[i], color))
                        << w << "x" << h << " pixel " << i << ": " << std::hex << before[i] << " + " << color;
                    ASSERT_EQ(s->pixels[i], reference_sub(before[i], color))
                        << w << "x" << h << " pixel " << i << ": " << std::hex << before[i] << " - " << color;
                }
                img_delete(&a);
                img_delete(&s);
            }
    });
}

TEST(Img, CopyNeedsTheSameSize)
{
    IMG* small = image_of(16, 16, 0x123456);
    IMG* big = image_of(32, 16, 0x654321);
    // The sizes differ, so the copy must leave the destination as it was instead of copying the
    // part that fits.
    img_copy(small, big);
    EXPECT_EQ(count_color(big, 0x654321), 32 * 16);
    IMG* twin = image_of(16, 16);
    // A position set beforehand shows that a copy transfers the pixels but not the place of the
    // image.
    twin->x = 7;
    img_copy(small, twin);
    EXPECT_EQ(count_color(twin, 0x123456), 256);
    EXPECT_EQ(twin->x, 7);
    img_delete(&small);
    img_delete(&big);
    img_delete(&twin);
}

TEST(Img, FillWritesExactlyTheBuffer)
{
    IMG* image = image_of(5, 3);
    img_fill(image, 0xFF00FF);
    EXPECT_EQ(count_color(image, 0xFF00FF), 15);
    img_fill(nullptr, 1);
    img_delete(&image);
}

}  // namespace
