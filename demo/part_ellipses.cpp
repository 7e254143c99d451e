// The ellipse benchmarks: as many random ellipses a frame as fit the period.
//
// Two parts of one design: the ellipse benchmark draws outlines, the
// filled-ellipse benchmark filled ellipses; the table below holds what
// differs. Each frame draws the benchmark's number of random ellipses, then
// moves its counter by one: up when the previous frame had time to spare,
// down when it had none, never below 0. So the counter settles where the
// drawing just fits the frame period, and the statistics text shows it. The
// counters carry over from run to run. The frame is cleared to white after
// every frame and the music is not fed. Nothing is allocated; the text
// font's sheet is tinted while a benchmark runs.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "rand/rand.h"

#include "font/font.h"
#include "fps/fps.h"
#include "watch/watch.h"
#include "img/img.h"
#include "sample/sample.h"

#include <climits>

namespace demo {

// The benchmarks' counters, kept from run to run and cycle to cycle.
int32_t ellipse_count = 0;
int32_t filled_count = 0;

static constexpr int32_t benchmark_budget = part_budget;

struct ellipse_benchmark {
    int32_t* count;                // the benchmark's counter
    int32_t extra;                 // ellipses drawn each frame beyond the counter
    void (*draw)(int32_t n);       // draws n random ellipses into the frame
    const char* title;             // first and third line of the statistics
    uint32_t tint_add, tint_sub;   // the sheet's tint, undone in reverse by the teardown
};

// Outlines anywhere on the screen, up to half its size, in any colour.
static void benchmark_draw_outlines(int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        const int32_t cx = rand_next() % screen_width;
        const int32_t cy = rand_next() % screen_height;
        const int32_t rx = rand_next() % (screen_width / 2);
        const int32_t ry = rand_next() % (screen_height / 2);
        const uint32_t color = uint32_t(rand_next()) & 0xFFFFFF;  // only the low three bytes are a colour
        img_ellipse(frame, cx, cy, rx, ry, color);
    }
}

// Filled ellipses of radii up to 63 in colours of the hue circle.
static void benchmark_draw_filled(int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        const int32_t cx = rand_next() % screen_width;
        const int32_t cy = rand_next() % screen_height;
        const int32_t rx = rand_next() & 0x3f;
        const int32_t ry = rand_next() & 0x3f;
        const uint32_t color = uint32_t(sample_get(color_table, rand_next() % color_table_length));
        img_fill_ellipse(frame, cx, cy, rx, ry, color);
    }
}

static const ellipse_benchmark outline_benchmark = {
    &ellipse_count, 0, benchmark_draw_outlines, "ELLIPSES\n", 0x005000, 0x500050,
};
static const ellipse_benchmark filled_benchmark = {
    &filled_count, 1, benchmark_draw_filled, "FILLED ELLIPSES\n", 0x000020, 0x505000,
};

// The benchmark now running, read by the drawing step.
static const ellipse_benchmark* running = &outline_benchmark;

// One line of the statistics text, its left edge at the screen's.
static void benchmark_put_line(int32_t y, const char* text)
{
    text_font->x = 0;
    text_font->y = y;
    font_put_text(text_font, text);
}

// Picks the fade grey, clears to white without effects and tints the sheet.
static void benchmark_setup(const ellipse_benchmark* benchmark)
{
    running = benchmark;
    fade_color = demo_random_fade_grey();
    blur_on = 0;
    glare_on = 0;
    fade_on = 0;
    white_on = 1;
    if (text_font) {
        img_add_color(text_font->sheet, benchmark->tint_add);
        img_sub_color(text_font->sheet, benchmark->tint_sub);
    }
}

// Draws this frame's ellipses, adjusts the counter by the previous frame's
// slack, and writes the statistics.
static bool benchmark_draw(void)
{
    int32_t& count = *running->count;
    running->draw(count + running->extra);
    watch_drew_ellipses(count + running->extra);
    if (clock && clock->slack > 0) {
        if (count < INT32_MAX - 1) count++;
    } else if (count > 0) {
        count--;
    }
    if (!stats_on || !text_font) return true;
    benchmark_put_line(32, running->title);
    benchmark_put_line(48, "BENCHMARK\n");
    benchmark_put_line(screen_height - 64, running->title);
    benchmark_put_line(screen_height - 48, "PER FRAME:\n");
    text_font->x = 0;
    text_font->y = screen_height - 32;
    font_put_number(text_font, uint32_t(count));
    return true;
}

// Undoes the sheet's tint as far as its saturation allows.
static void benchmark_teardown(void)
{
    if (!text_font) return;
    img_add_color(text_font->sheet, running->tint_sub);
    img_sub_color(text_font->sheet, running->tint_add);
}

// The set-ups of the two benchmarks.
static void outlines_setup(void) { benchmark_setup(&outline_benchmark); }
static void filled_setup(void) { benchmark_setup(&filled_benchmark); }

// The ellipse benchmark: set-up, flash, 750 frames of outlines without music
// and with the scattered letters, teardown.
const demo_part ellipses_part = {
    .name = "ellipses",
    .setup = outlines_setup,
    .flash = true,
    .draw = benchmark_draw,
    .overlay = demo_letters_scatter,
    .teardown = benchmark_teardown,
    .budget = benchmark_budget,
    .feeds_music = false,
    .release = nullptr,
};
// The filled-ellipse benchmark: one ellipse more than its counter, with the
// bouncing letters.
const demo_part filled_ellipses_part = {
    .name = "filled ellipses",
    .setup = filled_setup,
    .flash = true,
    .draw = benchmark_draw,
    .overlay = demo_letters_bounce,
    .teardown = benchmark_teardown,
    .budget = benchmark_budget,
    .feeds_music = false,
    .release = nullptr,
};

// Runs the ellipse benchmark once.
void demo_part_ellipses(void) { demo_run_part(ellipses_part); }

// Runs the filled-ellipse benchmark once.
void demo_part_filled_ellipses(void) { demo_run_part(filled_ellipses_part); }

}  // namespace demo
