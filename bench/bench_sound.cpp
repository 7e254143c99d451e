// The soundtrack's costs: composing the 96 sounds at start-up, and the two
// kinds of music frame, measured against the frame period
// (the frame_share counter: 1 is a whole period).
#include "demo.h"

#include "base/base.h"
#include "fps/fps.h"
#include "music/music.h"
#include "rand/rand.h"
#include "sample/sample.h"
#include "xsnd/xsnd.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr double frame_period_seconds = frame_period_us / 1e6;

// Time per iteration as a share of one frame period.
benchmark::Counter frame_share(void)
{
    return benchmark::Counter(frame_period_seconds,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The demo's records as a frame of music finds them, on the headless stream.
void prepare_demo(void)
{
    if (!demo::audio) demo::audio = xsnd_new();
    if (!demo::clock) demo::clock = fps_new();
    if (!demo::music) {
        rand_seed(45429);
        demo::demo_compose_soundtrack();
        // A first arrangement blended in, as after the opening seconds.
        music_arrange(demo::music);
        for (int i = 0; i < 100; i++) music_blend(demo::music, 127);
    }
    demo::muted = 0;
}

void BM_compose_soundtrack(benchmark::State& state)
{
    demo::demo_free_soundtrack();
    for (auto _ : state) {
        rand_seed(45429);
        demo::demo_compose_soundtrack();
        benchmark::DoNotOptimize(demo::music);
        state.PauseTiming();
        demo::demo_free_soundtrack();
        state.ResumeTiming();
    }
    state.counters["frame_share"] = frame_share();
}
BENCHMARK(BM_compose_soundtrack)->Unit(benchmark::kMillisecond);

// A frame of the steady style that only blends and feeds the stream.
void BM_music_frame_blend(benchmark::State& state)
{
    prepare_demo();
    demo::clock->frames = 1;
    for (auto _ : state) {
        demo::demo_music_feed_steady();
        benchmark::ClobberMemory();
    }
    state.counters["frame_share"] = frame_share();
}
BENCHMARK(BM_music_frame_blend)->Unit(benchmark::kMicrosecond);

// A seed under which the varied style picks the faded arrangement with
// eight copies: an even first draw, then c = 3 from the sixth of the six.
unsigned faded_eight_seed(void)
{
    for (unsigned seed = 1;; seed++) {
        rand_seed(seed);
        const int choice = rand_next();
        for (int i = 0; i < 5; i++) rand_next();
        if (choice % 2 == 0 && rand_next() % 4 == 3) return seed;
    }
}

// A re-arrangement frame: the faded style with eight copies, then the feed.
void BM_music_frame_rearrange(benchmark::State& state)
{
    prepare_demo();
    demo::clock->frames = 0;
    const unsigned seed = faded_eight_seed();
    for (auto _ : state) {
        rand_seed(seed);
        demo::demo_music_feed_varied();
        benchmark::ClobberMemory();
    }
    state.counters["frame_share"] = frame_share();
}
BENCHMARK(BM_music_frame_rearrange)->Unit(benchmark::kMicrosecond);

}  // namespace
