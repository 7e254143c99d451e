// LFONT: vector font text, characters drawn as objects at a moving cursor.
#include "lfont/lfont.h"

#include "base/base.h"
#include "obj2d/obj2d.h"
#include "rand/rand.h"

#include <cstdlib>

extern const MODULE_ID lfont_module = {"LFONT", "20261215", "VORN4026", "any", "vector"};

static void lfont_fail(void) { base_report(false, "LFONT Error."); }

static bool lfont_ok(const LFONT* font) { return font && font->cursor && font->advance && font->scale; }

// The glyph for the font's code, or null when the code is out of range or
// its entry is empty.
static OBJ2D* lfont_glyph(const LFONT* font)
{
    if (!font->glyphs || font->code < 0 || font->code >= font->glyphs->count) return nullptr;
    return static_cast<OBJ2D*>(font->glyphs->items[font->code]);
}

// Places the glyph at the cursor with the font's scale and angle, draws it
// and moves the cursor right, also when there is no target to draw into.
static void lfont_place_and_draw(LFONT* font, OBJ2D* glyph)
{
    vec2d_copy(font->scale, glyph->scale);
    vec2d_copy(font->cursor, glyph->position);
    glyph->angle = font->angle;
    obj2d_draw(glyph, font->target);
    font->cursor->x = int32_t(uint32_t(font->cursor->x) + uint32_t(font->advance->x) * uint32_t(font->scale->x));
}

// Makes a font with cursor (0, 0), advance (16, 16), scale (1, 1), code 0
// and angle 0, without glyphs or target.
LFONT* lfont_new(void)
{
    LFONT* font = static_cast<LFONT*>(std::calloc(1, sizeof(LFONT)));
    if (!font) { lfont_fail(); return nullptr; }
    font->cursor = vec2d_new();
    font->advance = vec2d_new();
    font->scale = vec2d_new();
    if (!lfont_ok(font)) { lfont_delete(&font); lfont_fail(); return nullptr; }
    font->advance->x = 16;
    font->advance->y = 16;
    font->scale->x = 1;
    font->scale->y = 1;
    return font;
}

// Frees the font's own points and the record, and nulls the caller's handle.
void lfont_delete(LFONT** font)
{
    if (!font || !*font) { lfont_fail(); return; }
    std::free((*font)->cursor);
    std::free((*font)->advance);
    std::free((*font)->scale);
    std::free(*font);
    *font = nullptr;
}

// Draws the glyph for `code` at the cursor and advances the cursor.
void lfont_draw_char(LFONT* font)
{
    if (!lfont_ok(font)) { lfont_fail(); return; }
    OBJ2D* glyph = lfont_glyph(font);
    if (!glyph || !glyph->scale || !glyph->position) { lfont_fail(); return; }
    lfont_place_and_draw(font, glyph);
}

// Gives the glyph for `code` a random light colour, then draws it as
// lfont_draw_char does; a missing glyph draws no random number.
void lfont_draw_char_random_color(LFONT* font)
{
    if (!lfont_ok(font)) { lfont_fail(); return; }
    OBJ2D* glyph = lfont_glyph(font);
    if (!glyph || !glyph->scale || !glyph->position) { lfont_fail(); return; }
    obj2d_set_color(glyph, (uint32_t(rand_next()) & 0x7f7f7fu) | 0x808080u);
    lfont_place_and_draw(font, glyph);
}

// Recolours every glyph that exists, last entry first.
void lfont_set_color(LFONT* font, uint32_t color)
{
    if (!font || !font->glyphs) { lfont_fail(); return; }
    for (int32_t k = font->glyphs->count - 1; k >= 0; k--) {
        OBJ2D* glyph = static_cast<OBJ2D*>(font->glyphs->items[k]);
        if (glyph) obj2d_set_color(glyph, color);
    }
}

// Draws one hexadecimal digit, leaving `code` at its character.
static void lfont_draw_nibble(LFONT* font, uint32_t nibble)
{
    font->code = nibble <= 9 ? int32_t('0' + nibble) : int32_t('A' + nibble - 10);
    lfont_draw_char(font);
}

// Draws the byte as two upper-case hexadecimal digits, high nibble first.
void lfont_draw_hex8(LFONT* font, uint8_t value)
{
    if (!font) { lfont_fail(); return; }
    lfont_draw_nibble(font, uint32_t(value) >> 4);
    lfont_draw_nibble(font, uint32_t(value) & 0xf);
}

// Draws four digits: the high byte, then the low byte.
void lfont_draw_hex16(LFONT* font, uint16_t value)
{
    if (!font) { lfont_fail(); return; }
    lfont_draw_hex8(font, uint8_t(value >> 8));
    lfont_draw_hex8(font, uint8_t(value & 0xff));
}

// Draws eight digits: the upper half, then the lower half.
void lfont_draw_hex32(LFONT* font, uint32_t value)
{
    if (!font) { lfont_fail(); return; }
    lfont_draw_hex16(font, uint16_t(value >> 16));
    lfont_draw_hex16(font, uint16_t(value & 0xffff));
}
