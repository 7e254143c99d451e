// The letter pictures over raster bars.
//
// Scrolling colour bars fill the whole background; the four large letter
// pictures V, O, R, N stand over them side by side, overlapping, and bob up
// and down in a wave that runs through the word from left to right. Each run
// opens with a mosaic of 64 x 64 blocks that refines by one pixel every four
// frames, over the floating letters too, until full detail at frame 256.
// The bars are made on the first run and kept, scroll position and all; the
// bobbing phase runs on from run to run. The text font's sheet is tinted
// while the part runs.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "rand/rand.h"

#include "font/font.h"
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "raster/raster.h"
#include "rgb888/rgb888.h"
#include "sample/sample.h"


namespace demo {

static constexpr int32_t letters_budget = 900;
static constexpr int32_t raster_entries = color_table_length;  // the bars sweep the hue circle
static constexpr int32_t raster_speed = 0x20000;  // two table entries per frame
static constexpr int32_t bar_height = 32;
// The shading across one bar, dim at its edges and brightest in its middle.
static constexpr uint32_t bar_shades[bar_height] = {
    0x404040, 0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xA8A8A8, 0xC0C0C0,
    0xC8C8C8, 0xD0D0D0, 0xD8D8D8, 0xE0E0E0, 0xE8E8E8, 0xF0F0F0, 0xF8F8F8, 0xFFFFFF,
    0xFFFFFF, 0xF8F8F8, 0xF0F0F0, 0xE8E8E8, 0xE0E0E0, 0xD8D8D8, 0xD0D0D0, 0xC8C8C8,
    0xC0C0C0, 0xA8A8A8, 0xA0A0A0, 0x909090, 0x808080, 0x707070, 0x606060, 0x404040,
};
static constexpr int32_t letters_phase_speed = 20;  // phase gained per frame
static constexpr int32_t letters_phase_step = -80;  // phase from one picture to the next
static constexpr int32_t letters_amp = 128;         // vertical swing factor
static constexpr int32_t mosaic_frames = 256;       // frames of a run that get the mosaic
static constexpr int32_t mosaic_start = 64;         // block size on a run's first frame
static constexpr uint32_t sheet_tint_add = 0x000020;
static constexpr uint32_t sheet_tint_sub = 0x505000;

// Made on the first run and kept, with its scroll position.
RASTER* letters_raster = nullptr;
// Sine phase of the first picture; never reset.
int32_t letters_phase = 0;
// Frames of the running run, counted from 0.
static int32_t letters_frame = 0;

// The bars' table: 48 bars, each a lightened sweep through a third of the
// hue circle, shaded by bar_shades.
static RASTER* letters_make_raster(void)
{
    RASTER* raster = raster_new();
    if (!raster) return nullptr;
    raster_resize(raster, raster_entries);
    if (!raster->colors) return raster;  // drawing and advancing then do nothing
    for (int32_t b = 0; b < raster_entries; b += bar_height)
        for (int32_t i = 0; i < bar_height; i++) {
            const uint32_t hue = uint32_t(sample_get(color_table, (b + 16 * i) % raster_entries));
            raster->colors[b + i] = rgb888_average(bar_shades[i], rgb888_add_gray(hue, 128));
        }
    return raster;
}

// Picks the fade grey, switches the effects off (the white background stays
// as the transition left it), makes the bars once and tints the text sheet.
static void letters_setup(void)
{
    fade_color = demo_random_fade_grey();
    blur_on = 0;
    glare_on = 0;
    fade_on = 0;
    if (!letters_raster) letters_raster = letters_make_raster();
    if (letters_raster) letters_raster->speed = raster_speed;
    if (text_font) {
        img_add_color(text_font->sheet, sheet_tint_add);
        img_sub_color(text_font->sheet, sheet_tint_sub);
    }
    letters_frame = 0;
}

// Scrolls and paints the bars, then the pictures from N to V so that V lies
// on top; their black pixels let the bars show through.
static bool letters_draw(void)
{
    raster_advance(letters_raster);
    raster_draw(letters_raster, frame);
    letters_phase = (letters_phase + letters_phase_speed) & sine_mask;
    for (int32_t k = 3; k >= 0; k--) {
        IMG* picture = letter_pictures[k];
        if (!picture) continue;
        const int32_t swing = sine[(letters_phase + letters_phase_step * k) & sine_mask];
        picture->x = ((screen_width - picture->width) * k) / 3;
        picture->y = (screen_height - picture->height) / 2 + ((letters_amp * swing) >> 16);
        img_draw(picture, frame);
    }
    return true;
}

// The floating letters, then the opening mosaic over everything drawn so far.
static void letters_overlay(void)
{
    demo_letters_float();
    const int32_t block = mosaic_start - letters_frame / 4;
    // Blocks of one pixel (frames 252 to 255) would change nothing.
    if (letters_frame < mosaic_frames && block > 1) imgfx_mosaic_average(frame, block, block);
    letters_frame++;
}

// Undoes the sheet's tint as far as its saturation allows.
static void letters_teardown(void)
{
    if (!text_font) return;
    img_add_color(text_font->sheet, sheet_tint_sub);
    img_sub_color(text_font->sheet, sheet_tint_add);
}

// Frees the bars kept from run to run; the next run makes them anew.
static void letters_release(void)
{
    if (letters_raster) raster_delete(&letters_raster);
}

// The letter pictures part: set-up, flash, 900 frames with the floating
// letters and the opening mosaic, teardown.
const demo_part letters_part = {
    .name = "letters",
    .setup = letters_setup,
    .flash = true,
    .draw = letters_draw,
    .overlay = letters_overlay,
    .teardown = letters_teardown,
    .budget = letters_budget,
    .feeds_music = true,
    .release = letters_release,
};

// Runs the letter pictures once.
void demo_part_letters(void) { demo_run_part(letters_part); }

}  // namespace demo
