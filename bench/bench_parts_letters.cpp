// One frame of the letter pictures part on the headless platform: the bars,
// the pictures, the rate display, the floating letters with the opening
// mosaic, and finishing (the headless hand-off of the finished frame is all
// that presentation costs here). Music, keys and pacing are left out. The
// frames run through whole runs of 900, so the 256 mosaic frames of each run
// weigh in the mean as they do in the demo. Reports the mean and the 99th
// percentile in microseconds and the mean's share of the 20000-microsecond
// frame period.
#include "demo.h"

#include "fps/fps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// The part's steps, driven one by one here.
namespace demo {
void letters_setup(void);
bool letters_draw(void);
void letters_overlay(void);
void letters_teardown(void);
}  // namespace demo

namespace {

constexpr double frame_period_us = 20000.0;
constexpr int64_t run_frames = 900;

void BM_part_letters(benchmark::State& state)
{
    if (!demo::frame) demo::demo_startup();
    std::srand(1);
    std::vector<double> costs;
    costs.reserve(size_t(state.max_iterations));
    int64_t f = 0;
    demo::letters_setup();
    for (auto _ : state) {
        if (f == run_frames) {
            demo::letters_teardown();
            demo::letters_setup();
            f = 0;
        }
        fps_start(demo::clock);
        const auto t0 = std::chrono::steady_clock::now();
        demo::letters_draw();
        demo::demo_draw_rate();
        demo::letters_overlay();
        demo::demo_finish_frame();
        const auto t1 = std::chrono::steady_clock::now();
        fps_stop(demo::clock);
        f++;
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds * 1e6);
    }
    demo::letters_teardown();
    if (costs.empty()) return;
    double sum = 0;
    for (double c : costs) sum += c;
    const double mean = sum / double(costs.size());
    std::sort(costs.begin(), costs.end());
    const double p99 = costs[std::min(costs.size() - 1, size_t(double(costs.size()) * 0.99))];
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = p99;
    state.counters["period_pct"] = 100.0 * mean / frame_period_us;
}
// Two whole runs of the part.
BENCHMARK(BM_part_letters)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2 * run_frames);

}  // namespace
