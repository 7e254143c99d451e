// Vector font text: glyph placement, the cursor, codes without a glyph,
// colours and hexadecimal digits, on a small glyph set built in code.
#include "img/img.h"
#include "lfont/lfont.h"
#include "obj2d/obj2d.h"
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Draws text through a font whose glyphs are mostly single pixels coloured with their own
// character code, so reading a pixel back tells which character landed there. The fixture gives
// each test a fresh 256 by 64 image, a glyph list and a font pointing at both. A test then sets
// cursor, scale, angle or code on the font, draws, and checks pixels and the cursor. The font only
// borrows the list and the image: some tests set its pointers to null, and the fixture's own
// pointers still serve for the clean-up.
constexpr int32_t glyph_count = 80;
constexpr int32_t empty_entry = 3;  // a null entry, as a stray "}" leaves
constexpr int32_t no_segments = 2;  // an object without segments, like the space
constexpr int32_t bar = 1;          // a segment from (0, 0) to (3, 0)

// Every other code is one pixel at the glyph's origin in the colour `code`.
class LfontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = img_new();
        img_resize(image, 256, 64);
        glyphs = list_new();
        for (int32_t code = 0; code < glyph_count; code++) {
            // A glyph's index in the list is its code, so the null has to be pushed; skipping it
            // would move every later glyph down by one.
            if (code == empty_entry) { list_push(glyphs, nullptr); continue; }
            OBJ2D* glyph = obj2d_new();
            if (code != no_segments) {
                SEG2D* s = seg2d_new();
                *s->a = VEC2D{0, 0, uint32_t(code)};
                *s->b = VEC2D{code == bar ? 3 : 0, 0, uint32_t(code)};
                obj2d_add_segment(glyph, s);
            }
            list_push(glyphs, glyph);
        }
        font = lfont_new();
        font->glyphs = glyphs;
        font->target = image;
    }
    void TearDown() override
    {
        // The loop below still reads the glyph list after the font is gone, which works because
        // deleting a font leaves its glyphs and target alone.
        lfont_delete(&font);
        for (int32_t k = 0; k < glyphs->count; k++) {
            OBJ2D* glyph = static_cast<OBJ2D*>(glyphs->items[k]);
            if (glyph) obj2d_delete(&glyph);
        }
        list_delete(&glyphs);
        img_delete(&image);
    }
    OBJ2D* glyph(int32_t code) { return static_cast<OBJ2D*>(list_get(glyphs, code)); }
    // Counts pixels that are not 0, so a glyph drawn in colour 0, such as code 0 here, would go
    // unnoticed.
    int32_t lit(void)
    {
        int32_t n = 0;
        for (int32_t k = 0; k < image->width * image->height; k++) n += image->pixels[k] != 0;
        return n;
    }
    void place(int32_t x, int32_t y)
    {
        font->cursor->x = x;
        font->cursor->y = y;
    }
    IMG* image = nullptr;
    LIST* glyphs = nullptr;
    LFONT* font = nullptr;
};

TEST_F(LfontTest, NewFontValues)
{
    LFONT* f = lfont_new();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cursor->x, 0);
    EXPECT_EQ(f->cursor->y, 0);
    EXPECT_EQ(f->advance->x, 16);
    EXPECT_EQ(f->advance->y, 16);
    EXPECT_EQ(f->scale->x, 1);
    EXPECT_EQ(f->scale->y, 1);
    EXPECT_EQ(f->code, 0);
    EXPECT_EQ(f->angle, 0);
    EXPECT_EQ(f->glyphs, nullptr);
    EXPECT_EQ(f->target, nullptr);
    lfont_delete(&f);
    EXPECT_EQ(f, nullptr);
}

// The step is advance times scale in x, 16 * 1, so the cursor goes from 10 to 26; the y scale and
// the angle play no part in it. The glyph's one pixel sits at its origin, which neither scaling
// nor turning moves, so it lands exactly on the cursor.
TEST_F(LfontTest, DrawsTheGlyphAtTheCursorAndMovesRight)
{
    place(10, 20);
    font->code = 'A';
    font->angle = 5;
    font->scale->y = 2;
    lfont_draw_char(font);
    EXPECT_EQ(img_get_pixel(image, 10, 20), uint32_t('A'));
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(font->cursor->x, 26);
    EXPECT_EQ(font->cursor->y, 20);
    // The glyph keeps the placement it was drawn with.
    EXPECT_EQ(glyph('A')->position->x, 10);
    EXPECT_EQ(glyph('A')->position->y, 20);
    EXPECT_EQ(glyph('A')->scale->y, 2);
    EXPECT_EQ(glyph('A')->angle, 5);
}

TEST_F(LfontTest, CodesWithoutAGlyphDrawNothingAndKeepTheCursor)
{
    const int32_t codes[] = {-1, INT32_MIN, glyph_count, 1000, empty_entry};
    place(40, 8);
    // Seeding twice reads the first number of the sequence and then rewinds to it. If a refused
    // code took a random number, the check after the loop would see a later one.
    rand_seed(5);
    int first = rand_next();
    rand_seed(5);
    for (int32_t code : codes) {
        font->code = code;
        lfont_draw_char(font);
        lfont_draw_char_random_color(font);
        EXPECT_EQ(font->cursor->x, 40) << code;
    }
    EXPECT_EQ(rand_next(), first);  // no random number was drawn
    EXPECT_EQ(lit(), 0);

    font->code = no_segments;  // nothing to draw, but the cursor moves
    lfont_draw_char(font);
    EXPECT_EQ(font->cursor->x, 56);

    font->glyphs = nullptr;
    font->code = 'A';
    lfont_draw_char(font);
    EXPECT_EQ(font->cursor->x, 56);
    EXPECT_EQ(lit(), 0);
}

TEST_F(LfontTest, ScaleMirrorsAndSetsTheStep)
{
    font->advance->x = 8;
    font->scale->x = 2;
    font->scale->y = 2;
    font->code = 'A';
    lfont_draw_char(font);
    EXPECT_EQ(font->cursor->x, 16);

    // The bar runs from 0 to 3, so a scale of -1 lays it over x 47 to 50. The step is mirrored
    // too: 8 * -1 takes the cursor from 50 to 42.
    place(50, 5);
    font->scale->x = -1;
    font->scale->y = 1;
    font->code = bar;
    lfont_draw_char(font);
    for (int32_t x = 47; x <= 50; x++) EXPECT_EQ(img_get_pixel(image, x, 5), uint32_t(bar)) << x;
    EXPECT_EQ(img_get_pixel(image, 51, 5), 0u);
    EXPECT_EQ(font->cursor->x, 42);

    // The code is still the bar and the y scale still 1 from the step before. 256 is a quarter
    // turn, so the bar now runs down the rows from the cursor.
    place(100, 10);
    font->scale->x = 1;
    font->angle = 256;  // (3, 0) turns to (0, 2)
    lfont_draw_char(font);
    for (int32_t y = 10; y <= 12; y++) EXPECT_EQ(img_get_pixel(image, 100, y), uint32_t(bar)) << y;
}

TEST_F(LfontTest, WithoutTargetTheCursorStillAdvances)
{
    font->target = nullptr;
    for (int32_t code : {int32_t('A'), int32_t(bar), int32_t(no_segments)}) {
        font->code = code;
        lfont_draw_char(font);
    }
    EXPECT_EQ(font->cursor->x, 48);
}

TEST_F(LfontTest, ColoursStayInTheGlyphs)
{
    // The colour is written into the points of the glyphs, not kept in the font, so it lasts until
    // a glyph is recoloured. Entries without points are skipped in the check.
    lfont_set_color(font, 0xff0000);
    for (int32_t code = 0; code < glyph_count; code++) {
        if (code == empty_entry || code == no_segments) continue;
        const VEC2D* a = static_cast<const SEG2D*>(glyph(code)->segments->items[0])->a;
        ASSERT_EQ(a->color, 0xff0000u) << code;
    }

    // The wanted colour is worked out from the same draw the font will take: the mask keeps seven
    // bits per channel and the OR sets the top one, so each channel lies between 0x80 and 0xff.
    rand_seed(11);
    uint32_t want = (uint32_t(rand_next()) & 0x7f7f7f) | 0x808080;
    rand_seed(11);
    font->code = 'B';
    lfont_draw_char_random_color(font);
    EXPECT_EQ(img_get_pixel(image, 0, 0), want);
    EXPECT_EQ(font->cursor->x, 16);

    font->code = 'B';
    lfont_draw_char(font);  // keeps its random colour
    font->code = 'C';
    lfont_draw_char(font);
    EXPECT_EQ(img_get_pixel(image, 16, 0), want);
    EXPECT_EQ(img_get_pixel(image, 32, 0), 0xff0000u);

    // The cursor soon leaves the 256 pixel wide image, so the colour is read from the glyph's
    // segment instead of from a pixel.
    for (int n = 0; n < 200; n++) {
        font->code = 'D';
        lfont_draw_char_random_color(font);
        uint32_t c = static_cast<const SEG2D*>(glyph('D')->segments->items[0])->a->color;
        EXPECT_EQ(c & 0x808080u, 0x808080u);
        EXPECT_EQ(c & 0xff000000u, 0u);
    }
}

TEST_F(LfontTest, HexadecimalDigits)
{
    struct Case {
        int width;
        uint32_t value;
        const char* digits;
    };
    const Case cases[] = {
        {32, 299, "0000012B"}, {32, 0xffffffffu, "FFFFFFFF"}, {32, 0x89abcdef, "89ABCDEF"},
        {16, 0xa5c3, "A5C3"},  {8, 0x0f, "0F"},               {8, 50, "32"},
    };
    // Digits are read back from pixel colours 16 apart, since each glyph's colour is its code; '0'
    // to '9' and 'A' to 'F' all lie below the 80 glyphs. For 299 the eight digits are 0000012B,
    // the cursor ends at 8 * 16 = 128, and the font's code stays at the last digit, 'B'.
    for (const Case& c : cases) {
        img_fill(image, 0);
        place(0, 0);
        if (c.width == 32) lfont_draw_hex32(font, c.value);
        if (c.width == 16) lfont_draw_hex16(font, uint16_t(c.value));
        if (c.width == 8) lfont_draw_hex8(font, uint8_t(c.value));
        std::string drawn;
        for (int32_t k = 0; k < c.width / 4; k++) drawn += char(img_get_pixel(image, 16 * k, 0));
        EXPECT_EQ(drawn, c.digits);
        EXPECT_EQ(font->cursor->x, 4 * c.width);
        EXPECT_EQ(font->code, int32_t(c.digits[c.width / 4 - 1]));
    }
}

TEST(Lfont, MissingRecordsAreSilent)
{
    LFONT* none = nullptr;
    LFONT* bare = lfont_new();
    testing::internal::CaptureStdout();
    lfont_draw_char(nullptr);
    lfont_draw_char_random_color(nullptr);
    lfont_set_color(nullptr, 1);
    lfont_set_color(bare, 1);
    lfont_draw_hex8(nullptr, 1);
    lfont_draw_hex16(nullptr, 1);
    lfont_draw_hex32(nullptr, 1);
    lfont_draw_hex32(bare, 1);
    lfont_delete(nullptr);
    lfont_delete(&none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bare->cursor->x, 0);
    lfont_delete(&bare);
}

}  // namespace
