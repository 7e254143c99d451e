// Outlined and filled ellipses and plain lines on a 256 x 256 picture, beside
// SDL2_gfx drawing the very same shapes through a software renderer into a
// 256 x 256 32-bit surface. Centres lie anywhere on the screen; outline radii
// are rand_next() % 128 each, filled radii rand_next() & 0x3f each, as the ellipse
// benchmark parts draw them. Read the ratios of items per second.
#include "base/base.h"
#include "img/img.h"
#include "rand/rand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#if defined(VORN_HAVE_SDL2GFX)
#include "sdl_peer.h"
#endif

namespace {

struct Shape {
    int32_t x, y, a, b;  // centre and radii, or the two ends of a line
    uint32_t color;
};

// Selects the seed, the ranges of the random sizes and the drawing call, so one runner per library
// serves all three shapes.
enum class Kind { outline, filled, line };

// Reseeds the shared generator with a fixed seed per kind, so run_img and run_sdl2gfx get
// identical lists. Each shape takes five draws in the order x, y, a, b, colour; changing that
// order or number changes the whole workload.
std::vector<Shape> random_shapes(Kind kind)
{
    rand_seed(kind == Kind::outline ? 1 : kind == Kind::filled ? 2 : 3);
    std::vector<Shape> shapes(1024);
    for (Shape& s : shapes) {
        s.x = rand_next() % screen_width;
        s.y = rand_next() % screen_height;
        if (kind == Kind::outline) {
            // Radii reach 127 while centres may lie at the edge, so many outlines leave the
            // picture: centre 10 with radius 100 spans -90 to 110. Handling the outside points is
            // part of the measured cost.
            s.a = rand_next() % 128;
            s.b = rand_next() % 128;
        } else if (kind == Kind::filled) {
            s.a = rand_next() & 0x3f;
            s.b = rand_next() & 0x3f;
        } else {
            s.a = rand_next() % screen_width;
            s.b = rand_next() % screen_height;
        }
        // Each channel is 0 to 127 plus 128, thus 128 to 255. The largest, 0x7f + 0x80 = 0xff,
        // still fits its byte, so nothing carries into the next channel.
        s.color = uint32_t(rand_next() & 0x7f7f7f) + 0x808080;
    }
    return shapes;
}

void run_img(benchmark::State& state, Kind kind)
{
    const std::vector<Shape> shapes = random_shapes(kind);
    IMG* image = img_new();
    img_resize(image, screen_width, screen_height);
    for (auto _ : state) {
        // One iteration draws the whole list over what earlier passes left; the picture is never
        // cleared. The test of kind sits inside the loop in both runners, so both sides bear it.
        for (const Shape& s : shapes) {
            if (kind == Kind::outline) img_ellipse(image, s.x, s.y, s.a, s.b, s.color);
            else if (kind == Kind::filled) img_fill_ellipse(image, s.x, s.y, s.a, s.b, s.color);
            else img_line(image, s.x, s.y, s.a, s.b, s.color);
        }
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    // Items are single shapes, 1024 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shapes.size()));
    img_delete(&image);
}

void BM_img_ellipse(benchmark::State& state) { run_img(state, Kind::outline); }
void BM_img_fill_ellipse(benchmark::State& state) { run_img(state, Kind::filled); }
void BM_img_line(benchmark::State& state) { run_img(state, Kind::line); }

#if defined(VORN_HAVE_SDL2GFX)
void run_sdl2gfx(benchmark::State& state, Kind kind)
{
    const std::vector<Shape> shapes = random_shapes(kind);
    SdlCanvas canvas;
    // On failure the benchmark is already marked skipped and the surface released, so leave
    // without closing the canvas.
    if (!sdl_canvas_open(canvas, state)) return;
    for (auto _ : state) {
        for (const Shape& s : shapes) {
            // The narrowing to Uint8 keeps only the low byte: 0xFF8090 splits into 0xFF, 0x80 and
            // 0x90.
            const Uint8 r = Uint8(s.color >> 16), g = Uint8(s.color >> 8), b = Uint8(s.color);
            // Coordinates and radii stay below 256, so the Sint16 casts lose nothing. Alpha 255
            // draws opaque.
            if (kind == Kind::outline) ellipseRGBA(canvas.renderer, Sint16(s.x), Sint16(s.y), Sint16(s.a), Sint16(s.b), r, g, b, 255);
            else if (kind == Kind::filled) filledEllipseRGBA(canvas.renderer, Sint16(s.x), Sint16(s.y), Sint16(s.a), Sint16(s.b), r, g, b, 255);
            else lineRGBA(canvas.renderer, Sint16(s.x), Sint16(s.y), Sint16(s.a), Sint16(s.b), r, g, b, 255);
        }
        // SDL may queue drawing commands, so the flush must stay inside the timed loop; otherwise
        // part of the drawing could escape the timing.
        sdl_canvas_finish_round(canvas);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shapes.size()));
    sdl_canvas_close(canvas);
}

void BM_sdl2gfx_ellipse(benchmark::State& state) { run_sdl2gfx(state, Kind::outline); }
void BM_sdl2gfx_filled_ellipse(benchmark::State& state) { run_sdl2gfx(state, Kind::filled); }
void BM_sdl2gfx_line(benchmark::State& state) { run_sdl2gfx(state, Kind::line); }
#endif

// Benchmarks run in the order of registration, so each img row is followed directly by its
// SDL2_gfx counterpart when that library is built in.
BENCHMARK(BM_img_ellipse);
#if defined(VORN_HAVE_SDL2GFX)
BENCHMARK(BM_sdl2gfx_ellipse);
#endif
BENCHMARK(BM_img_fill_ellipse);
#if defined(VORN_HAVE_SDL2GFX)
BENCHMARK(BM_sdl2gfx_filled_ellipse);
#endif
BENCHMARK(BM_img_line);
#if defined(VORN_HAVE_SDL2GFX)
BENCHMARK(BM_sdl2gfx_line);
#endif

}  // namespace
