// Bitmap font text: the cell layout in the sheet, the cursor, the stop at a
// newline and the ten-digit numbers.
#include "font/font.h"

#include "img/img.h"

#include "support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A sheet whose cells are filled with their own code + 1 (never black), so a
// drawn cell tells which glyph it came from.
IMG* numbered_sheet(int32_t width, int32_t height, int32_t cell_w, int32_t cell_h)
{
    IMG* sheet = image_of(width, height);
    // The value is the cell's row times the cells per row, plus its column, plus 1. With 16-pixel
    // cells on a 256-wide sheet, pixel (20, 70) lies in row 4, column 1, which is code 65, stored
    // as 66.
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            sheet->pixels[y * width + x] = uint32_t((y / cell_h) * (width / cell_w) + x / cell_w + 1);
    return sheet;
}

// Owns a font with its sheet and target for the length of a test. The font only borrows the two
// images, so a test may point font->sheet or font->target elsewhere and the destructor still
// deletes the right ones through the members here.
struct Writer {
    IMG* sheet;
    IMG* target;
    FONT* font;
    Writer(int32_t sheet_w, int32_t sheet_h, int32_t cell_w, int32_t cell_h, int32_t target_w = 256)
        : sheet(numbered_sheet(sheet_w, sheet_h, cell_w, cell_h)), target(image_of(target_w, 32)), font(font_new())
    {
        font->cell_width = cell_w;
        font->cell_height = cell_h;
        font->sheet = sheet;
        font->target = target;
    }
    ~Writer()
    {
        font_delete(&font);
        img_delete(&sheet);
        img_delete(&target);
    }
    // Codes of the glyphs now standing in the target's cells of row 0, left to right.
    std::vector<int32_t> codes(int32_t cells)
    {
        std::vector<int32_t> out;
        // Takes the top-left pixel of each cell and undoes the + 1 of the sheet. A cell nothing
        // was drawn in is black, so it comes out as -1.
        for (int32_t i = 0; i < cells; i++) out.push_back(int32_t(img_get_pixel(target, i * font->cell_width, 0)) - 1);
        return out;
    }
};

TEST(Font, NewWriterHasSixPixelCellsAndNothingToDrawWith)
{
    FONT* font = font_new();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->cell_width, 6);
    EXPECT_EQ(font->cell_height, 6);
    EXPECT_EQ(font->x, 0);
    EXPECT_EQ(font->y, 0);
    EXPECT_EQ(font->code, 0);
    EXPECT_EQ(font->sheet, nullptr);
    EXPECT_EQ(font->target, nullptr);
    font_put_char(font);  // no sheet: refused, the cursor stays
    EXPECT_EQ(font->x, 0);
    font_delete(&font);
    EXPECT_EQ(font, nullptr);
    // The pointer is null by now; a second delete must be harmless.
    font_delete(&font);
}

TEST(Font, GlyphCellsLieInReadingOrderOnTheSheet)
{
    // The corner follows from the cells that fit across the sheet. At 256 wide there are 16, so
    // code 65 is row 4, column 1, at (16, 64); at 64 wide there are 4, so code 9 is row 2, column
    // 1, at (16, 32).
    struct Case {
        int32_t sheet_w, sheet_h, code, expect_x, expect_y;  // cell corner in the sheet
    };
    const Case cases[] = {
        {256, 256, 65, 16, 64},  // "A" on the demo's sheet
        {256, 256, 0, 0, 0},
        {256, 256, 255, 240, 240},
        {16, 4096, 7, 0, 112},   // one glyph per band
        {64, 1024, 9, 16, 32},
    };
    for (const Case& c : cases) {
        IMG* sheet = image_of(c.sheet_w, c.sheet_h);
        IMG* target = image_of(16, 16);
        sheet->pixels[c.expect_y * c.sheet_w + c.expect_x] = 0x111111;                // cell's top-left
        sheet->pixels[(c.expect_y + 15) * c.sheet_w + c.expect_x + 15] = 0x222222;  // bottom-right
        FONT* font = font_new();
        font->cell_width = font->cell_height = 16;
        font->sheet = sheet;
        font->target = target;
        font->code = c.code;
        font_put_char(font);
        // Finding both marked corners in place shows that the copy starts at the right cell and
        // covers all 16 by 16 pixels.
        EXPECT_EQ(img_get_pixel(target, 0, 0), 0x111111u) << c.code;
        EXPECT_EQ(img_get_pixel(target, 15, 15), 0x222222u) << c.code;
        EXPECT_EQ(font->x, 16);
        font_delete(&font);
        img_delete(&sheet);
        img_delete(&target);
    }
}

TEST(Font, BlackGlyphPixelsAreTransparentAndEdgesClip)
{
    Writer w(256, 256, 16, 16, 40);
    // The other pixels of glyph 0 hold 1, so this is the only one that must let the background
    // through.
    w.sheet->pixels[0] = 0;  // top-left of glyph 0
    img_fill(w.target, 0x445566);
    w.font->code = 0;
    w.font->x = 30;  // crosses the right edge
    font_put_char(w.font);
    EXPECT_EQ(img_get_pixel(w.target, 30, 0), 0x445566u);
    EXPECT_EQ(img_get_pixel(w.target, 31, 0), 1u);
    EXPECT_EQ(img_get_pixel(w.target, 39, 15), 1u);
    // Only 10 of the 16 columns fit, yet the cursor moves by the whole cell: 30 + 16.
    EXPECT_EQ(w.font->x, 46);
    font_put_char(w.font);  // wholly outside: only the cursor moves
    EXPECT_EQ(w.font->x, 62);
    w.font->target = nullptr;  // no target: the cursor still moves
    font_put_char(w.font);
    EXPECT_EQ(w.font->x, 78);
}

TEST(Font, TextStopsAtTheEndOrTheFirstNewline)
{
    struct Case {
        std::string text;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {"AB\nCD", {65, 66, -1, -1}},
        {"", {-1}},
        {"\xC8!", {200, 33, -1}},  // bytes above 127 are codes 128 to 255
        {"\n", {-1}},
    };
    for (const Case& c : cases) {
        Writer w(256, 256, 16, 16);
        w.font->x = 0;
        font_put_text(w.font, c.text.c_str());
        // More cells are read than the text draws, so the trailing -1 entries show that nothing
        // was drawn after the stop.
        EXPECT_EQ(w.codes(int32_t(c.codes.size())), c.codes) << c.text;
        int32_t drawn = 0;
        for (int32_t code : c.codes) drawn += code >= 0;
        // The newline itself does not move the cursor: "AB\nCD" leaves it at 32.
        EXPECT_EQ(w.font->x, 16 * drawn);
    }
    Writer w(256, 256, 16, 16);
    font_put_text(w.font, nullptr);
    font_put_text(nullptr, "A");
    EXPECT_EQ(w.font->x, 0);
}

TEST(Font, NumbersHaveExactlyTenDigits)
{
    struct Case {
        uint32_t n;
        std::string digits;
    };
    // The largest 32-bit value has ten digits, so that width holds every number; shorter ones are
    // filled with leading zeros.
    const Case cases[] = {{0, "0000000000"}, {4294967295u, "4294967295"}, {1234, "0000001234"}, {1000000000, "1000000000"}};
    for (const Case& c : cases) {
        Writer w(256, 256, 16, 16, 400);
        font_put_number(w.font, c.n);
        std::vector<int32_t> expect;
        // Digits are drawn as their character codes, so '0' is expected as glyph 48.
        for (char d : c.digits) expect.push_back(d);
        EXPECT_EQ(w.codes(10), expect) << c.n;
        EXPECT_EQ(w.font->x, 160);
    }
}

TEST(Font, OddFieldsNeverReachOutsideTheSheetOrTarget)
{
    struct Case {
        int32_t cell_w, cell_h, code, x, y;
    };
    const Case cases[] = {
        {16, 16, -1, 0, 0},           {16, 16, INT32_MAX, 0, 0},   {INT32_MAX, INT32_MAX, 65, 0, 0},
        {-16, 16, 65, 0, 0},          {16, -16, 65, 0, 0},         {16, 16, INT32_MIN, INT32_MIN, INT32_MIN},
        {16, 16, 65, INT32_MAX, 0},   {INT32_MIN, 1, -7, 5, 5},    {0, 0, 65, 0, 0},
    };
    for (const Case& c : cases) {
        // The sheet is built with ordinary 16-pixel cells; the odd sizes go into the font's fields
        // only afterwards.
        Writer w(256, 256, 16, 16, 64);
        w.font->cell_width = c.cell_w;
        w.font->cell_height = c.cell_h;
        w.font->code = c.code;
        w.font->x = c.x;
        w.font->y = c.y;
        font_put_char(w.font);
        // The cursor moves by the cell width even when nothing can be drawn, and wraps on
        // overflow: INT32_MAX + 16 becomes -2147483633. The sum is done unsigned because signed
        // overflow is undefined.
        EXPECT_EQ(w.font->x, int32_t(uint32_t(c.x) + uint32_t(c.cell_w)));
    }
    IMG* empty = image_of(0, 0);
    Writer w(256, 256, 16, 16);
    w.font->sheet = empty;  // a sheet without width has no cells
    font_put_char(w.font);
    // Unlike a missing sheet, which leaves the cursor in place, an empty one still lets it
    // advance.
    EXPECT_EQ(w.font->x, 16);
    img_delete(&empty);
}

}  // namespace
