// Start-up picture and assets: the ring schemes, the picture the first seed
// picks with the white word in the middle, the colour table, the re-centred
// small font and the shapes of the built-in pictures.
#include "demo.h"

#include "assets/assets.h"
#include "base/base.h"
#include "font/font.h"
#include "img/img.h"
#include "lfont/lfont.h"
#include "list/list.h"
#include "obj2d/obj2d.h"
#include "platform/headless/headless.h"
#include "rand/rand.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> shown_startup;  // frame 0 as it went to the window

// The index is used as it comes, not counted from a first frame, so frame 0 must be shown while
// demo_startup runs with this sink set. The pixels are copied for the tests to read later.
void keep_frame_zero(const IMG* image, int64_t index, void*)
{
    if (index == 0) shown_startup.assign(image->pixels, image->pixels + image->width * image->height);
}

class Startup : public ::testing::Test {
protected:
    // The demo starts once for the suite, keeping frame 0 as it is shown.
    static void SetUpTestSuite()
    {
        headless_set_frame_sink(keep_frame_zero, nullptr);
        demo::demo_startup();
        headless_set_frame_sink(nullptr, nullptr);
    }
    static void TearDownTestSuite() { demo::demo_shutdown(); }
};

// Pixels lie row by row. The mask drops the top byte, so only the 24 colour bits are compared.
// Nothing checks x and y, which must lie on the screen.
uint32_t shown_at(int32_t x, int32_t y) { return shown_startup[size_t(y) * screen_width + x] & 0xFFFFFF; }

TEST_F(Startup, RingColoursFollowTheirSchemes)
{
    const int32_t rings[4] = {0, 1, 16, 63};
    // Each scheme fits a whole-number multiple of one step, cut to 24 bits, so overflow carries
    // into the next colour. Scheme 2 at ring 63 is 63 * 0x010408 = 0x3FFDF8, with green at FD, not
    // FC, from blue's carry. Schemes 0 and 1 count down from white: 0xFFFFFF - 16 * 0x080402 =
    // 0x7FBFDF.
    const uint32_t expected[4][4] = {
        {0xFFFFFF, 0xF7FBFD, 0x7FBFDF, 0x070381},
        {0xFFFFFF, 0xFBFDFE, 0xBFDFEF, 0x0381C0},
        {0x000000, 0x010408, 0x104080, 0x3FFDF8},
        {0x000000, 0x080401, 0x804010, 0xF8FC3F},
    };
    for (int32_t s = 0; s < 4; s++)
        for (int32_t r = 0; r < 4; r++)
            EXPECT_EQ(demo::demo_ring_color(s, rings[r]) & 0xFFFFFF, expected[s][r]) << "scheme " << s << " ring " << rings[r];
}

TEST_F(Startup, PictureShowsTheSeedsRingsAndTheWhiteWord)
{
    ASSERT_EQ(shown_startup.size(), size_t(screen_width) * screen_height);
    // Replays the seed's first draw to learn which scheme the shown picture should have.
    rand_seed(45429);
    const int32_t scheme = rand_next() % 4;
    // Ring i is a square outline i pixels in from the edge. It is probed from the left, from the
    // bottom right corner along the diagonal, and from the top, all outside the word.
    for (int32_t i = 0; i < 64; i++) {
        const uint32_t ring = demo::demo_ring_color(scheme, i) & 0xFFFFFF;
        EXPECT_EQ(shown_at(i, 128), ring) << "ring " << i;
        EXPECT_EQ(shown_at(255 - i, 255 - i), ring) << "ring " << i;
        EXPECT_EQ(shown_at(128, i), ring) << "ring " << i;
    }
    // Everything deeper than ring 63 keeps that ring's colour: (100, 70) lies 70 pixels in, and
    // (192, 192) is on ring 63 itself, since 255 - 192 = 63.
    const uint32_t middle = demo::demo_ring_color(scheme, 63) & 0xFFFFFF;
    EXPECT_EQ(shown_at(100, 70), middle);
    EXPECT_EQ(shown_at(192, 192), middle);

    // Black letter pixels of the logo stand white; its white ground lets the
    // middle colour through.
    IMG* logo = img_from_pnm(asset_logo);
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->width, 128);
    ASSERT_EQ(logo->height, 64);
    int32_t white = 0;
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 128; x++) {
            const bool letter = img_get_pixel(logo, x, y) == 0;
            // The 128 by 64 logo is centred, at (256 - 128) / 2 = 64 across and (256 - 64) / 2 =
            // 96 down.
            const uint32_t pixel = shown_at(64 + x, 96 + y);
            white += letter;
            EXPECT_EQ(pixel, letter ? 0xFFFFFFu : middle) << x << "," << y;
            // Leaves only the inner loop. Once something has failed, each later row still checks
            // its first pixel, which limits the output to about one report a row.
            if (HasFailure()) break;
        }
    // More than 819 of the 8192 pixels must be letter, so an empty logo cannot pass.
    EXPECT_GT(white, 128 * 64 / 10);
    img_delete(&logo);
}

TEST_F(Startup, ColorTableRunsRepeatTheirEnds)
{
    ASSERT_NE(demo::color_table, nullptr);
    ASSERT_EQ(demo::color_table->length, 1536);
    // Six runs of 256 entries, each moving one colour channel by 1 an entry. A run ends on the
    // colour the next one starts with, so 255 and 256 are equal. Entry 1408 is 128 into the last
    // run, where red has fallen to 255 - 128 = 0x7F.
    const struct { int32_t index; int32_t value; } cases[] = {
        {0, 0x00FF00},    {128, 0x00FF80},  {255, 0x00FFFF},  {256, 0x00FFFF},  {511, 0x0000FF},
        {512, 0x0000FF},  {640, 0x8000FF},  {767, 0xFF00FF},  {768, 0xFF00FF},  {1023, 0xFF0000},
        {1024, 0xFF0000}, {1279, 0xFFFF00}, {1280, 0xFFFF00}, {1408, 0x7FFF00}, {1535, 0x00FF00},
    };
    for (const auto& c : cases) EXPECT_EQ(sample_get(demo::color_table, c.index), c.value) << c.index;
}

TEST_F(Startup, SmallFontGlyphsAreCentredOnTheirOrigin)
{
    // Parsing the asset again gives the glyphs as they were before start-up moved them, to compare
    // point by point.
    LIST* plain = obj2d_parse(reinterpret_cast<const char*>(asset_small_font));
    ASSERT_NE(plain, nullptr);
    LIST* centred = demo::small_font->glyphs;
    ASSERT_EQ(centred->count, plain->count);
    int32_t points = 0;
    for (int32_t n = 0; n < plain->count; n++) {
        auto* a = static_cast<OBJ2D*>(list_get(plain, n));
        auto* b = static_cast<OBJ2D*>(list_get(centred, n));
        // A missing glyph must be missing in both lists; only then may the pair be skipped.
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a) continue;
        ASSERT_EQ(a->points->count, b->points->count);
        for (int32_t k = 0; k < a->points->count; k++, points++) {
            auto* p = static_cast<VEC2D*>(list_get(a->points, k));
            auto* q = static_cast<VEC2D*>(list_get(b->points, k));
            // The shift of 4 is half the font's advance of 8, so a point at (4, 4) lands on the
            // origin.
            EXPECT_EQ(q->x, p->x - 4);
            EXPECT_EQ(q->y, p->y - 4);
        }
        // Only the freshly parsed glyph is deleted; its partner still belongs to the demo's font.
        obj2d_delete(&a);
    }
    EXPECT_GT(points, 0);
    list_delete(&plain);
}

TEST_F(Startup, FontsAndPicturesHaveTheirShapes)
{
    const struct { LFONT* font; int32_t advance; int32_t glyphs; } fonts[] = {
        {demo::small_font, 8, 256}, {demo::wire_font, 16, 256}, {demo::shape_font, 16, 87}};
    for (const auto& f : fonts) {
        ASSERT_NE(f.font, nullptr);
        EXPECT_EQ(f.font->advance->x, f.advance);
        EXPECT_EQ(f.font->advance->y, f.advance);
        ASSERT_NE(f.font->glyphs, nullptr);
        EXPECT_EQ(f.font->glyphs->count, f.glyphs);
        // The fonts must draw into the very image the demo uses as its frame, so the pointers are
        // compared, not the contents.
        EXPECT_EQ(f.font->target, demo::frame);
        EXPECT_EQ(f.font->scale->x, 1);
        EXPECT_EQ(f.font->angle, 0);
    }
    ASSERT_NE(demo::text_font, nullptr);
    EXPECT_EQ(demo::text_font->cell_width, 16);
    EXPECT_EQ(demo::text_font->cell_height, 16);
    EXPECT_EQ(demo::text_font->target, demo::frame);

    // Building this table reads text_font->sheet, so it has to stay below the null check on
    // text_font. At 16 by 16 a cell, the 256 by 256 sheet has room for 256 cells.
    const struct { IMG* image; int32_t width; int32_t height; } pictures[] = {
        {demo::work1, 256, 256}, {demo::work2, 256, 256}, {demo::text_font->sheet, 256, 256},
        {demo::fill_tiles, 8, 128}, {demo::letter_pictures[0], 128, 192}, {demo::letter_pictures[1], 128, 192},
        {demo::letter_pictures[2], 128, 192}, {demo::letter_pictures[3], 128, 192},
    };
    for (const auto& p : pictures) {
        ASSERT_NE(p.image, nullptr);
        EXPECT_EQ(p.image->width, p.width);
        EXPECT_EQ(p.image->height, p.height);
    }
    // Four different letters.
    for (int32_t k = 1; k < 4; k++)
        EXPECT_NE(0, std::memcmp(demo::letter_pictures[0]->pixels, demo::letter_pictures[k]->pixels, 128 * 192 * 4));
}

}  // namespace
