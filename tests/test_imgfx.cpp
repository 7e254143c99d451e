// Image effects and the coloured drawing operations: the worked examples,
// and identity of the fast forms with plain per-pixel versions of the
// algorithms on random images, lines far outside and huge sizes included.
#include "imgfx/imgfx.h"

#include "img/img.h"

#include "simd_targets.h"
#include "support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Random 0x00RRGGBB pixels; with `top` some pixels carry a top byte too,
// which every result must drop.
IMG* random_image(std::mt19937& rng, int32_t w, int32_t h, bool top = false)
{
    IMG* image = image_of(w, h);
    for (int32_t i = 0; i < w * h; i++) {
        // The number of draws per pixel varies with the values drawn and with `top`, so adding or
        // reordering a draw here changes every later image and coordinate taken from the same
        // generator.
        uint32_t p = rng() & 0xFFFFFF;
        // About one pixel in four becomes pure white or pure black, which pushes window sums and
        // saturating additions to their extremes far more often than uniform noise would.
        if (rng() % 4 == 0) p = (rng() % 2) ? 0xFFFFFF : 0;  // saturated runs
        // The top byte is set in the source only. same_pixels compares whole 32-bit values, so a
        // result that lets this byte through fails the comparison.
        if (top && rng() % 3 == 0) p |= 0xA5000000;
        image->pixels[i] = p;
    }
    return image;
}

// Gives an independent image with its own pixels, so an effect run on one leaves the other as a
// baseline. The caller releases it with img_delete.
IMG* copy_of(IMG* image)
{
    IMG* copy = image_of(image->width, image->height);
    std::copy(image->pixels, image->pixels + image->width * image->height, copy->pixels);
    return copy;
}

::testing::AssertionResult same_pixels(IMG* a, IMG* b)
{
    // Sizes are compared first because the loop below indexes both images by the bounds of `a`.
    if (a->width != b->width || a->height != b->height) return ::testing::AssertionFailure() << "sizes differ";
    for (int32_t y = 0; y < a->height; y++)
        for (int32_t x = 0; x < a->width; x++) {
            // All 32 bits take part, top byte included, and each image is indexed by its own
            // width.
            uint32_t p = a->pixels[y * a->width + x], q = b->pixels[y * b->width + x];
            if (p != q)
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << "): " << std::hex << p << " vs " << q;
        }
    return ::testing::AssertionSuccess();
}

// Copies one byte into all three channels: 0x33 * 0x010101 = 0x333333. It holds for v up to 0xFF;
// a larger value would carry into the next channel.
uint32_t gray(uint32_t v) { return v * 0x010101; }
uint32_t red(uint32_t p) { return (p >> 16) & 0xFF; }
uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t blue(uint32_t p) { return p & 0xFF; }
// Each channel must already be at most 255, since nothing is masked here and an excess bit would
// land in the neighbouring channel. Callers divide or clamp first.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Plain versions of the algorithms, pixel by pixel through img_get_pixel and
// img_put_pixel, as the effects are described.
namespace plain {

// Coordinates are 64-bit so that lines near the 32-bit limits can step past them. Such a point is
// dropped rather than narrowed: x = 2^32 + 5 would otherwise wrap to 5 and paint a pixel inside
// the image.
void put(IMG* image, int64_t x, int64_t y, uint32_t c)
{
    if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX) img_put_pixel(image, int32_t(x), int32_t(y), c);
}

// Averages each channel over its own horizontal window of 2r + 1 pixels, kept as running sums that
// slide along the row. Pixels beyond the row ends count as black but still count in the divisor,
// so edges darken: on a white row with radius 2 the first pixel is 3 * 255 / 5 = 153.
void blur(IMG* src, IMG* dst, int32_t rr, int32_t rg, int32_t rb)
{
    for (int32_t y = src->height - 1; y >= 0; y--) {
        uint32_t sr = 0, sg = 0, sb = 0;
        // Starts the sum with the window centred on x = 0, so the loop below can write first and
        // slide afterwards.
        for (int32_t x = -rr; x <= rr; x++) sr += red(img_get_pixel(src, x, y));
        for (int32_t x = -rg; x <= rg; x++) sg += green(img_get_pixel(src, x, y));
        for (int32_t x = -rb; x <= rb; x++) sb += blue(img_get_pixel(src, x, y));
        for (int32_t x = 0; x < src->width; x++) {
            // At this point the sums cover x - r to x + r. Writing after the slide would shift the
            // picture by one pixel.
            img_put_pixel(dst, x, y, rgb(sr / (2 * rr + 1), sg / (2 * rg + 1), sb / (2 * rb + 1)));
            // Moves the window one pixel right: x + r + 1 enters and x - r leaves. The leaving
            // pixel is read from `src` after `dst` has been written at x, so the two must be
            // different images.
            sr += red(img_get_pixel(src, x + rr + 1, y));
            sr -= red(img_get_pixel(src, x - rr, y));
            sg += green(img_get_pixel(src, x + rg + 1, y));
            sg -= green(img_get_pixel(src, x - rg, y));
            sb += blue(img_get_pixel(src, x + rb + 1, y));
            sb -= blue(img_get_pixel(src, x - rb, y));
        }
    }
}

// Adds to each pixel the two neighbours on either side in its row, each channel shifted right by
// `s`, then clamps to 255. With s = 3 a white neighbour adds 255 >> 3 = 31. Since the additions
// cannot be negative, no channel gets darker.
void glare(IMG* src, IMG* dst, int8_t s)
{
    for (int32_t y = src->height - 1; y >= 0; y--)
        for (int32_t x = src->width - 1; x >= 0; x--) {
            uint32_t c = img_get_pixel(src, x, y);
            uint32_t r = red(c), g = green(c), b = blue(c);
            for (int32_t n : {x - 2, x - 1, x + 1, x + 2}) {
                uint32_t p = img_get_pixel(src, n, y);
                // The channel is shifted from its place in the pixel, so its position and `s` form
                // one count, masked to 0..31 because a negative or larger count is undefined in
                // C++. The channels therefore differ for negative shifts: s = -1 gives counts 15,
                // 7 and 31, which doubles red and green but adds no blue.
                r += (p & 0xFF0000) >> ((16 + s) & 31);
                g += (p & 0xFF00) >> ((8 + s) & 31);
                b += (p & 0xFF) >> (s & 31);
            }
            // The clamp must come before packing, because wrapped shift counts can leave a sum far
            // above 255. With s = 16 the red count wraps to 0 and red is added still in its high
            // position.
            img_put_pixel(dst, x, y, rgb(std::min(r, 255u), std::min(g, 255u), std::min(b, 255u)));
        }
}

// Averages the part of the block that lies inside the image, dividing by the clipped area and
// rounding down. Needs positive w and h, and x + w and y + h that fit in 32 bits; a block wholly
// outside gives 0.
uint32_t block_average(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (x + w <= 0 || y + h <= 0 || x >= image->width || y >= image->height) return 0;
    // Moving the left edge to 0 must shorten the width by the same amount so the right edge stays
    // put: x = -4, w = 12 becomes x = 0, w = 8.
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    if (x + w > image->width) w = image->width - x;
    if (y + h > image->height) h = image->height - y;
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int32_t j = y; j < y + h; j++)
        for (int32_t i = x; i < x + w; i++) {
            uint32_t p = img_get_pixel(image, i, j);
            sr += red(p);
            sg += green(p);
            sb += blue(p);
        }
    // After the early return and the clipping at least one pixel remains for a block of positive
    // size, so the divisions below have a nonzero divisor.
    uint32_t n = uint32_t(w * h);
    return rgb(sr / n, sg / n, sb / n);
}

// Replaces each block of a centred grid by its average, in place. Blocks do not overlap and each
// average is taken before its own fill, so no block reads another's result. Block sizes must be
// positive.
void mosaic(IMG* image, int32_t bw, int32_t bh)
{
    // Adding 2 and clearing the low bit gives an even count that always covers the image. Width
    // 256 with blocks of 100: 256 / 100 = 2, then 4 blocks spanning 400 pixels. With blocks of 10:
    // 25 + 2 = 27, rounded down to 26.
    int32_t nx = ((image->width / bw) + 2) & ~1, ny = ((image->height / bh) + 2) & ~1;
    // Half the excess hangs off each side, so the offset is zero or negative: (256 - 400) / 2 =
    // -72, which puts block edges at -72, 28, 128 and 228. An even count places an edge at the
    // middle of the image.
    int32_t ox = (image->width - bw * nx) / 2, oy = (image->height - bh * ny) / 2;
    for (int32_t y = oy; y < image->height; y += bh)
        for (int32_t x = ox; x < image->width; x += bw) img_fill_rect(image, x, y, bw, bh, block_average(image, x, y, bw, bh));
}

// Takes 64-bit arguments so that sums such as dx + w stay exact at the 32-bit limits. Clips the
// rectangle to the source, then to the destination, moving both origins together so each source
// pixel still meets its destination pixel.
void blit_add(IMG* src, IMG* dst, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int64_t w, int64_t h)
{
    const int64_t sW = src->width, sH = src->height, dW = dst->width, dH = dst->height;
    // The tests use `< 0`, so a rectangle that only touches the left or top edge passes; clipping
    // then brings its size to 0 and the loops do nothing. A zero or negative size ends the same
    // way.
    if (dx >= dW || dx + w < 0 || dy >= dH || dy + h < 0 || sx >= sW || sx + w < 0 || sy >= sH || sy + h < 0) return;
    // Columns cut from the left of the source must be skipped in the destination too: sx = -3, dx
    // = 2, w = 8 becomes sx = 0, dx = 5, w = 5.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (sx + w > sW) w = sW - sx;
    if (sy + h > sH) h = sH - sy;
    // The same step in the other direction: dx = -2, sx = 4, w = 10 becomes dx = 0, sx = 6, w = 8.
    // The right edge in the source, sx + w, does not move, so the earlier source clipping still
    // holds.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (dx + w > dW) w = dW - dx;
    if (dy + h > dH) h = dH - dy;
    for (int64_t j = 0; j < h; j++)
        for (int64_t i = 0; i < w; i++) {
            uint32_t s = img_get_pixel(src, int32_t(sx + i), int32_t(sy + j));
            uint32_t d = img_get_pixel(dst, int32_t(dx + i), int32_t(dy + j));
            img_put_pixel(dst, int32_t(dx + i), int32_t(dy + j),
                          rgb(std::min(red(s) + red(d), 255u), std::min(green(s) + green(d), 255u),
                              std::min(blue(s) + blue(d), 255u)));
        }
}

// Walks the line one pixel at a time along its longer axis, both ends included, while a second
// counter picks c0 or c1 so that c1 grows more frequent towards (x1, y1). Points off the image are
// walked but not painted, which makes the cost follow the line's full length.
void dither_line(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1, uint32_t c1)
{
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    const int64_t sx = (ddx > 0) - (ddx < 0), sy = (ddy > 0) - (ddy < 0);
    const int64_t ax = std::abs(ddx), ay = std::abs(ddy);
    // A single point takes the start colour. Without this return the length would be 0, `m` would
    // be 0 at the first step and the point would come out as c1.
    if (ax == 0 && ay == 0) { put(image, x0, y0, c0); return; }
    const int64_t length = std::max(ax, ay);
    // `err` places the steps along the shorter axis, starting at half the length so they are
    // centred. `m` and `k` drive the colour and do not depend on the slope.
    int64_t err = length >> 1, m = length, k = 0, x = x0, y = y0;
    for (int64_t n = 0; n <= length; n++) {
        // The amount subtracted grows by one per pixel. For length 8, `m` runs 8, 7, 5, 2, then
        // -2, which gives the first c1 and wraps to 6; next come 1 (c0) and -5 (c1).
        m -= k;
        k++;
        uint32_t c = c0;
        // One addition is enough to make `m` positive again: it was at least 1 before the
        // subtraction and k is at most `length`.
        if (m <= 0) { c = c1; m += length; }
        put(image, x, y, c);
        // Equal extents take the other branch, where `err` drops to zero or below on every pixel,
        // so x and y advance together along an exact diagonal.
        if (ax > ay) {
            x += sx;
            err -= ay;
            if (err <= 0) { err += ax; y += sy; }
        } else {
            y += sy;
            err -= ax;
            if (err <= 0) { err += ay; x += sx; }
        }
    }
}

using Line = void (*)(IMG*, int64_t, int64_t, uint32_t, int64_t, int64_t, uint32_t);

// Builds a thick line from shifted copies of a dithered line. Later copies paint over earlier
// ones, so their order is part of the result. The last parameter lets a caller substitute another
// line routine for the copies.
void thick_line(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1, uint32_t c1, int64_t t,
                Line dither_line = plain::dither_line)
{
    if (t <= 0) return;
    // Orders the ends left to right and swaps the colours with them, so each end keeps its colour.
    // From here ddx is not negative.
    if (x0 > x1) { std::swap(x0, x1); std::swap(y0, y1); std::swap(c0, c1); }
    const int64_t ddx = x1 - x0, ay = std::abs(y1 - y0);
    // Steep lines, at least twice as tall as wide, are copied sideways. A single point also lands
    // here, as 0 <= 0.
    if (2 * ddx <= ay) {
        // Division truncates towards zero, so the range holds exactly t offsets: t = 4 gives -2 to
        // 1, t = 3 gives -1 to 1 and t = 1 gives only 0.
        for (int64_t i = (-t) / 2; i < (t + 1) / 2; i++) dither_line(image, x0 + i, y0, c0, x1 + i, y1, c1);
    } else if ((ddx >> 1) > ay) {
        // Flat lines are copied up and down over the same offsets. A horizontal line one pixel
        // long (ddx = 1, ay = 0) fails this test as well and is treated as a diagonal.
        for (int64_t i = (-t) / 2; i < (t + 1) / 2; i++) dither_line(image, x0, y0 + i, c0, x1, y1 + i, c1);
    } else {
        // Diagonal copies are spread across the line and drawn in pairs, so fewer offsets are
        // used: t = 4 gives 3 offsets and 6 lines. With t = 1 this becomes 0 and nothing is drawn.
        t = (3 * t) / 4;
        for (int64_t i = (-t) / 2; i < (t + 1) / 2; i++) {
            // The offsets run across the line, so their sign depends on whether it goes down or
            // up. The second copy, one column to the right, fills the pixels that two diagonally
            // adjacent copies leave between them.
            if (y1 - y0 > 0) {
                dither_line(image, x0 + i, y0 - i, c0, x1 + i, y1 - i, c1);
                dither_line(image, x0 + i + 1, y0 - i, c0, x1 + i + 1, y1 - i, c1);
            } else {
                dither_line(image, x0 + i, y0 + i, c0, x1 + i, y1 + i, c1);
                dither_line(image, x0 + i + 1, y0 + i, c0, x1 + i + 1, y1 + i, c1);
            }
        }
    }
}

}  // namespace plain

// ---------------------------------------------------------------------------

TEST(ImgfxInvert, NegatesEachChannelAndTwiceRestores)
{
    std::mt19937 rng(1);
    IMG* image = random_image(rng, 9, 7);
    IMG* before = copy_of(image);
    // One known value gives an exact expectation: each channel becomes 255 minus itself. It goes
    // into `before` as well so that the round trip can compare the whole image.
    image->pixels[5] = 0x123456;
    before->pixels[5] = 0x123456;
    imgfx_invert(image);
    EXPECT_EQ(image->pixels[5], 0xEDCBA9u);
    imgfx_invert(image);
    EXPECT_TRUE(same_pixels(image, before));
    imgfx_invert(nullptr);  // refused
    img_delete(&image);
    img_delete(&before);
}

TEST(ImgfxFillRect, IsTheImageRectangleFill)
{
    IMG* a = image_of(16, 8);
    IMG* b = image_of(16, 8);
    imgfx_fill_rect(a, -5, 3, 10, 100, 0x445566);
    img_fill_rect(b, -5, 3, 10, 100, 0x445566);
    EXPECT_TRUE(same_pixels(a, b));
    // The rectangle starts at x = -5 and is 10 wide, so column 4 is the last one covered and row 3
    // the first.
    EXPECT_EQ(a->pixels[3 * 16 + 4], 0x445566u);
    imgfx_fill_rect(nullptr, 0, 0, 1, 1, 1);
    img_delete(&a);
    img_delete(&b);
}

TEST(ImgfxBlur, WorkedExamples)
{
    IMG* src = image_of(20, 8);
    // The destination starts with a colour that occurs in none of the expected results, so a pixel
    // left unwritten is noticed.
    IMG* dst = image_of(20, 8, 0x777777);
    // One white pixel spread over a window of five gives 255 / 5 = 51 = 0x33 in columns 8 to 12,
    // and nothing in the rows above or below.
    img_put_pixel(src, 10, 5, 0xFFFFFF);
    imgfx_blur(src, dst, 2, 2, 2);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 20; x++)
            EXPECT_EQ(img_get_pixel(dst, x, y), (y == 5 && x >= 8 && x <= 12) ? gray(0x33) : 0u) << x << "," << y;

    img_fill(src, 0xFFFFFF);
    imgfx_blur(src, dst, 2, 2, 2);
    // At column 0 only three of the five window pixels exist: 3 * 255 / 5 = 0x99. Column 1 has
    // four, giving 0xCC, and from column 2 the window is full. The right edge mirrors this.
    const uint32_t row[] = {gray(0x99), gray(0xCC), 0xFFFFFF, 0xFFFFFF};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(img_get_pixel(dst, i, 3), row[i]);
        EXPECT_EQ(img_get_pixel(dst, 19 - i, 3), row[i]);
    }

    std::mt19937 rng(2);
    IMG* noise = random_image(rng, 20, 8);
    // Radius 0 makes a window of one pixel, so the image must come through unchanged.
    imgfx_blur(noise, dst, 0, 0, 0);
    EXPECT_TRUE(same_pixels(noise, dst));
    img_delete(&src);
    img_delete(&dst);
    img_delete(&noise);
}

struct Radii {
    int32_t r, g, b;
};

// Every radius the vector kernels take and a few the general path takes,
// at every width up to a few of the widest vectors and at long rows (some
// longer than the kernels take), on each vector target.
TEST(ImgfxBlur, MatchesTheRunningSumsOnRandomImages)
{
    // The mixed triples catch channels that share a radius or a divisor by mistake. Radii 40 and
    // 300 give windows that overhang both ends of the shorter rows at once.
    const Radii radii[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6},
                           {7, 7, 7}, {8, 8, 8}, {2, 0, 5}, {0, 3, 1}, {40, 40, 40}, {300, 2, 2}};
    std::vector<std::pair<int32_t, int32_t>> sizes = {{256, 256}, {1024, 2}, {1030, 2}, {2100, 2}, {4200, 2}};
    for (int32_t w = 1; w <= 40; w++) sizes.push_back({w, 3});
    on_every_simd_target([&] {
        // Seeding inside the callback gives each run the same images, so results do not depend on
        // which targets ran before.
        std::mt19937 rng(3);
        for (auto [w, h] : sizes)
            for (Radii r : radii) {
                IMG* src = random_image(rng, w, h, true);
                IMG* fast = image_of(w, h, 0x010203);
                IMG* slow = image_of(w, h, 0x010203);
                imgfx_blur(src, fast, r.r, r.g, r.b);
                plain::blur(src, slow, r.r, r.g, r.b);
                EXPECT_TRUE(same_pixels(fast, slow)) << w << "x" << h << " radii " << r.r << " " << r.g << " " << r.b;
                img_delete(&src);
                img_delete(&fast);
                img_delete(&slow);
            }
    });
}

TEST(ImgfxBlur, DestinationOfAnotherSizeGetsTheOverlap)
{
    on_every_simd_target([] {
        std::mt19937 rng(4);
        IMG* src = random_image(rng, 40, 12);
        // One destination is smaller than the 40 x 12 source, one larger in both directions and
        // one a single pixel. In the larger one, pixels beyond the source must keep their starting
        // colour.
        for (auto [w, h] : {std::pair{13, 5}, {64, 20}, {1, 1}}) {
            IMG* fast = image_of(w, h, 0x0A0B0C);
            IMG* slow = image_of(w, h, 0x0A0B0C);
            imgfx_blur(src, fast, 2, 2, 2);
            plain::blur(src, slow, 2, 2, 2);
            EXPECT_TRUE(same_pixels(fast, slow)) << w << "x" << h;
            // Glare runs over the blurred destinations without a reset. Both hold the same pixels
            // by then, and the effect takes its input from `src` alone.
            imgfx_glare(src, fast, 3);
            plain::glare(src, slow, 3);
            EXPECT_TRUE(same_pixels(fast, slow)) << w << "x" << h;
            img_delete(&fast);
            img_delete(&slow);
        }
        img_delete(&src);
    });
}

TEST(ImgfxBlur, WindowsWiderThanTheRowAverageTheWholeRow)
{
    IMG* src = image_of(32, 2, 0xFFFFFF);
    IMG* dst = image_of(32, 2, 0x123456);
    // The expectation is written out because the plain version would overflow `x + rr + 1` with
    // this radius. Red and green divide 8160 by nearly 2^32 and give 0. The window of 2001 covers
    // the whole row from any column, so blue is the same everywhere.
    imgfx_blur(src, dst, INT32_MAX, INT32_MAX, 1000);  // 32 x 255 / 2001 = 4 in blue
    for (int32_t i = 0; i < 64; i++) EXPECT_EQ(dst->pixels[i], 4u);
    img_delete(&src);
    img_delete(&dst);
}

TEST(ImgfxBlurGlare, RefusedCallsLeaveTheDestinationAlone)
{
    std::mt19937 rng(5);
    IMG* src = random_image(rng, 8, 8);
    IMG* dst = image_of(8, 8, 0x654321);
    // A snapshot of the untouched destination; one comparison after all the refused calls shows
    // that none of them wrote to it.
    IMG* keep = copy_of(dst);
    IMG* empty = img_new();
    img_resize(empty, 0, 0);
    imgfx_blur(src, dst, -1, 2, 2);
    imgfx_blur(src, dst, 2, 2, -5);
    imgfx_blur(nullptr, dst, 2, 2, 2);
    imgfx_blur(src, nullptr, 2, 2, 2);
    imgfx_blur(empty, dst, 2, 2, 2);
    imgfx_glare(nullptr, dst, 3);
    imgfx_glare(src, nullptr, 3);
    imgfx_glare(empty, dst, 3);
    EXPECT_TRUE(same_pixels(dst, keep));
    // In place the running sums would read what they just wrote: refused.
    IMG* before = copy_of(src);
    imgfx_blur(src, src, 2, 2, 2);
    imgfx_glare(src, src, 3);
    EXPECT_TRUE(same_pixels(src, before));
    // The loop variable is a copy of each pointer, so the named variables are not reset by
    // img_delete and must not be used after this line.
    for (IMG* image : {src, dst, keep, empty, before}) img_delete(&image);
}

TEST(ImgfxGlare, WhitePixelBleedsAnEighthSideways)
{
    IMG* src = image_of(9, 3);
    IMG* dst = image_of(9, 3);
    img_put_pixel(src, 4, 1, 0xFFFFFF);
    imgfx_glare(src, dst, 3);
    // Each neighbour within two columns gets 255 >> 3 = 0x1F. The white pixel has only black
    // neighbours and stays at 0xFF.
    const uint32_t row[] = {0, 0, gray(0x1F), gray(0x1F), 0xFFFFFF, gray(0x1F), gray(0x1F), 0, 0};
    for (int32_t x = 0; x < 9; x++) {
        EXPECT_EQ(img_get_pixel(dst, x, 1), row[x]) << x;
        // The row above the white pixel stays black, since glare spreads only along a row.
        EXPECT_EQ(img_get_pixel(dst, x, 0), 0u);
    }
    img_delete(&src);
    img_delete(&dst);
}

// Every shift at every width up to a few of the widest vectors and at long
// rows (one longer than the kernels take), on each vector target.
TEST(ImgfxGlare, MatchesThePlainSumsForEveryShiftAndNeverDarkens)
{
    std::vector<std::pair<int32_t, int32_t>> sizes = {{256, 8}, {1030, 2}, {2100, 1}, {4200, 1}};
    for (int32_t w = 1; w <= 40; w++) sizes.push_back({w, 2});
    on_every_simd_target([&] {
        std::mt19937 rng(6);
        for (auto [w, h] : sizes) {
            // One source serves all 256 shifts, which works because the effect writes only to its
            // destination.
            IMG* src = random_image(rng, w, h, true);
            // The counter is an int because an int8_t could not exceed 127 and the loop would not
            // end.
            for (int s = -128; s <= 127; s++) {
                IMG* fast = image_of(w, h, 0x111111);
                IMG* slow = image_of(w, h, 0x111111);
                imgfx_glare(src, fast, int8_t(s));
                plain::glare(src, slow, int8_t(s));
                // A failed ASSERT returns from the enclosing lambda only, so it ends this run of
                // the callback rather than the whole test.
                ASSERT_TRUE(same_pixels(fast, slow)) << w << "x" << h << " shift " << s;
                for (int32_t i = 0; i < w * h; i++) {
                    uint32_t a = src->pixels[i], b = fast->pixels[i];
                    ASSERT_TRUE(red(b) >= red(a) && green(b) >= green(a) && blue(b) >= blue(a));
                }
                img_delete(&fast);
                img_delete(&slow);
            }
            img_delete(&src);
        }
    });
}

TEST(ImgfxMosaic, GridIsCentredWithAnEvenNumberOfBlocks)
{
    // A picture whose columns and rows are all different shows where the block edges fall.
    struct Case {
        int32_t block;
        std::vector<int32_t> edges;  // first column of each visible block
    };
    // Expected edges follow from the centred grid. Blocks of 64 need 6 across and start at -64, so
    // the first is wholly hidden and edges fall on multiples of 64; blocks of 10 start at -2, so
    // the first shows 8 columns.
    const Case cases[] = {{100, {0, 28, 128, 228}}, {64, {0, 64, 128, 192}}, {10, {0, 8, 18, 28}}};
    for (const Case& c : cases) {
        IMG* image = image_of(256, 256);
        for (int32_t y = 0; y < 256; y++)
            for (int32_t x = 0; x < 256; x++) image->pixels[y * 256 + x] = uint32_t(x) << 8 | uint32_t(y);
        imgfx_mosaic_average(image, c.block, c.block);
        std::vector<int32_t> edges;
        for (int32_t x = 0; x < 256; x++)
            if (x == 0 || image->pixels[x] != image->pixels[x - 1]) edges.push_back(x);
        // Only the leading edges are listed in a case. Taking the smaller size keeps resize from
        // padding with zeros, so finding too few edges still fails the comparison.
        edges.resize(std::min(edges.size(), c.edges.size()));
        EXPECT_EQ(edges, c.edges) << "block " << c.block;
        // Rows follow the same grid.
        for (size_t i = 1; i < c.edges.size(); i++) {
            int32_t y = c.edges[i];
            EXPECT_NE(image->pixels[y * 256], image->pixels[(y - 1) * 256]) << "block " << c.block;
        }
        img_delete(&image);
    }
}

TEST(ImgfxMosaic, MatchesThePlainBlockFillsOnRandomImages)
{
    std::mt19937 rng(7);
    // Covers single pixels, unequal sides and blocks larger than the image. Blocks of 1000 on a
    // 256-wide image start at -872, so the four visible blocks are the image's quarters.
    const int32_t blocks[][2] = {{1, 1}, {2, 3}, {5, 5}, {7, 2}, {16, 16}, {33, 9}, {64, 64}, {300, 1}, {1000, 1000}};
    for (auto [w, h] : {std::pair{256, 256}, {31, 17}, {3, 40}}) {
        for (auto [bw, bh] : blocks) {
            IMG* fast = random_image(rng, w, h);
            IMG* slow = copy_of(fast);
            imgfx_mosaic_average(fast, bw, bh);
            plain::mosaic(slow, bw, bh);
            EXPECT_TRUE(same_pixels(fast, slow)) << w << "x" << h << " blocks " << bw << "x" << bh;
            img_delete(&fast);
            img_delete(&slow);
        }
    }
    IMG* image = random_image(rng, 20, 20);
    IMG* before = copy_of(image);
    imgfx_mosaic_average(image, 1, 1);
    // Blocks of one pixel average to themselves, so the image is unchanged and `before` stays
    // valid for the refused sizes that follow.
    EXPECT_TRUE(same_pixels(image, before));
    for (auto [bw, bh] : {std::pair{0, 5}, {5, 0}, {-3, 4}}) {
        imgfx_mosaic_average(image, bw, bh);
        EXPECT_TRUE(same_pixels(image, before));
    }
    imgfx_mosaic_average(image, INT32_MAX, INT32_MAX);  // two huge blocks each way, meeting in the middle
    // Two blocks each way still meet at 10 on a 20-pixel side, so every corner quarter is a 10 x
    // 10 average. It is computed directly from `before` because the plain mosaic would overflow
    // when multiplying the block size.
    EXPECT_EQ(image->pixels[0], plain::block_average(before, 0, 0, 10, 10));
    EXPECT_EQ(image->pixels[20 * 20 - 1], plain::block_average(before, 10, 10, 10, 10));
    imgfx_mosaic_average(nullptr, 4, 4);
    img_delete(&image);
    img_delete(&before);
}

TEST(ImgfxBlockAverage, AveragesOnlyThePixelsInside)
{
    IMG* image = image_of(16, 8);
    img_fill_rect(image, 4, 0, 4, 2, 0xFFFFFF);
    // Half of the 16 pixels are white: 8 * 255 / 16 = 127.5, rounded down to 0x7F.
    EXPECT_EQ(imgfx_block_average(image, 0, 0, 8, 2), gray(0x7F));
    // Rows -6 to 1 clip to the two white rows. The divisor is the 8 pixels inside, so the missing
    // rows do not darken the average.
    EXPECT_EQ(imgfx_block_average(image, 4, -6, 4, 8), 0xFFFFFFu);  // half above the image
    EXPECT_EQ(imgfx_block_average(image, -4, 0, 12, 2), gray(0x7F));
    EXPECT_EQ(imgfx_block_average(image, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0u);  // wholly outside
    EXPECT_EQ(imgfx_block_average(image, 100, 0, 8, 2), 0u);
    // Here x + w does not fit in 32 bits. The plain version gets the rectangle already clipped to
    // 12 x 8, which keeps its own sums in range.
    EXPECT_EQ(imgfx_block_average(image, 4, 0, INT32_MAX, INT32_MAX), plain::block_average(image, 4, 0, 12, 8));
    EXPECT_EQ(imgfx_block_average(image, 4, 0, 0, 2), 0u);
    EXPECT_EQ(imgfx_block_average(nullptr, 0, 0, 2, 2), 0u);
    img_delete(&image);
}

// ---------------------------------------------------------------------------

TEST(ImgfxBlitAdd, SaturatesEachChannel)
{
    IMG* src = image_of(4, 4, rgb(0x80, 0xFF, 0x10));
    IMG* dst = image_of(4, 4, rgb(0x90, 0x01, 0x01));
    imgfx_blit_add(src, dst, 0, 0, 0, 0, 4, 4);
    // Red sums to 0x110 and green to 0x100; both stop at 0xFF instead of carrying into the next
    // channel.
    EXPECT_EQ(dst->pixels[5], rgb(0xFF, 0xFF, 0x11));
    img_delete(&src);
    img_delete(&dst);
}

TEST(ImgfxBlitAdd, ClipsLikeThePlainRectangleWalk)
{
    // Each row holds sx, sy, dx, dy, w, h. Neighbouring cases sit on either side of a limit: dx =
    // 19 leaves one column of the 20-wide destination and dx = 20 none, while dx = -4 with w = 4
    // only touches the edge and -5 misses it.
    const int32_t cases[][6] = {
        {0, 0, 0, 0, 16, 16},     {-3, 0, 2, 2, 8, 8},      {0, -3, 2, 2, 8, 8},     {4, 4, -2, -6, 10, 10},
        {10, 10, 15, 15, 10, 10}, {0, 0, 19, 0, 4, 4},      {0, 0, 20, 0, 4, 4},     {0, 0, -4, 0, 4, 4},
        {0, 0, -5, 0, 4, 4},      {15, 0, 0, 0, 9, 9},      {16, 0, 0, 0, 9, 9},     {-9, -9, 0, 0, 9, 9},
        {2, 3, 4, 5, 0, 7},       {2, 3, 4, 5, -3, 7},      {-100, -100, -100, -100, 300, 300},
        {0, 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, 0, 0, 0, INT32_MAX, 5},
        {INT32_MAX, INT32_MAX, 0, 0, INT32_MAX, INT32_MAX}, {0, 0, INT32_MAX, 3, INT32_MAX, INT32_MAX},
        {-5, 2, INT32_MAX - 2, 0, INT32_MAX, 4}};
    std::mt19937 rng(8);
    IMG* src = random_image(rng, 16, 12);
    IMG* base = random_image(rng, 20, 14);
    for (const auto& c : cases) {
        IMG* fast = copy_of(base);
        IMG* slow = copy_of(base);
        imgfx_blit_add(src, fast, c[0], c[1], c[2], c[3], c[4], c[5]);
        // The arguments widen to 64 bits here, so the plain walk can add the extreme values
        // without overflow.
        plain::blit_add(src, slow, c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_TRUE(same_pixels(fast, slow)) << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4] << " " << c[5];
        img_delete(&fast);
        img_delete(&slow);
    }
    imgfx_blit_add(nullptr, base, 0, 0, 0, 0, 4, 4);
    imgfx_blit_add(src, nullptr, 0, 0, 0, 0, 4, 4);
    img_delete(&src);
    img_delete(&base);
}

// ---------------------------------------------------------------------------

constexpr uint32_t C0 = 0x0000AA, C1 = 0xBB0000;

std::vector<uint32_t> row_of(IMG* image, int32_t y, int32_t x0, int32_t n)
{
    std::vector<uint32_t> row;
    for (int32_t x = x0; x < x0 + n; x++) row.push_back(img_get_pixel(image, x, y));
    return row;
}

TEST(ImgfxDitherLine, ShareOfTheEndColourGrowsAlongTheLine)
{
    IMG* image = image_of(16, 16);
    imgfx_dither_line(image, 2, 3, C0, 10, 3, C1);
    // Length 8: the running total of steps 1 + 2 + ... + k passes 8 at k = 4 (10), 16 at k = 6
    // (21), 24 at k = 7 (28) and 32 at k = 8 (36), and those four pixels take the end colour.
    EXPECT_EQ(row_of(image, 3, 2, 9), (std::vector<uint32_t>{C0, C0, C0, C0, C1, C0, C1, C1, C1}));
    img_fill(image, 0);
    imgfx_dither_line(image, 10, 12, C0, 2, 4, C1);  // diagonal, backwards
    // Counting k from the start point gives the same colours as the horizontal line, since the
    // pattern depends only on the length and the step.
    for (int32_t k = 0; k <= 8; k++)
        EXPECT_EQ(img_get_pixel(image, 10 - k, 12 - k), (k == 4 || k >= 6) ? C1 : C0) << k;
    img_fill(image, 0);
    imgfx_dither_line(image, 5, 5, C0, 5, 5, C1);
    EXPECT_EQ(img_get_pixel(image, 5, 5), C0);
    imgfx_dither_line(nullptr, 0, 0, C0, 5, 5, C1);
    img_delete(&image);
}

TEST(ImgfxDitherLine, MatchesThePlainWalkAnywhere)
{
    std::mt19937 rng(9);
    // Neither image is cleared between lines, so drawings pile up in both and the assertion stops
    // at the first line that makes them differ.
    IMG* fast = image_of(40, 30);
    IMG* slow = image_of(40, 30);
    // Yields 20 - far to 20 + far, so `far` = 25 stays near the image while the larger values put
    // ends well outside it.
    auto coordinate = [&](int32_t far) { return int32_t(rng() % (2 * far + 1)) - far + 20; };
    for (int32_t far : {25, 60, 3000, 2000000}) {
        for (int i = 0; i < 3000; i++) {
            int32_t x0 = coordinate(far), y0 = coordinate(far), x1 = coordinate(far), y1 = coordinate(far);
            // The two ends add up to about the image size, which puts the midpoint near the centre
            // however distant the ends are. Random distant ends alone would often miss the image.
            if (i % 3 == 0) {  // lines through the image, with far ends
                x1 = 40 - x0 + int32_t(rng() % 7);
                y1 = 30 - y0 + int32_t(rng() % 7);
            }
            if (far > 1000000 && i % 100) continue;  // the plain walk of long lines is slow
            imgfx_dither_line(fast, x0, y0, C0, x1, y1, C1);
            plain::dither_line(slow, x0, y0, C0, x1, y1, C1);
            ASSERT_TRUE(same_pixels(fast, slow)) << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
    }
    img_delete(&fast);
    img_delete(&slow);
}

// At the 32-bit limits: pixel k of a line of major length L is c1 exactly
// when k (k + 1) / 2 passes a multiple of L.
uint32_t dither_color(unsigned __int128 k, unsigned __int128 length)
{
    if (k == 0) return C0;
    // The walk subtracts 1 + 2 + ... + k in total by step k, and takes c1 whenever that total
    // reaches another multiple of the length. For length 8, step 4 moves it from 6 to 10 and gives
    // c1; step 5 moves it to 15 and gives c0.
    return (k * (k + 1) / 2) / length != (k * (k - 1) / 2) / length ? C1 : C0;
}

TEST(ImgfxDitherLine, EndsAtTheIntegerLimitsStayExact)
{
    IMG* image = image_of(256, 256);
    const unsigned __int128 length = 0xFFFFFFFFu;
    imgfx_dither_line(image, INT32_MIN, 7, C0, INT32_MAX, 7, C1);
    // The line starts at INT32_MIN, so image column x is step x + 2^31. The colours are computed
    // from that step, which avoids walking some two billion pixels to reach the image.
    for (int32_t x = 0; x < 256; x++)
        ASSERT_EQ(img_get_pixel(image, x, 7), dither_color(unsigned(x) + 0x80000000u, length)) << x;
    img_fill(image, 0);
    imgfx_dither_line(image, INT32_MAX, INT32_MAX, C0, INT32_MIN, INT32_MIN, C1);
    // Drawn from the high end, column x is step INT32_MAX - x, and x equals y on this diagonal.
    for (int32_t x = 0; x < 256; x++)
        ASSERT_EQ(img_get_pixel(image, x, x), dither_color(0x7FFFFFFFu - unsigned(x), length)) << x;
    EXPECT_EQ(img_get_pixel(image, 1, 0), 0u);
    img_delete(&image);
}

// ---------------------------------------------------------------------------

TEST(ImgfxThickLine, CopiesFollowTheLinesDirection)
{
    struct Case {
        int32_t x0, y0, x1, y1, t;
        std::vector<std::array<int32_t, 4>> lines;  // the dithered copies expected
    };
    const Case cases[] = {
        {2, 5, 30, 9, 1, {{2, 5, 30, 9}}},                                         // flat, t 1
        {5, 2, 7, 30, 1, {{5, 2, 7, 30}}},                                         // steep, t 1
        {2, 2, 20, 20, 1, {}},                                                     // diagonal, t 1: none
        {2, 2, 20, 20, 0, {}},
        {2, 5, 30, 9, 4, {{2, 3, 30, 7}, {2, 4, 30, 8}, {2, 5, 30, 9}, {2, 6, 30, 10}}},
        {30, 9, 2, 5, 3, {{2, 4, 30, 8}, {2, 5, 30, 9}, {2, 6, 30, 10}}},         // reversed ends
        {5, 2, 7, 30, 2, {{4, 2, 6, 30}, {5, 2, 7, 30}}},
        {4, 4, 20, 20, 4, {{3, 5, 19, 21}, {4, 5, 20, 21}, {4, 4, 20, 20}, {5, 4, 21, 20},
                           {5, 3, 21, 19}, {6, 3, 22, 19}}},                       // diagonal down: 3 offsets twice
        {4, 20, 20, 4, 4, {{3, 19, 19, 3}, {4, 19, 20, 3}, {4, 20, 20, 4}, {5, 20, 21, 4},
                           {5, 21, 21, 5}, {6, 21, 22, 5}}},                       // diagonal up
    };
    for (const Case& c : cases) {
        IMG* thick = image_of(40, 40);
        IMG* lines = image_of(40, 40);
        imgfx_thick_line(thick, c.x0, c.y0, C0, c.x1, c.y1, C1, c.t);
        // Copies keep c0 at the (x0, y0) end; the band runs left to right.
        bool reversed = c.x0 > c.x1;
        for (auto l : c.lines) {
            // A reversed case lists its copies left to right, so the colours are swapped instead.
            // Drawing from the other end would not match, because the dither pattern is not
            // symmetric: over length 8 the start colour takes five pixels and the end colour four.
            if (reversed) imgfx_dither_line(lines, l[0], l[1], C1, l[2], l[3], C0);
            else imgfx_dither_line(lines, l[0], l[1], C0, l[2], l[3], C1);
        }
        EXPECT_TRUE(same_pixels(thick, lines)) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " t " << c.t;
        img_delete(&thick);
        img_delete(&lines);
    }
}

TEST(ImgfxThickLine, MatchesThePlainCopiesAnywhere)
{
    std::mt19937 rng(10);
    IMG* fast = image_of(48, 36);
    IMG* slow = image_of(48, 36);
    struct Range {
        int32_t far, thickest, count;
    };
    // The iteration count falls as ends or thickness grow, because the plain version walks every
    // copy in full. The last range has bands far thicker than the image.
    for (Range r : {Range{30, 9, 3000}, Range{80, 40, 1500}, Range{5000, 30, 150}, Range{200, 1500, 60}}) {
        for (int i = 0; i < r.count; i++) {
            auto coordinate = [&] { return int32_t(rng() % (2 * r.far + 1)) - r.far + 24; };
            int32_t x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
            // Random ends rarely fall in the diagonal class, so every fourth line is made close to
            // 45 degrees, alternating between down and up with up to two pixels of tilt.
            if (i % 4 == 0) {  // near-diagonal lines
                int32_t d = coordinate();
                x1 = x0 + d;
                y1 = y0 + ((i % 8) ? d : -d) + int32_t(rng() % 5) - 2;
            }
            // The range includes 0, for which both versions must draw nothing.
            int32_t t = int32_t(rng() % (r.thickest + 1));
            // Fresh colours for each line make a missed pixel, or copies painted in a different
            // order, stand out against what is already there.
            uint32_t c0 = rng() & 0xFFFFFF, c1 = rng() & 0xFFFFFF;
            imgfx_thick_line(fast, x0, y0, c0, x1, y1, c1, t);
            plain::thick_line(slow, x0, y0, c0, x1, y1, c1, t);
            ASSERT_TRUE(same_pixels(fast, slow)) << x0 << "," << y0 << " to " << x1 << "," << y1 << " t " << t;
        }
    }
    imgfx_thick_line(nullptr, 0, 0, C0, 5, 5, C1, 3);
    img_delete(&fast);
    img_delete(&slow);
}

// Every offset of the band drawn with the (proven) dithered line: the band's
// skipping of offsets that cannot reach the image loses none that can.
void fast_dither(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1, uint32_t c1)
{
    // Narrowing needs ends that fit in 32 bits. The test below keeps them near 2,000,000,000 at
    // most, and a thickness under 3000 shifts a copy by about 1500, so they fit.
    imgfx_dither_line(image, int32_t(x0), int32_t(y0), c0, int32_t(x1), int32_t(y1), c1);
}

TEST(ImgfxThickLine, SkipsOnlyCopiesThatMissTheImage)
{
    std::mt19937 rng(11);
    IMG* fast = image_of(48, 36);
    IMG* slow = image_of(48, 36);
    for (int32_t far : {100, 100000, 1000000000}) {
        for (int i = 0; i < 400; i++) {
            auto coordinate = [&] { return int32_t(int64_t(rng() % (2 * uint64_t(far) + 1)) - far + 24); };
            int32_t x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
            if (i % 2 == 0) {  // through the image, ends on opposite sides
                x1 = 48 - x0 + int32_t(rng() % 9) - 4;
                y1 = 36 - y0 + int32_t(rng() % 9) - 4;
            }
            auto half_way = [&](int32_t a0, int32_t a1, int32_t b0) {  // near the class borders
                // Makes one extent half of the other, give or take two pixels, where the choice
                // between flat or steep and diagonal copies changes. The difference is taken in 64
                // bits because distant ends can lie about two billion apart.
                return int32_t(b0 + (int64_t(a1) - a0) / 2 + int32_t(rng() % 5) - 2);
            };
            // These two cases use odd i only, so the lines sent through the image above keep their
            // ends. The first sits at the flat border, the second at the steep one.
            if (i % 4 == 1) y1 = half_way(x0, x1, y0);
            if (i % 4 == 3) x1 = half_way(y0, y1, x0);
            int32_t t = int32_t(rng() % 3000);
            imgfx_thick_line(fast, x0, y0, C0, x1, y1, C1, t);
            plain::thick_line(slow, x0, y0, C0, x1, y1, C1, t, fast_dither);
            ASSERT_TRUE(same_pixels(fast, slow)) << x0 << "," << y0 << " to " << x1 << "," << y1 << " t " << t;
        }
    }
    img_delete(&fast);
    img_delete(&slow);
}

TEST(ImgfxThickLine, HugeThicknessAndFarEndsStayQuick)
{
    IMG* image = image_of(64, 64);
    // The clock covers every band in this test. With thickness INT32_MAX, drawing each of some two
    // billion copies would run far past the limit checked at the end.
    auto start = std::chrono::steady_clock::now();
    // A steep band wider than the image covers every column of its rows.
    imgfx_thick_line(image, 20, 10, C0, 30, 50, C1, INT32_MAX);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) ASSERT_EQ(img_get_pixel(image, x, y) != 0, y >= 10 && y <= 50) << x << "," << y;
    // A flat band likewise covers every row of its columns.
    img_fill(image, 0);
    imgfx_thick_line(image, 5, 20, C0, 60, 30, C1, INT32_MAX);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) ASSERT_EQ(img_get_pixel(image, x, y) != 0, x >= 5 && x <= 60) << x << "," << y;
    // These ends lie so far apart that their differences overflow 32 bits, and adding half the
    // thickness carries copies past the limits too. They cover both diagonals, flat, steep and
    // vertical lines.
    const int32_t ends[][4] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
                               {INT32_MIN, 0, INT32_MAX, 63}, {0, INT32_MIN, 63, INT32_MAX},
                               {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN}, {INT32_MIN, 1000, INT32_MAX, -1000},
                               {-1000000000, -2000000000, 2000000000, 1900000000}};
    for (const auto& e : ends)
        for (int32_t t : {1, 7, 1000, INT32_MAX}) imgfx_thick_line(image, e[0], e[1], C0, e[2], e[3], C1, t);
    // The far diagonal crosses the whole image: a band along its middle.
    EXPECT_NE(img_get_pixel(image, 32, 32), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    img_delete(&image);
}

}  // namespace
