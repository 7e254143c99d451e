// Frame finishing and overlays: where the letters stand and what colour they
// take at chosen frame counts, the scattered word's random draws, the rate
// display's digits, and what finishing shows and leaves in the frame.
#include "demo.h"
#include "demo_started.h"

#include "base/base.h"
#include "fps/fps.h"
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "lfont/lfont.h"
#include "list/list.h"
#include "obj2d/obj2d.h"
#include "platform/headless/headless.h"
#include "rand/rand.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

// Replaced by keep_shown at each show, so after demo_finish_frame it holds what that call
// presented, before any fade or clear of demo::frame.
std::vector<uint32_t> shown;  // the last frame that went to the window

void keep_shown(const IMG* image, int64_t, void*) { shown.assign(image->pixels, image->pixels + image->width * image->height); }

// Starts inside out, so the first point or pixel run through min and max sets all four edges. A
// box that took none keeps INT_MAX and INT_MIN. The edges are inclusive.
struct Box {
    int32_t x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool operator==(const Box&) const = default;
};

// Lets a failed EXPECT_EQ on two boxes print their corners instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The extent of a wire-font glyph's points, placed at (x, y).
Box glyph_box(int32_t code, int32_t x, int32_t y)
{
    Box box;
    auto* glyph = static_cast<OBJ2D*>(list_get(demo::wire_font->glyphs, code));
    // A code without a glyph skips the loop and yields the empty box. The points are used
    // unscaled, so the result fits letters drawn at scale 1.
    for (int32_t k = 0; glyph && k < glyph->points->count; k++) {
        auto* p = static_cast<VEC2D*>(list_get(glyph->points, k));
        box = {std::min(box.x0, x + p->x), std::min(box.y0, y + p->y), std::max(box.x1, x + p->x), std::max(box.y1, y + p->y)};
    }
    return box;
}

// The extent of the frame's pixels of one colour.
Box color_box(uint32_t color)
{
    Box box;
    for (int32_t y = 0; y < demo::frame->height; y++)
        for (int32_t x = 0; x < demo::frame->width; x++)
            if (demo::frame->pixels[y * demo::frame->width + x] == color)
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    return box;
}

// The cast matches the unsigned type of the frame's pixels, so a table colour compares directly
// with what was drawn.
uint32_t table(int32_t n) { return uint32_t(sample_get(demo::color_table, n)); }

// The tests share the demo's global state. SetUp puts back the overlay switches, the fade and a
// black frame before each test, but not the clock or the font's scale, so a test that changes
// those resets them itself.
class Finish : public ::testing::Test {
protected:
    static void SetUpTestSuite() { headless_set_frame_sink(keep_shown, nullptr); }
    void SetUp() override
    {
        demo::fade_on = 1;
        demo::fade_color = 0x010101;
        demo::glare_on = demo::blur_on = demo::white_on = demo::rate_on = 0;
        img_fill(demo::frame, 0);
    }
};

TEST_F(Finish, OverlayLettersStandAndColourByTheFrameClock)
{
    const struct {
        const char* name;
        void (*overlay)(void);
        int32_t c;
        int32_t x[4], y[4];
        // Indices into the colour table: each letter runs 64 ahead of the one to its right,
        // wrapping at 1536. At c = 1420 the first is 1420 + 192 - 1536 = 76, the second 12, the
        // third 1484 and the last 1420.
        int32_t color[4];
    } cases[] = {
        {"bounce", demo::demo_letters_bounce, 0, {176, 192, 208, 224}, {223, 228, 234, 240}, {192, 128, 64, 0}},
        {"bounce", demo::demo_letters_bounce, 1420, {176, 192, 208, 224}, {213, 216, 221, 226}, {76, 12, 1484, 1420}},
        {"float", demo::demo_letters_float, 0, {24, 42, 61, 78}, {0, 3, 13, 15}, {192, 128, 64, 0}},
        {"float", demo::demo_letters_float, 1420, {29, 46, 63, 79}, {14, 14, 6, 0}, {76, 12, 1484, 1420}},
    };
    const int32_t word[4] = {'V', 'O', 'R', 'N'};
    for (const auto& c : cases) {
        img_fill(demo::frame, 0);
        demo::clock->frames = c.c;
        c.overlay();
        // Each letter is found by its colour alone, which works because the four indices differ
        // and the frame was blackened for this case.
        for (int32_t k = 0; k < 4; k++)
            EXPECT_EQ(color_box(table(c.color[k])), glyph_box(word[k], c.x[k], c.y[k]))
                << c.name << " at c = " << c.c << ", letter " << k;
    }
    // SetUp leaves the clock alone, so the count must not carry over into the next test.
    demo::clock->frames = 0;
}

TEST_F(Finish, ScatteredWordTakesFiveRandomNumbersAndFitsTheScreen)
{
    // From seed 1 (the sequence opens 1804289383, 846930886, 1681692777,
    // 1714636915, 1957747793): the chance, then scales 3 and 2, the top at
    // 115 and the left edge at 53, so the four letters end at 53 + 4 x 48.
    rand_seed(1);
    demo::demo_letters_scatter();
    EXPECT_EQ(demo::wire_font->scale->x, 3);
    EXPECT_EQ(demo::wire_font->scale->y, 2);
    // The values agree with remainders that let the word touch either edge: 1714636915 % (256 - 32
    // + 1) = 115 for the top, and 1957747793 % (256 - 192 + 1) = 53 for the left.
    EXPECT_EQ(demo::wire_font->cursor->y, 115);
    EXPECT_EQ(demo::wire_font->cursor->x, 245);

    // Over many seeds: five numbers taken, every pair of scales 1 to 4, the
    // word wholly on the screen and touching each of its edges somewhere.
    std::set<std::pair<int32_t, int32_t>> scales;
    bool at_left = false, at_right = false, at_top = false, at_bottom = false;
    for (unsigned seed = 1; seed <= 3000; seed++) {
        rand_seed(seed);
        // Skips five numbers to learn the sixth, then seeds again. If the overlay takes exactly
        // five, the next number drawn after it is that sixth one.
        for (int n = 0; n < 5; n++) rand_next();
        const int32_t sixth = rand_next();
        rand_seed(seed);
        demo::demo_letters_scatter();
        ASSERT_EQ(rand_next(), sixth) << seed;
        const int32_t sx = demo::wire_font->scale->x, sy = demo::wire_font->scale->y;
        // The cursor ends just past the fourth letter, so the left edge is worked back from it:
        // for seed 1, 245 - 4 x 16 x 3 = 53.
        const int32_t right = demo::wire_font->cursor->x, left = right - 4 * 16 * sx;
        const int32_t top = demo::wire_font->cursor->y, bottom = top + 16 * sy;
        scales.insert({sx, sy});
        ASSERT_TRUE(sx >= 1 && sx <= 4 && sy >= 1 && sy <= 4) << seed;
        ASSERT_TRUE(left >= 0 && right <= 256 && top >= 0 && bottom <= 256) << seed;
        // At a horizontal scale of 4 the word is 256 wide and touches left and right at once. The
        // tallest word is only 64 high, so top and bottom need different seeds.
        at_left |= left == 0, at_right |= right == 256, at_top |= top == 0, at_bottom |= bottom == 256;
    }
    EXPECT_EQ(scales.size(), 16u);
    EXPECT_TRUE(at_left && at_right && at_top && at_bottom) << at_left << at_right << at_top << at_bottom;
    // The font is shared, and later digits or glyph boxes are compared at scale 1.
    demo::wire_font->scale->x = demo::wire_font->scale->y = 1;
}

// 50 is 0x32 and 299 is 0x12B, the latter padded with zeros to eight digits.
TEST_F(Finish, RateDisplayShowsTheRateAndTheFrameCountInHex)
{
    demo::clock->achieved = 50;
    demo::clock->frames = 299;
    demo::demo_draw_rate();
    EXPECT_TRUE(std::all_of(demo::frame->pixels, demo::frame->pixels + 65536, [](uint32_t p) { return p == 0; }))
        << "drawn while switched off";

    demo::rate_on = 1;
    demo::demo_draw_rate();
    // Copied out because the same frame is cleared and reused for the reference digits.
    std::vector<uint32_t> drawn(demo::frame->pixels, demo::frame->pixels + 65536);

    // The same digits written one by one: "32" on top, "0000012B" below.
    img_fill(demo::frame, 0);
    const struct { const char* text; int32_t y; } lines[] = {{"32", 0}, {"0000012B", 16}};
    for (const auto& line : lines) {
        demo::wire_font->cursor->x = 0;
        demo::wire_font->cursor->y = line.y;
        // The cursor is set once a line; lfont_draw_char moves it on, so the digits follow each
        // other.
        for (const char* t = line.text; *t; t++) {
            demo::wire_font->code = *t;
            lfont_draw_char(demo::wire_font);
        }
    }
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), demo::frame->pixels));
    // Without this, two blank frames would pass the comparison above.
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](uint32_t p) { return p != 0; }));
    demo::clock->frames = 0;
}

// The frame is shown first and faded afterwards, so frame 0 still shows 255. Each fade takes 16
// from every channel: frame 15 shows 15, frame 16 would be -1 and stops at 0, and frame 17 checks
// that it stays there.
TEST_F(Finish, FadeCarriesAWhitePixelOutInSixteenFrames)
{
    demo::fade_color = 0x101010;
    img_put_pixel(demo::frame, 10, 20, 0xFFFFFF);
    for (int32_t n = 0; n <= 17; n++) {
        demo::demo_frame_start();
        demo::demo_finish_frame();
        const uint32_t level = uint32_t(std::max(255 - 16 * n, 0));
        ASSERT_EQ(shown[20 * 256 + 10], level * 0x010101) << "frame " << n;
    }
}

// The reference image goes through the same effects in the same order, glare before blur. The
// frame itself must stay as drawn, or the effects would pile up from frame to frame.
TEST_F(Finish, GlareAndBlurChangeOnlyWhatIsShown)
{
    const struct { uint8_t glare, blur; } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    IMG* expected = img_new();
    IMG* scratch = img_new();
    img_resize(expected, 256, 256);
    img_resize(scratch, 256, 256);
    for (const auto& c : cases) {
        img_fill(demo::frame, 0);
        img_fill_rect(demo::frame, 40, 50, 30, 20, 0xFFFFFF);
        img_line(demo::frame, 0, 200, 255, 100, 0x40C020);
        std::vector<uint32_t> drawn(demo::frame->pixels, demo::frame->pixels + 65536);

        img_copy(demo::frame, expected);
        // The effect reads one image and writes another, so its result is copied back for the blur
        // to work on.
        if (c.glare) { imgfx_glare(expected, scratch, 3); img_copy(scratch, expected); }
        if (c.blur) { imgfx_blur(expected, scratch, 2, 2, 2); img_copy(scratch, expected); }

        demo::glare_on = c.glare;
        demo::blur_on = c.blur;
        demo::fade_color = 0;  // leaves the frame as it was
        demo::demo_frame_start();
        demo::demo_finish_frame();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected->pixels)) << int(c.glare) << int(c.blur);
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), demo::frame->pixels)) << int(c.glare) << int(c.blur);
        // Shown and drawn must differ exactly when an effect is on, so an effect that did nothing
        // would fail here.
        EXPECT_EQ(c.glare || c.blur, !std::equal(drawn.begin(), drawn.end(), shown.begin()));
    }
    img_delete(&expected);
    img_delete(&scratch);
}

TEST_F(Finish, WithoutFadeEveryFrameStartsFromWhiteOrBlack)
{
    demo::fade_on = 0;
    // White comes first, over the black frame from SetUp, and black second, over the white that
    // pass left, so each pass has to change the whole ground.
    for (uint8_t white : {uint8_t(1), uint8_t(0)}) {
        demo::white_on = white;
        img_fill_rect(demo::frame, 10, 10, 50, 50, 0x123456);
        demo::demo_frame_start();
        demo::demo_finish_frame();
        // Pixel (20, 20) lies inside the rectangle, which shows that the frame was presented
        // before it was cleared.
        EXPECT_EQ(shown[20 * 256 + 20], 0x123456u);
        const uint32_t ground = white ? 0xFFFFFF : 0;
        EXPECT_TRUE(std::all_of(demo::frame->pixels, demo::frame->pixels + 65536, [&](uint32_t p) { return p == ground; }))
            << int(white);
    }
}

}  // namespace
