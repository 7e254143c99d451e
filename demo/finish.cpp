// Frame finishing and the overlays drawn over every frame.
//
// The overlays write the word VORN with the wire font: floating in the upper
// left, bouncing in the lower right, or scattered at a random place and size.
// Their motion and colours follow the frame clock alone, so they carry on
// smoothly from one part to the next. Finishing applies the optional glare
// and blur to copies, presents, and then fades the frame (which leaves
// trails) or clears it to white or black for the next frame.
#include "demo.h"

#include "base/base.h"
#include "rand/rand.h"

#include "fps/fps.h"
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "lfont/lfont.h"
#include "sample/sample.h"
#include "vec2d/vec2d.h"


namespace demo {

// Where the overlays stand.
constexpr int32_t bounce_x = 176;       // left edge of the bouncing letters
constexpr int32_t bounce_base_y = 240;  // lowest top edge of the bouncing letters
constexpr int32_t float_x = 32;         // horizontal reference of the floating letters
constexpr int32_t float_y = 32;         // vertical reference of the floating letters
constexpr int32_t scatter_chance = 1;   // the scattered word shows when rand_next() % this is 0

static constexpr int32_t word[4] = {'V', 'O', 'R', 'N'};

// The colour table entry n steps around the hue circle; n never goes negative
// for a running frame clock, and the wide arithmetic keeps it so near the top
// of the counter's range.
static uint32_t demo_table_color(int64_t n)
{
    if (!color_table || color_table->length <= 0) return 0;
    int64_t index = n % color_table->length;
    if (index < 0) index += color_table->length;
    return uint32_t(sample_get(color_table, int32_t(index)));
}

// The sine table entry for a phase counted in wrapping 32-bit steps.
static int32_t demo_sine(uint32_t phase, uint32_t mask) { return sine[phase & mask]; }

// The wire font upright at its natural size, drawing into the frame.
static bool demo_wire_upright(void)
{
    if (!wire_font) return false;
    wire_font->angle = 0;
    wire_font->scale->x = 1;
    wire_font->scale->y = 1;
    return true;
}

// Shows the achieved rate and the frame count in hexadecimal, top left.
void demo_draw_rate(void)
{
    if (!rate_on || !clock || !demo_wire_upright()) return;
    wire_font->cursor->x = 0;
    wire_font->cursor->y = 0;
    wire_font->target = frame;
    lfont_draw_hex8(wire_font, uint8_t(clock->achieved & 0xFF));
    wire_font->cursor->x = 0;
    wire_font->cursor->y = 16;
    lfont_draw_hex32(wire_font, uint32_t(clock->frames));
}

// The four letters wobbling independently about a row in the upper left.
void demo_letters_float(void)
{
    static constexpr int32_t dx[4] = {-8, 8, 24, 40};
    static constexpr uint32_t ix[4] = {500, 450, 400, 350};
    static constexpr uint32_t iy[4] = {800, 600, 400, 200};
    if (!clock || !demo_wire_upright()) return;
    const int64_t c = clock->frames;
    const uint32_t uc = uint32_t(clock->frames);
    for (int32_t k = 0; k < 4; k++) {
        lfont_set_color(wire_font, demo_table_color(c + 192 - 64 * k));
        wire_font->cursor->x = float_x + dx[k] + (demo_sine(23 * uc + ix[k], sine_mask) >> 12);
        wire_font->cursor->y = float_y - 24 + (demo_sine(17 * uc + iy[k], sine_mask) >> 12);
        wire_font->code = word[k];
        lfont_draw_char(wire_font);
    }
}

// The four letters hopping one after another in the lower right; the half
// table (mask 511) is never negative, so they only rise from the base line.
void demo_letters_bounce(void)
{
    if (!clock || !demo_wire_upright()) return;
    const int64_t c = clock->frames;
    const uint32_t uc = uint32_t(clock->frames);
    wire_font->cursor->x = bounce_x;
    for (int32_t k = 0; k < 4; k++) {
        lfont_set_color(wire_font, demo_table_color(c + 192 - 64 * k));
        wire_font->cursor->y = bounce_base_y - (demo_sine(17 * uc + 96 - 32 * uint32_t(k), sine_mask >> 1) >> 10);
        wire_font->code = word[k];
        lfont_draw_char(wire_font);
    }
}

// The word at a random place and size, always wholly on the screen; the
// glyphs keep whatever colour they last had.
void demo_letters_scatter(void)
{
    if (rand_next() % scatter_chance != 0) return;
    if (!wire_font) return;
    wire_font->angle = 0;
    wire_font->scale->x = rand_next() % 4 + 1;
    wire_font->scale->y = rand_next() % 4 + 1;
    wire_font->cursor->y = rand_next() % (screen_height - 16 * wire_font->scale->y + 1);
    wire_font->cursor->x = rand_next() % (screen_width - 64 * wire_font->scale->x + 1);
    for (int32_t letter : word) {
        wire_font->code = letter;
        lfont_draw_char(wire_font);
    }
}

// A random mid grey for the fade, 0x404040 to 0x7F7F7F: taken off every
// frame, it leaves trails of four frames at most.
uint32_t demo_random_fade_grey(void) { return uint32_t(rand_next() & 0x3f) * 0x010101 + 0x404040; }

// Glare and blur go into the work images and change only what is shown; the
// fade or clear then prepares the frame itself for the next pass.
void demo_finish_frame(void)
{
    if (!frame) return;
    // A plain copy between the steps would only repeat its source, so each
    // effect reads the last picture made and the copies are left out.
    if (glare_on && blur_on) {
        imgfx_glare(frame, work1, 3);
        imgfx_blur(work1, work2, 2, 2, 2);
        demo_show(work2);
    } else if (glare_on) {
        imgfx_glare(frame, work1, 3);
        demo_show(work1);
    } else if (blur_on) {
        imgfx_blur(frame, work2, 2, 2, 2);
        demo_show(work2);
    } else {
        demo_show(frame);
    }
    if (fade_on)
        img_sub_color(frame, fade_color);
    else
        img_fill_rect(frame, 0, 0, frame->width, frame->height, white_on ? 0xFFFFFF : 0x000000);
}

}  // namespace demo
