// The per-frame effects on the 256 x 256 frame, to be read beside
// BM_memcpy_frame (bench_frame.cpp): blur with radius 2 on every channel and
// glare with shift 3, as frame finishing runs them. Thick lines beside
// SDL2_gfx's thickLineRGBA on a software renderer, both drawing the same
// random lines into a 256 x 256 picture.
#include "base/base.h"
#include "img/img.h"
#include "imgfx/imgfx.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#if defined(VORN_HAVE_SDL2GFX)
#include "sdl_peer.h"
#endif

namespace {

constexpr size_t frame_bytes = size_t(screen_width) * screen_height * 4;

IMG* random_frame(uint32_t seed)
{
    std::mt19937 rng(seed);
    IMG* image = img_new();
    img_resize(image, screen_width, screen_height);
    for (int32_t i = 0; i < screen_width * screen_height; i++) image->pixels[i] = rng() & 0xFFFFFF;
    return image;
}

void BM_imgfx_blur(benchmark::State& state)
{
    IMG* source = random_frame(1);
    IMG* destination = random_frame(2);
    for (auto _ : state) {
        imgfx_blur(source, destination, 2, 2, 2);
        benchmark::DoNotOptimize(destination->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&source);
    img_delete(&destination);
}
BENCHMARK(BM_imgfx_blur);

void BM_imgfx_glare(benchmark::State& state)
{
    IMG* source = random_frame(3);
    IMG* destination = random_frame(4);
    for (auto _ : state) {
        imgfx_glare(source, destination, 3);
        benchmark::DoNotOptimize(destination->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&source);
    img_delete(&destination);
}
BENCHMARK(BM_imgfx_glare);

// 256 random lines, ends a little beyond the picture on every side, band
// widths 1 to 8 pixels as the line stars use them.
struct Line {
    int16_t x0, y0, x1, y1;
    uint8_t thickness;
    uint32_t c0, c1;
};

std::vector<Line> random_lines(void)
{
    std::mt19937 rng(5);
    std::vector<Line> lines(256);
    for (Line& l : lines) {
        l.x0 = int16_t(int32_t(rng() % 320) - 32);
        l.y0 = int16_t(int32_t(rng() % 320) - 32);
        l.x1 = int16_t(int32_t(rng() % 320) - 32);
        l.y1 = int16_t(int32_t(rng() % 320) - 32);
        l.thickness = uint8_t(rng() % 8 + 1);
        l.c0 = (rng() & 0x7F7F7F) + 0x808080;
        l.c1 = (rng() & 0x7F7F7F) + 0x808080;
    }
    return lines;
}

void BM_imgfx_thick_line(benchmark::State& state)
{
    const std::vector<Line> lines = random_lines();
    IMG* image = random_frame(6);
    for (auto _ : state) {
        for (const Line& l : lines) imgfx_thick_line(image, l.x0, l.y0, l.c0, l.x1, l.y1, l.c1, l.thickness);
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
    img_delete(&image);
}
BENCHMARK(BM_imgfx_thick_line);

#if defined(VORN_HAVE_SDL2GFX)
void BM_sdl2gfx_thick_line(benchmark::State& state)
{
    const std::vector<Line> lines = random_lines();
    SdlCanvas canvas;
    if (!sdl_canvas_open(canvas, state)) return;
    for (auto _ : state) {
        for (const Line& l : lines)
            thickLineRGBA(canvas.renderer, l.x0, l.y0, l.x1, l.y1, l.thickness, Uint8(l.c0 >> 16), Uint8(l.c0 >> 8),
                          Uint8(l.c0), 255);
        sdl_canvas_finish_round(canvas);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
    sdl_canvas_close(canvas);
}
BENCHMARK(BM_sdl2gfx_thick_line);
#endif

}  // namespace
