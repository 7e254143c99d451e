// The star part's drawing step and a whole-screen flood fill. "cpu_us" is
// the processor time per run and "frame_%" its share of the frame period.
//
// BM_stars_draw: four stars of 29 points per ring on a screen-sized image,
// stepped, then drawn with lines 16, 12, 8 and 4 pixels thick, as the star
// part does every frame. BM_fill_whole_frame: a solid fill of a one-coloured
// 256 x 256 image from its centre, all 257 steps; each run paints the image
// in the other of two colours, so it starts one-coloured again.
#include "base/base.h"
#include "fill/fill.h"
#include "img/img.h"
#include "lstar/lstar.h"
#include "rand/rand.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>

namespace {

// Processor time of this thread, so other load on the machine does not count.
double thread_seconds(void)
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, double start)
{
    double per_run = (thread_seconds() - start) * 1e6 / double(state.iterations());
    state.counters["cpu_us"] = per_run;
    state.counters["frame_%"] = per_run * 100.0 / frame_period_us;
}

void BM_stars_draw(benchmark::State& state)
{
    const int32_t thickness[4] = {16, 12, 8, 4};
    rand_seed(273880913);
    LSTAR* stars[4];
    for (LSTAR*& star : stars) star = lstar_new();
    for (LSTAR* star : stars) lstar_set_count(star, 29);
    IMG* frame = img_new();
    img_resize(frame, screen_width, screen_height);
    double start = thread_seconds();
    for (auto _ : state) {
        for (LSTAR* star : stars) lstar_step(star);
        for (int k = 0; k < 4; k++) lstar_draw(stars[k], frame, thickness[k]);
        benchmark::DoNotOptimize(frame->pixels);
        benchmark::ClobberMemory();
    }
    report(state, start);
    img_delete(&frame);
    for (LSTAR*& star : stars) lstar_delete(&star);
}
BENCHMARK(BM_stars_draw)->Unit(benchmark::kMicrosecond);

void BM_fill_whole_frame(benchmark::State& state)
{
    const uint32_t colors[2] = {0xC0A0F0, 0x90E0B0};
    IMG* frame = img_new();
    img_resize(frame, screen_width, screen_height);
    img_fill(frame, colors[0]);
    FILL* fill = fill_new();
    fill->target = frame;
    int32_t runs = 0, steps = 0;
    double start = thread_seconds();
    for (auto _ : state) {
        fill_start(fill, screen_width / 2, screen_height / 2, colors[++runs & 1]);
        steps = 1;
        while (fill_step(fill)) steps++;
        benchmark::DoNotOptimize(frame->pixels);
        benchmark::ClobberMemory();
    }
    report(state, start);
    if (steps != 257) state.SkipWithError("the fill did not take 257 steps");
    fill_delete(&fill);
    img_delete(&frame);
}
BENCHMARK(BM_fill_whole_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
