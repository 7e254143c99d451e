// Keyed blits, spans, lines and ellipses: the worked cases, and the fast
// clipped forms against straightforward pixel-by-pixel walks on many random
// cases, including radii and coordinates far outside the image.
#include "img/img.h"

#include "simd_targets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The ellipse error terms multiply squares of both radii. With radii of 2^21 that is already 2^84,
// beyond 64 bits.
typedef __int128 wide;
typedef std::vector<std::pair<int, int>> Points;

// The caller owns the image and releases it with img_delete. The tests rely on the resize leaving
// it black.
IMG* make(int32_t w, int32_t h)
{
    IMG* image = img_new();
    img_resize(image, w, h);
    return image;
}

// Takes a copy, so two images can be compared as values. The cast makes the product a size_t
// before it is added to the pointer.
std::vector<uint32_t> pixels(const IMG* image)
{
    return std::vector<uint32_t>(image->pixels, image->pixels + size_t(image->width) * image->height);
}

// Returns the nonzero pixels row by row, left to right. An expected list compared directly must
// have the same order; tests whose points come in walking order compare sets instead.
Points lit(const IMG* image)
{
    Points points;
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            if (image->pixels[y * image->width + x]) points.push_back({x, y});
    return points;
}

// The line walk as described, one clipped store per pixel.
void reference_line(IMG* image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color)
{
    // The ends may lie at opposite limits of int32_t, where the difference needs 33 bits, hence
    // 64-bit arithmetic throughout.
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    const int64_t sx = ddx > 0 ? 1 : ddx < 0 ? -1 : 0, sy = ddy > 0 ? 1 : ddy < 0 ? -1 : 0;
    const int64_t ax = ddx < 0 ? -ddx : ddx, ay = ddy < 0 ? -ddy : ddy;
    int64_t x = x0, y = y0;
    // The longer axis advances on every step, and the error decides when the shorter one follows.
    // Equal lengths take the other branch, where y leads.
    if (ax > ay) {
        // Starting at half the length centres the steps. For (0,0) to (5,2) the error starts at 2;
        // after the first pixel it drops to 0, so it is reset to 5 and y becomes 1. It then runs
        // 3, 1, -1, which moves y to 2 after x = 3. The pixels are (0,0), (1,1), (2,1), (3,1),
        // (4,2), (5,2).
        int64_t err = ax >> 1;
        for (int64_t i = 0; i <= ax; i++) {
            img_put_pixel(image, int32_t(x), int32_t(y), color);
            x += sx;
            err -= ay;
            if (err <= 0) { err += ax; y += sy; }
        }
    } else {
        int64_t err = ay >> 1;
        // The bound is inclusive, so both ends are drawn. When the two ends coincide, ay is 0 and
        // the loop still stores one pixel.
        for (int64_t i = 0; i <= ay; i++) {
            img_put_pixel(image, int32_t(x), int32_t(y), color);
            y += sy;
            err -= ax;
            if (err <= 0) { err += ay; x += sx; }
        }
    }
}

// Stores a point given in 64 bits only when it lies inside.
void put(IMG* image, int64_t x, int64_t y, uint32_t color)
{
    // The test comes before the narrowing: a 64-bit coordinate cut to 32 bits could wrap around to
    // a place inside the image.
    if (x >= 0 && y >= 0 && x < image->width && y < image->height) img_put_pixel(image, int32_t(x), int32_t(y), color);
}

// Span as described, for ends given in 64 bits.
void reference_span(IMG* image, int64_t y, int64_t x0, int64_t x1, uint32_t color)
{
    // The ends must be ordered before clipping, since each is clipped only against its own side.
    if (x0 > x1) std::swap(x0, x1);
    if (y < 0 || y >= image->height) return;
    if (x0 < 0) x0 = 0;
    // A span wholly outside ends up with x0 > x1 and draws nothing: 256 to 400 in a 256-wide row
    // becomes 256 to 255, and -9 to -1 becomes 0 to -1.
    if (x1 > image->width - 1) x1 = image->width - 1;
    for (int64_t x = x0; x <= x1; x++) img_put_pixel(image, int32_t(x), int32_t(y), color);
}

// The ellipse walk as described, with exact error terms.
void reference_ellipse(IMG* image, int64_t cx, int64_t cy, int64_t rx, int64_t ry, uint32_t color, bool filled)
{
    // The parameters are 64 bits wide, so even a radius of INT32_MIN can be negated.
    rx = rx < 0 ? -rx : rx;
    ry = ry < 0 ? -ry : ry;
    const wide a = wide(rx) * rx, b = wide(ry) * ry, ab = a * b;
    // Distance from the ellipse equation, multiplied by rx² * ry² so that it stays an exact
    // integer. It is zero on the curve, and the sign is dropped because inside and outside count
    // alike.
    auto err = [&](wide x, wide y) { const wide e = x * x * b + y * y * a - ab; return e < 0 ? -e : e; };
    // Walks one quarter, from (0, ry) to (rx, 0), and mirrors each step into the other three.
    int64_t x = 0, y = ry;
    while (y >= 0 && x <= rx) {
        if (filled) {
            reference_span(image, cy + y, cx - x, cx + x, color);
            reference_span(image, cy - y, cx - x, cx + x, color);
        } else {
            put(image, cx + x, cy + y, color);
            put(image, cx - x, cy + y, color);
            put(image, cx + x, cy - y, color);
            put(image, cx - x, cy - y, color);
        }
        const wide eh = err(x + 1, y), ed = err(x + 1, y - 1), ev = err(x, y - 1);
        // On a tie the vertical step wins, then the diagonal one. For radii 3 and 3 at (0, 3) the
        // errors are 9 horizontally, 36 diagonally and 45 vertically, so x moves first; the walk
        // goes on through (1,3), (2,2), (3,1) and (3,0). With both radii 0 every error is 0, so y
        // drops below 0 after one pixel.
        if (ev <= eh && ev <= ed) y--;
        else if (ed <= eh && ed <= ev) { x++; y--; }
        else x++;
    }
}

// The keyed blit as described.
void reference_blit(IMG* s, IMG* d, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int64_t w, int64_t h)
{
    const int64_t sw = s->width, sh = s->height, dw = d->width, dh = d->height;
    if (dx >= dw || dx + w < 0 || dy >= dh || dy + h < 0 || sx >= sw || sx + w < 0 || sy >= sh || sy + h < 0) return;
    // Cutting columns off the left of the source moves the destination right by the same amount,
    // so the remaining pixels keep their places. With sx = -3, dx = 10 and w = 16, this gives sx =
    // 0, dx = 13 and w = 13.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (sx + w > sw) w = sw - sx;
    if (sy + h > sh) h = sh - sy;
    // The mirror case: columns left of the destination are skipped in the source too. With dx = -4
    // and w = 16, twelve columns remain, read from source column 4 onwards.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (dx + w > dw) w = dw - dx;
    if (dy + h > dh) h = dh - dy;
    // A width or height that is zero or negative, given so or left by the clipping, makes the
    // loops run zero times.
    for (int64_t r = 0; r < h; r++)
        for (int64_t c = 0; c < w; c++) {
            // Each pixel is read just before its own store, not a row ahead. This order is what
            // defines the result when both images are the same.
            const uint32_t v = img_get_pixel(s, int32_t(sx + c), int32_t(sy + r));
            if (v) img_put_pixel(d, int32_t(dx + c), int32_t(dy + r), v);
        }
}

// A random coordinate: mostly near the image, sometimes far out.
int32_t coordinate(std::mt19937& rng, int max_bits)
{
    // Picks the magnitude first, then a value within 32 ± 2^bits, so small offsets are as frequent
    // as each larger scale. With 5 bits the range is 0 to 64. max_bits must stay at 30 or less for
    // the result to fit in an int32_t.
    const int bits = int(rng() % (max_bits + 1));
    const int64_t span = int64_t(1) << bits;
    return int32_t(int64_t(rng() % (2 * span + 1)) - span + 32);
}

TEST(ImgBlit, KeyedBlitClipsCopiesAndKeysOnZero)
{
    IMG* src = make(16, 16);
    IMG* dst = make(256, 256);
    // The values are also all different, so a pixel in the destination tells exactly which source
    // pixel it came from.
    for (int i = 0; i < 256; i++) src->pixels[i] = 0x100 + uint32_t(i);  // no black
    img_blit_keyed(src, dst, 0, 0, -4, 250, 16, 16);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            // Of the sixteen columns the first four fall off the left edge, leaving 0 to 11, and
            // of the sixteen rows only 250 to 255 fit.
            const bool inside = x <= 11 && y >= 250;
            ASSERT_EQ(img_get_pixel(dst, x, y), inside ? img_get_pixel(src, x + 4, y - 250) : 0u) << x << "," << y;
        }

    img_fill(dst, 0x777777);
    // Three source columns do not exist, so the first real one lands at 10 + 3 = 13 and column 12
    // keeps the background.
    img_blit_keyed(src, dst, -3, 0, 10, 20, 16, 1);
    EXPECT_EQ(img_get_pixel(dst, 12, 20), 0x777777u);
    EXPECT_EQ(img_get_pixel(dst, 13, 20), img_get_pixel(src, 0, 0));

    src->pixels[0] = 0;
    src->pixels[1] = 1;
    img_fill(dst, 0x777777);
    img_blit_keyed(src, dst, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(img_get_pixel(dst, 0, 0), 0x777777u);
    EXPECT_EQ(img_get_pixel(dst, 1, 0), 1u);

    // img_draw places the source at its own x and y. With x = -8, destination column 0 shows
    // source column 8, the last source column falls on 7, and column 8 stays untouched.
    src->x = -8;
    src->y = 3;
    img_fill(dst, 0);
    img_draw(src, dst);
    EXPECT_EQ(img_get_pixel(dst, 0, 3), img_get_pixel(src, 8, 0));
    EXPECT_EQ(img_get_pixel(dst, 7, 18), img_get_pixel(src, 15, 15));
    EXPECT_EQ(img_get_pixel(dst, 8, 3), 0u);
    img_delete(&src);
    img_delete(&dst);
}

TEST(ImgBlit, MatchesTheDescribedClippingOnRandomRectangles)
{
    std::mt19937 rng(7);
    IMG* src = make(13, 9);
    IMG* dst = make(31, 17);
    IMG* ref = make(31, 17);
    // About a third of the pixels are zero, so runs of copied pixels and gaps of varied lengths
    // occur.
    for (int i = 0; i < 13 * 9; i++) src->pixels[i] = rng() % 3 ? rng() & 0xFFFFFF : 0;
    // 20000 rectangles on the best target, 4000 on each other one.
    int rectangles = 20000;
    on_every_simd_target([&] {
        for (int n = 0; n < rectangles; n++) {
            // Taking 32 off again centres the values on zero: source offsets span -32 to 32, the
            // others -64 to 64, so empty and negative sizes are tried too.
            const int32_t sx = coordinate(rng, 5) - 32, sy = coordinate(rng, 5) - 32, dx = coordinate(rng, 6) - 32,
                          dy = coordinate(rng, 6) - 32, w = coordinate(rng, 6) - 32, h = coordinate(rng, 6) - 32;
            // A background other than black tells a skipped pixel from a black one wrongly stored.
            img_fill(dst, 0x123456);
            img_fill(ref, 0x123456);
            img_blit_keyed(src, dst, sx, sy, dx, dy, w, h);
            reference_blit(src, ref, sx, sy, dx, dy, w, h);
            ASSERT_EQ(pixels(dst), pixels(ref)) << sx << " " << sy << " " << dx << " " << dy << " " << w << " " << h;
        }
        // Takes effect after the first run, which is the one on the best target. The generator is
        // not reseeded, so later targets see other rectangles.
        rectangles = 4000;
    });
    // Extremes: no overflow, and what is drawn still clips.
    const int32_t ext[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    for (int32_t a : ext)
        for (int32_t b : ext) {
            img_fill(dst, 0);
            img_blit_keyed(src, dst, a, 0, b, 0, INT32_MAX, 5);
            img_blit_keyed(src, dst, 0, a, 0, b, 5, INT32_MAX);
            img_blit_keyed(src, dst, 0, 0, a, b, INT32_MAX, INT32_MAX);
            img_blit_keyed(src, dst, a, b, 0, 0, INT32_MIN, INT32_MIN);
        }
    img_delete(&src);
    img_delete(&dst);
    img_delete(&ref);
}

// Within one image a pixel written may be read again further on, as the
// plain walk reads it.
TEST(ImgBlit, WithinOneImageKeepsThePlainOrder)
{
    std::mt19937 rng(8);
    IMG* image = make(31, 17);
    IMG* ref = make(31, 17);
    for (int n = 0; n < 5000; n++) {
        for (int i = 0; i < 31 * 17; i++) image->pixels[i] = ref->pixels[i] = rng() % 3 ? rng() & 0xFFFFFF : 0;
        // At most 8 + 22 = 30 columns and 4 + 12 = 16 rows are reached, so nothing is clipped and
        // only the overlap matters. With sy = dy, sx = 0 and dx = 1, a nonzero first pixel is
        // carried along the whole row, because each read sees the store before it. Loading several
        // pixels before storing would give another picture.
        const int32_t sx = int32_t(rng() % 9), sy = int32_t(rng() % 5), dx = int32_t(rng() % 9), dy = int32_t(rng() % 5);
        img_blit_keyed(image, image, sx, sy, dx, dy, 22, 12);
        reference_blit(ref, ref, sx, sy, dx, dy, 22, 12);
        ASSERT_EQ(pixels(image), pixels(ref)) << sx << " " << sy << " " << dx << " " << dy;
    }
    img_delete(&image);
    img_delete(&ref);
}

TEST(ImgBlit, NullImagesAndMissingPixelsDrawNothing)
{
    IMG* image = make(4, 4);
    // Lives on the stack with a null pixel pointer, so it is never passed to img_delete.
    IMG empty = {0, 0, 4, 4, nullptr};
    img_blit_keyed(nullptr, image, 0, 0, 0, 0, 4, 4);
    img_blit_keyed(image, nullptr, 0, 0, 0, 0, 4, 4);
    img_blit_keyed(&empty, image, 0, 0, 0, 0, 4, 4);
    img_blit_keyed(image, &empty, 0, 0, 0, 0, 4, 4);
    img_draw(nullptr, image);
    img_draw(image, nullptr);
    img_draw(&empty, image);
    img_hline(nullptr, 0, 0, 3, 1);
    img_hline(&empty, 0, 0, 3, 1);
    img_line(nullptr, 0, 0, 3, 3, 1);
    img_line(&empty, 0, 0, 3, 3, 1);
    img_ellipse(nullptr, 1, 1, 1, 1, 1);
    img_ellipse(&empty, 1, 1, 1, 1, 1);
    img_fill_ellipse(nullptr, 1, 1, 1, 1, 1);
    img_fill_ellipse(&empty, 1, 1, 1, 1, 1);
    EXPECT_TRUE(lit(image).empty());
    img_delete(&image);
}

TEST(ImgSpan, SwapsEndsAndClipsToTheRow)
{
    // first = -1 marks a case in which nothing may be lit; otherwise both first and last are
    // inclusive.
    struct Case { int32_t y, x0, x1; int first, last; };
    const Case cases[] = {
        {5, 300, -20, 0, 255}, {5, 10, 3, 3, 10}, {5, 7, 7, 7, 7}, {5, INT32_MIN, INT32_MAX, 0, 255},
        {-1, 0, 10, -1, -1}, {256, 0, 10, -1, -1}, {5, 256, 400, -1, -1}, {5, -9, -1, -1, -1},
    };
    IMG* image = make(256, 256);
    for (const Case& c : cases) {
        img_fill(image, 0);
        img_hline(image, c.y, c.x0, c.x1, 0xABCDEF);
        Points expect;
        if (c.first >= 0)
            for (int x = c.first; x <= c.last; x++) expect.push_back({x, c.y});
        EXPECT_EQ(lit(image), expect) << c.y << " " << c.x0 << " " << c.x1;
    }
    img_delete(&image);
}

TEST(ImgLine, WorkedWalks)
{
    struct Case { int32_t x0, y0, x1, y1; Points points; };
    // The first two cases join the same ends in opposite directions and differ: forwards the line
    // passes (4,2), backwards (4,1). Swapping the ends to simplify clipping would therefore change
    // the picture.
    const std::vector<Case> cases = {
        {0, 0, 5, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {3, 3, 3, 3, {{3, 3}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {1, 1, 2, 2, {{1, 1}, {2, 2}}},
    };
    IMG* image = make(8, 8);
    for (const Case& c : cases) {
        img_fill(image, 0);
        img_line(image, c.x0, c.y0, c.x1, c.y1, 0xFFFFFF);
        const std::set<std::pair<int, int>> expect(c.points.begin(), c.points.end());
        const Points got = lit(image);
        const std::set<std::pair<int, int>> got_set(got.begin(), got.end());
        EXPECT_EQ(got_set, expect) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    img_delete(&image);
}

TEST(ImgLine, ClippedWalkMatchesThePixelWalk)
{
    std::mt19937 rng(11);
    IMG* image = make(64, 48);
    IMG* ref = make(64, 48);
    for (int n = 0; n < 20000; n++) {
        // Every tenth line reaches about a million pixels out; the others alternate between about
        // 4096 and 128. The clipped walk thus has to enter the image with the same error value
        // that a full walk would have there.
        const int bits = n % 10 == 0 ? 20 : n % 2 ? 12 : 7;
        const int32_t x0 = coordinate(rng, bits), y0 = coordinate(rng, bits);
        int32_t x1 = coordinate(rng, bits), y1 = coordinate(rng, bits);
        if (n % 5 == 0) y1 = y0 + int32_t(rng() % 5) - 2;  // nearly flat
        if (n % 7 == 0) x1 = x0 + int32_t(rng() % 5) - 2;  // nearly steep
        img_fill(image, 0);
        img_fill(ref, 0);
        img_line(image, x0, y0, x1, y1, 0x80FF80);
        reference_line(ref, x0, y0, x1, y1, 0x80FF80);
        ASSERT_EQ(pixels(image), pixels(ref)) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
    img_delete(&image);
    img_delete(&ref);
}

TEST(ImgLine, ExtremeEndsClipWithoutOverflow)
{
    IMG* image = make(64, 48);
    // The diagonal through the origin, from one corner of the plane to the other.
    img_line(image, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1);
    Points diagonal;
    // The image is 48 rows high, so the diagonal leaves it at the bottom before it reaches the
    // right edge.
    for (int i = 0; i < 48; i++) diagonal.push_back({i, i});
    EXPECT_EQ(lit(image), diagonal);
    // Rows and columns through the image.
    img_fill(image, 0);
    img_line(image, INT32_MIN, 7, INT32_MAX, 7, 1);
    img_line(image, 9, INT32_MAX, 9, INT32_MIN, 1);
    // The row and the column cross at (9, 7), which is counted once.
    EXPECT_EQ(lit(image).size(), size_t(64 + 48 - 1));
    for (int32_t a : {INT32_MIN, -1, 0, INT32_MAX})
        for (int32_t b : {INT32_MIN, 0, 1, INT32_MAX}) {
            img_line(image, a, b, b, a, 1);
            img_line(image, a, a, b, b, 1);
            img_line(image, a, 0, b, 1, 1);
        }
    img_delete(&image);
}

TEST(ImgEllipse, WorkedShapes)
{
    IMG* image = make(16, 16);
    img_ellipse(image, 5, 5, 0, 0, 1);
    EXPECT_EQ(lit(image), (Points{{5, 5}}));

    img_fill(image, 0);
    img_ellipse(image, 5, 5, 3, 0, 1);
    // With one radius zero the ellipse collapses to a straight line of full length, here 2 to 8,
    // not just its two end points.
    EXPECT_EQ(lit(image), (Points{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}));

    img_fill(image, 0);
    // A negative radius counts by its magnitude, so this is the column from 3 to 7.
    img_ellipse(image, 5, 5, 0, -2, 1);
    EXPECT_EQ(lit(image), (Points{{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}));

    img_fill(image, 0);
    img_ellipse(image, 8, 8, 3, 3, 1);
    std::set<std::pair<int, int>> expect;
    // One quarter of the outline, mirrored four ways. The set removes the doubles that arise where
    // x or y is 0.
    for (auto [x, y] : Points{{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}})
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) expect.insert({8 + sx * x, 8 + sy * y});
    Points got = lit(image);
    const std::set<std::pair<int, int>> got_set(got.begin(), got.end());
    EXPECT_EQ(got_set, expect);

    // The filled form covers, row by row, the widest span of the outline.
    img_fill(image, 0);
    img_fill_ellipse(image, 8, 8, -3, 3, 1);
    got = lit(image);
    Points rows;
    // Each half width is the largest x the outline reaches in that row: row 5 has the points at x
    // = 0 and 1, so half is 1 and columns 7 to 9 are filled.
    for (auto [y, half] : std::vector<std::pair<int, int>>{{5, 1}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 2}, {11, 1}})
        for (int x = 8 - half; x <= 8 + half; x++) rows.push_back({x, y});
    EXPECT_EQ(got, rows);
    img_delete(&image);
}

TEST(ImgEllipse, RunWalkMatchesThePixelWalk)
{
    std::mt19937 rng(5);
    IMG* image = make(64, 48);
    IMG* ref = make(64, 48);
    for (int n = 0; n < 4000; n++) {
        // Radii of every size up to 2^16, and a few up to 2^21 (the pixel walk
        // takes rx + ry steps), centres from inside to far outside.
        const int max_bits = n % 40 ? 16 : 21;
        // A random power of two limits the radius, so small ones are as common as large ones;
        // about a quarter are negative.
        const int32_t rx = int32_t(rng() % ((1u << int(rng() % (max_bits + 1))) + 1)) * (rng() % 4 ? 1 : -1);
        const int32_t ry = int32_t(rng() % ((1u << int(rng() % (max_bits + 1))) + 1)) * (rng() % 4 ? 1 : -1);
        int32_t cx = coordinate(rng, 7), cy = coordinate(rng, 7);
        if (n % 2) {  // put the rim through the image
            // With random centres a large outline would seldom cross the small image. 20 - rx puts
            // one side of the rim at column 20, and 40 + rx puts one at column 40, whatever the
            // sign of rx.
            const int32_t cxs[] = {cx, 20 - rx, 40 + rx, cx};
            const int32_t cys[] = {cy, 20 - ry, 30 + ry, 10 + ry / 2};
            cx = cxs[rng() % 4];
            cy = cys[rng() % 4];
        }
        for (bool filled : {false, true}) {
            img_fill(image, 0);
            img_fill(ref, 0);
            if (filled) img_fill_ellipse(image, cx, cy, rx, ry, 0xFF00FF);
            else img_ellipse(image, cx, cy, rx, ry, 0xFF00FF);
            reference_ellipse(ref, cx, cy, rx, ry, 0xFF00FF, filled);
            ASSERT_EQ(pixels(image), pixels(ref))
                << (filled ? "filled " : "outline ") << cx << "," << cy << " radii " << rx << "," << ry;
        }
    }
    img_delete(&image);
    img_delete(&ref);
}

TEST(ImgEllipse, ExtremeRadiiAndCentresClipWithoutOverflow)
{
    IMG* image = make(64, 48);
    // The rim of a huge circle passes through its bottom point.
    img_ellipse(image, 30, 20 - INT32_MAX, INT32_MAX, INT32_MAX, 1);
    EXPECT_EQ(img_get_pixel(image, 30, 20), 1u);
    EXPECT_EQ(img_get_pixel(image, 30, 21), 0u);
    EXPECT_EQ(img_get_pixel(image, 30, 19), 0u);
    // A filled ellipse around the whole image fills it.
    img_fill(image, 0);
    // The magnitude of INT32_MIN is 2^31, which an int32_t cannot hold, so the radius has to be
    // widened before its sign is dropped.
    img_fill_ellipse(image, 30, 20, INT32_MIN, INT32_MIN, 1);
    EXPECT_EQ(lit(image).size(), size_t(64 * 48));
    const int32_t ext[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 40, INT32_MAX};
    for (int32_t c : ext)
        for (int32_t r : ext) {
            img_ellipse(image, c, 10, r, 7, 1);
            img_ellipse(image, 10, c, 7, r, 1);
            img_ellipse(image, c, c, r, r, 1);
            img_fill_ellipse(image, c, 10, r, 7, 1);
            img_fill_ellipse(image, 10, c, 7, r, 1);
            img_fill_ellipse(image, c, ~c, r, ~r, 1);  // ~v is -v - 1, defined for every v
        }
    img_delete(&image);
}

}  // namespace
