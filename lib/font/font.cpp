// FONT: writes text into an image by copying glyph cells out of a sheet.
// Used for the benchmarks' statistics: short upper-case lines and a
// ten-digit counter with leading zeros.
#include "font/font.h"

#include "base/base.h"
#include "img/img.h"

#include <cstdlib>

extern const MODULE_ID font_module = {"FONT", "20261215", "VORN4026", "any", "raster"};

static void font_fail(void) { base_report(false, "FONT Error."); }

// Keeps a 64-bit coordinate where 32-bit clipping arithmetic on it cannot
// overflow; anything that far out draws nothing either way.
static int32_t far_clamp(int64_t v)
{
    const int64_t far = int64_t(1) << 30;
    return int32_t(v < -far ? -far : v > far ? far : v);
}

// Makes a writer with 6 x 6 cells at 0, 0 and no sheet or target.
FONT* font_new(void)
{
    FONT* font = static_cast<FONT*>(std::calloc(1, sizeof(FONT)));
    if (!font) { font_fail(); return nullptr; }
    font->cell_width = 6;
    font->cell_height = 6;
    return font;
}

// Frees the record (not its sheet or target) and nulls the caller's handle.
void font_delete(FONT** font)
{
    if (!font || !*font) { font_fail(); return; }
    std::free(*font);
    *font = nullptr;
}

// Draws the glyph of `code` at the cursor and moves the cursor one cell right.
void font_put_char(FONT* font)
{
    if (!font || !font->sheet) { font_fail(); return; }
    const int64_t sheet_width = font->sheet->width;
    // A sheet without width has no cells (and must not divide by zero).
    if (sheet_width > 0) {
        const int64_t k = int64_t(font->code) * font->cell_width;
        const int64_t column = k % sheet_width, band = far_clamp(k / sheet_width);
        img_blit_keyed(font->sheet, font->target, int32_t(column), far_clamp(band * font->cell_height),
                       font->x, font->y, far_clamp(font->cell_width), far_clamp(font->cell_height));
    }
    font->x = int32_t(uint32_t(font->x) + uint32_t(font->cell_width));
}

// Writes the bytes of the text up to its end or its first newline.
void font_put_text(FONT* font, const char* text)
{
    if (!font || !text) { font_fail(); return; }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && *p != '\n'; p++) {
        font->code = *p;
        font_put_char(font);
    }
}

// Writes n as ten decimal digits, leading zeros included.
void font_put_number(FONT* font, uint32_t n)
{
    if (!font) { font_fail(); return; }
    for (uint32_t d = 1000000000u; d > 0; d /= 10) {
        const uint32_t digit = n / d;
        n -= digit * d;
        font->code = int32_t(48 + digit);
        font_put_char(font);
    }
}
