// LFONT: text drawn as line drawings, one vector object per character code.
//
// Entry n of `glyphs` draws character n at `cursor`, scaled per axis by
// `scale` and turned by `angle` about its own origin; the cursor then moves
// right by advance.x * scale.x. Callers set `code` and the placement fields
// directly and draw one character per call. The glyphs are shared and are
// changed by drawing: each draw writes the placement into the glyph, and
// the colour operations recolour glyphs in place, where the colour stays.
// A code out of range or an empty entry draws nothing and keeps the cursor.
// Failures are silent ("LFONT Error." with the diagnostic switch off).
#pragma once
#include <cstdint>

#include "list/list.h"
#include "vec2d/vec2d.h"

struct IMG;

struct LFONT {
    VEC2D* cursor;   // owned, origin of the next character, new (0, 0)
    VEC2D* advance;  // owned, step between characters (x is used), new (16, 16)
    int32_t code;    // the character drawn next: an index into glyphs
    VEC2D* scale;    // owned, per-axis factor for glyphs and advance, new (1, 1)
    int32_t angle;   // 1024ths of a turn
    LIST* glyphs;    // OBJ2D*, not owned
    IMG* target;     // not owned
};

LFONT* lfont_new(void);
void lfont_delete(LFONT** font);                 // leaves glyphs and target alone
void lfont_draw_char(LFONT* font);
void lfont_draw_char_random_color(LFONT* font);  // a light colour from rand_next()
void lfont_set_color(LFONT* font, uint32_t color);
void lfont_draw_hex8(LFONT* font, uint8_t value);    // upper-case digits, high first
void lfont_draw_hex16(LFONT* font, uint16_t value);
void lfont_draw_hex32(LFONT* font, uint32_t value);
