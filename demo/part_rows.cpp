// The letter rows: rows of the word VORN in the small vector font scroll up
// the screen, each in its own colour, with widths and heights that breathe
// along the rows and over time; a negative width mirrors a row. When the
// first row has risen out of its slot the next one takes its place with the
// looks it already had, so the scroll runs on without a seam. A few random
// shapes flash up over them in random light colours every frame.
//
// Most runs clear to white every frame, so the shapes live one frame; the
// others leave fading trails on black. The text sheet is tinted for the
// run and untinted (as far as saturation allows) at its end.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "rand/rand.h"

#include "font/font.h"
#include "img/img.h"
#include "lfont/lfont.h"
#include "sample/sample.h"


namespace demo {

static constexpr int32_t row_count = 10;
static constexpr int32_t row_pitch = 64;        // pixels from one row's middle to the next
static constexpr int32_t word[4] = {'V', 'O', 'R', 'N'};

// Part state, drawn anew by every set-up.
static int32_t width_phase1, width_phase2;       // sine phases of the first row's width
static int32_t height_phase;                     // sine phase of the first row's height
static int32_t width_speed1, width_speed2;       // added to the width phases every frame
static int32_t height_speed;                     // added to the height phase every frame
static int32_t width_row_step1, width_row_step2; // added to the width phases from row to row
static int32_t height_row_step;                  // added to the height phase from row to row
static int32_t color_index;                      // colour of the first row
static int32_t color_step;                       // added to the colour from row to row
static int32_t scroll;                           // vertical offset of the rows, grows more negative
static int32_t scroll_speed;                     // added to scroll every frame

// Draws the parameters, picks the look and tints the text sheet.
static void rows_setup(void)
{
    width_phase1 = rand_next() & 1023;
    width_speed1 = (rand_next() & 0x1f) + 16;
    width_row_step1 = (rand_next() & 0xff) + 1;
    width_phase2 = rand_next() & 1023;
    width_speed2 = (rand_next() & 0xf) + 16;
    width_row_step2 = (rand_next() & 0xff) + 1;
    height_phase = rand_next() & 1023;
    height_speed = (rand_next() & 0x3f) + 48;
    height_row_step = (rand_next() & 0xff) + 256;
    color_index = rand_next() % color_table_length;
    color_step = (rand_next() & 0x1f) + 241;
    scroll = 0;
    scroll_speed = -1 - (rand_next() & 7);

    fade_color = uint32_t(rand_next() & 0xf) * 0x0F0F0F + 0x101010;
    blur_on = 1;
    glare_on = 0;
    if (rand_next() & 7) {
        white_on = 1;
        fade_on = 0;
    } else {
        white_on = 0;
        fade_on = 1;
    }
    if (text_font && text_font->sheet) {
        img_add_color(text_font->sheet, 0x000050);
        img_sub_color(text_font->sheet, 0x505000);
    }
}

// Two to five random shapes at random places, sizes and light colours.
static void rows_draw_shapes(void)
{
    if (!shape_font || !shape_font->glyphs || shape_font->glyphs->count <= 0) return;
    const int32_t n = (rand_next() & 3) + 1;
    for (int32_t k = 0; k <= n; k++) {
        shape_font->code = rand_next() % shape_font->glyphs->count;
        shape_font->cursor->x = rand_next() % screen_width;
        shape_font->cursor->y = rand_next() % screen_height;
        const int32_t size = (rand_next() & 1) + 1;
        shape_font->scale->x = size;
        shape_font->scale->y = size;
        lfont_draw_char_random_color(shape_font);
    }
}

// One row of the word, centred on the screen around its middle at y.
static void rows_draw_word(int32_t y, int32_t pa, int32_t pb, int32_t pc, int32_t ci)
{
    LFONT* font = small_font;
    lfont_set_color(font, uint32_t(sample_get(color_table, ci)));
    font->angle = 0;
    // Shifts are arithmetic: widths -16 to 16 (negative mirrors), heights 8 to 11.
    const int32_t sx = (sine[pa & sine_mask] + sine[pb & sine_mask] + 10) >> 12;
    font->scale->x = sx;
    font->scale->y = (sine[pc & sine_mask] >> 14) + 10;
    font->cursor->y = y;
    // The glyphs are centred on their origin and advance by 8 sx.
    font->cursor->x = (screen_width - 32 * sx) / 2 + (8 * sx) / 2;
    for (int32_t letter : word) {
        font->code = letter;
        lfont_draw_char(font);
    }
}

// Ten rows from the scroll offset down, then the hand-over and the motion.
static void rows_draw_rows(void)
{
    int32_t pa = width_phase1, pb = width_phase2, pc = height_phase, ci = color_index;
    int32_t y = scroll;
    for (int32_t row = 0; row < row_count; row++) {
        y += row_pitch;
        if (small_font) rows_draw_word(y, pa, pb, pc, ci);
        pa = (pa + width_row_step1) & 1023;
        pc = (pc + height_row_step) & 1023;
        pb = (pb + width_row_step2) & 1023;
        ci = (ci + color_step) % color_table_length;
    }
    // The first row has left its slot: the second takes it over with the
    // looks it had as the second row, so the scroll shows no seam.
    if (scroll < -row_pitch) {
        height_phase = (height_phase + height_row_step) & 1023;
        scroll += row_pitch;
        width_phase1 = (width_phase1 + width_row_step1) & 1023;
        width_phase2 = (width_phase2 + width_row_step2) & 1023;
        color_index = (color_index + color_step) % color_table_length;
    }
    scroll += scroll_speed;
    width_phase1 = (width_phase1 + width_speed1) & 1023;
    height_phase = (height_phase + height_speed) & 1023;
    width_phase2 = (width_phase2 + width_speed2) & 1023;
}

// The drawing step: the shapes, then the rows over them.
static bool rows_draw(void)
{
    rows_draw_shapes();
    rows_draw_rows();
    return true;
}

// Takes the tint off the text sheet again.
static void rows_teardown(void)
{
    if (!text_font || !text_font->sheet) return;
    img_add_color(text_font->sheet, 0x505000);
    img_sub_color(text_font->sheet, 0x000050);
}

// The letter rows part: set-up, flash, 750 frames with the floating
// letters, teardown.
const demo_part rows_part = {
    .name = "rows",
    .setup = rows_setup,
    .flash = true,
    .draw = rows_draw,
    .overlay = demo_letters_float,
    .teardown = rows_teardown,
    .budget = part_budget,
    .feeds_music = true,
    .release = nullptr,
};

// Runs the letter rows once.
void demo_part_rows(void) { demo_run_part(rows_part); }

}  // namespace demo
