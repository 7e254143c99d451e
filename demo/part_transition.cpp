// The transition between two visual parts: coloured regions flood a canvas.
//
// Set-up picks one of four styles and prepares nothing on the canvas yet;
// the first style step draws what the style needs (white cut by lines or
// ellipse outlines; the wipes start from black). Each frame runs up to 32
// fill generations (16 with tiles) and shows the canvas. Once a style reports
// it is finished, a countdown holds the last picture for a moment: 50 frames
// (one is spent on the report itself), or 16 wipe endings for the wipes.
// The canvas, the fill and the tile image belong to the transition and are
// released by its teardown; the text font's sheet is tinted while it runs.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "rand/rand.h"

#include "fill/fill.h"
#include "font/font.h"
#include "img/img.h"
#include "music/music.h"


namespace demo {

enum transition_style : int32_t { style_lines, style_wipes, style_ellipses, style_textured };

static IMG* canvas = nullptr;
static FILL* transition_fill = nullptr;
static IMG* tile = nullptr;  // the fill's pattern, made on first use
static int32_t style = style_lines;
static int32_t countdown = 0;
static bool lines_drawn = false;
static bool ellipses_drawn = false;
static bool going = true;  // the last style step's answer
static int32_t found_x = 0;
static int32_t found_y = 0;

static constexpr int32_t tile_size = 8;
static constexpr int32_t tile_count = 16;
static constexpr uint32_t white = 0xFFFFFF;

// A random light colour, each channel 0x80 to 0xFF.
static uint32_t transition_paint_color(void) { return (uint32_t(rand_next()) & 0x7f7f7f) + 0x808080; }

// Whites the canvas and cuts it with 5 to 36 lines from border to border.
static void transition_draw_lines(void)
{
    img_fill(canvas, white);
    const int32_t n = rand_next() % 32 + 4;
    for (int32_t i = 0; i <= n; i++) {
        int32_t x0, y0, x1, y1;
        do {
            x0 = rand_next() % screen_width;
            y0 = rand_next() % screen_height;
            x1 = rand_next() % screen_width;
            y1 = rand_next() % screen_height;
        } while (x0 == x1 || y0 == y1);
        // Each end is pushed onto one of the four edges.
        switch (rand_next() & 3) {
            case 0: x0 = 0; break;
            case 1: y0 = 0; break;
            case 2: x0 = screen_width - 1; break;
            default: y0 = screen_height - 1; break;
        }
        switch (rand_next() & 3) {
            case 0: x1 = 0; break;
            case 1: y1 = 0; break;
            case 2: x1 = screen_width - 1; break;
            default: y1 = screen_height - 1; break;
        }
        img_line(canvas, x0, y0, x1, y1, transition_paint_color());
    }
}

// Whites the canvas and draws 9 to 16 ellipse outlines on it.
static void transition_draw_ellipses(void)
{
    img_fill(canvas, white);
    const int32_t n = rand_next() % 8 + 8;
    for (int32_t i = 0; i <= n; i++) {
        const int32_t cx = rand_next() % screen_width;
        const int32_t cy = rand_next() % screen_height;
        const int32_t rx = rand_next() % screen_width + 16;
        const int32_t ry = rand_next() % screen_height + 16;
        img_ellipse(canvas, cx, cy, rx, ry, transition_paint_color());
    }
}

// Scans the canvas in reading order from a random pixel, wrapping at the end,
// for one of the colour v; found_x, found_y hold where the scan stopped
// (back at the start when nothing was found).
static bool transition_find_color(uint32_t v)
{
    found_x = rand_next() % screen_width;
    found_y = rand_next() % screen_height;
    if (!canvas || !canvas->pixels || found_x >= canvas->width || found_y >= canvas->height) return false;
    const uint32_t* pixels = canvas->pixels;
    const int32_t width = canvas->width;
    const int32_t count = width * canvas->height;
    const int32_t start = found_y * width + found_x;
    for (int32_t i = start; i < count; i++)
        if (pixels[i] == v) { found_x = i % width; found_y = i / width; return true; }
    for (int32_t i = 0; i < start; i++)
        if (pixels[i] == v) { found_x = i % width; found_y = i / width; return true; }
    return false;
}

// Makes the tile image on first use, then copies one of the 16 built-in
// tiles into it at random.
static void transition_pick_tile(void)
{
    if (!transition_fill->pattern) {
        tile = img_new();
        if (!tile) return;
        img_resize(tile, tile_size, tile_size);
        transition_fill->pattern = tile;
    }
    const int32_t t = rand_next() % tile_count;
    img_blit_keyed(fill_tiles, transition_fill->pattern, 0, tile_size * t, 0, 0, tile_size, tile_size);
}

// Fills the white regions one after another in random light colours; false
// once no white is left.
static bool transition_fill_regions(void)
{
    if (fill_step(transition_fill)) return true;  // before the first start: 0
    if (!transition_find_color(white)) return false;
    fill_start(transition_fill, found_x, found_y, transition_paint_color());
    return true;
}

// Style 0: white cut by lines.
static bool transition_step_lines(void)
{
    if (!lines_drawn) {
        transition_draw_lines();
        lines_drawn = true;
    }
    return transition_fill_regions();
}

// Style 2: white with ellipse outlines.
static bool transition_step_ellipses(void)
{
    if (!ellipses_drawn) {
        transition_draw_ellipses();
        ellipses_drawn = true;
    }
    return transition_fill_regions();
}

// Style 1: floods the whole canvas from a random point; false each time a
// new wipe starts, which the countdown counts.
static bool transition_step_wipes(void)
{
    if (fill_step(transition_fill)) return true;
    const int32_t x = rand_next() % screen_width;
    const int32_t y = rand_next() % screen_height;
    fill_start(transition_fill, x, y, transition_paint_color());
    return false;
}

// Style 3: every white region gets a tile pattern of its own.
static bool transition_step_textured(void)
{
    if (!lines_drawn && !ellipses_drawn) {
        // Lines only when rand_next() gives exactly 0.
        if (rand_next() != 0) {
            transition_draw_ellipses();
            ellipses_drawn = true;
        } else {
            transition_draw_lines();
            lines_drawn = true;
        }
    }
    if (!transition_fill->pattern) {
        // The first tile costs the transition one frame of its countdown.
        transition_pick_tile();
        return false;
    }
    if (fill_step_pattern(transition_fill)) return true;
    if (!transition_find_color(white)) return false;
    // The solid colour is drawn to keep the random sequence; the tiles paint.
    fill_start(transition_fill, found_x, found_y, transition_paint_color());
    transition_pick_tile();
    return true;
}

// One step of the chosen style.
static bool transition_step(void)
{
    switch (style) {
        case style_lines: return transition_step_lines();
        case style_wipes: return transition_step_wipes();
        case style_ellipses: return transition_step_ellipses();
        default: return transition_step_textured();
    }
}

// Makes the canvas and the fill, picks the style and sets the look.
static void transition_setup(void)
{
    transition_fill = fill_new();
    canvas = img_new();
    if (canvas) img_resize(canvas, screen_width, screen_height);
    if (transition_fill) transition_fill->target = canvas;
    countdown = 50;
    lines_drawn = false;
    ellipses_drawn = false;
    going = true;
    style = rand_next() % 4;
    fade_color = demo_random_fade_grey();
    blur_on = 1;
    glare_on = 0;
    fade_on = 0;
    white_on = 1;
    if (style == style_textured) blur_on = 0;
    if (style == style_wipes) {
        blur_on = 0;
        countdown = 16;
    }
    if (music) music->period = 320;
    if (text_font && text_font->sheet) {
        img_add_color(text_font->sheet, 0x000050);
        img_sub_color(text_font->sheet, 0x505000);
    }
}

// Counts down once the style is finished, runs its steps and shows the
// canvas; false when the countdown has run out. Without a canvas and a fill
// there is nothing to show (the set-up's tint still ran, so that the
// teardown's untint stays paired with it).
static bool transition_draw(void)
{
    if (!canvas || !canvas->pixels || !transition_fill) return false;
    if (!going && --countdown <= 0) return false;
    const int32_t calls = style == style_textured ? 16 : 32;
    for (int32_t i = 0; i < calls; i++) {
        going = transition_step();
        if (!going) break;
    }
    img_copy(canvas, frame);
    return true;
}

// Releases the fill, the canvas and the tile, and untints the text sheet.
static void transition_teardown(void)
{
    if (transition_fill) fill_delete(&transition_fill);
    if (canvas) img_delete(&canvas);
    if (tile) img_delete(&tile);
    if (text_font && text_font->sheet) {
        img_add_color(text_font->sheet, 0x505000);
        img_sub_color(text_font->sheet, 0x000050);
    }
}

// A transition: set-up, at most 750 frames with the bouncing letters (no
// flash), teardown.
const demo_part transition_part = {
    .name = "transition",
    .setup = transition_setup,
    .flash = false,
    .draw = transition_draw,
    .overlay = demo_letters_bounce,
    .teardown = transition_teardown,
    .budget = part_budget,
    .feeds_music = true,
    .release = nullptr,
};

// Runs a transition once.
void demo_transition(void) { demo_run_part(transition_part); }

}  // namespace demo
