// FONT: bitmap text, glyphs copied from a glyph sheet with the keyed blit.
//
// The sheet holds cells of cell_width x cell_height in character-code order,
// in reading order: code c starts at k = c * cell_width, column
// k % sheet width, row (k / sheet width) * cell_height. Black glyph pixels
// are transparent. The record is also the cursor: each glyph is drawn at
// (x, y) and moves x one cell right; y never changes. The owner sets the
// cell size, sheet, target and cursor directly and owns sheet and target.
#pragma once
#include <cstdint>

struct IMG;

struct FONT {
    int32_t x;            // left edge of the next glyph in the target
    int32_t y;            // top edge of the glyphs
    int32_t cell_width;   // 6 at creation
    int32_t cell_height;  // 6 at creation
    int32_t code;         // glyph drawn by font_put_char
    IMG* sheet;           // glyph sheet, not owned
    IMG* target;          // image written into, not owned
};

FONT* font_new(void);
void font_delete(FONT** font);
void font_put_char(FONT* font);                    // glyph of `code` at the cursor
void font_put_text(FONT* font, const char* text);  // bytes up to the end or the first newline
void font_put_number(FONT* font, uint32_t n);      // exactly ten decimal digits
