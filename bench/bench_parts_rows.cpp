// One frame of the letter rows and of the wave mesh on the headless
// platform: the part's drawing step, the rate display, the floating letters
// and finishing (blur for the rows, none for the mesh; the headless hand-off
// of the finished frame is all that presentation costs here). Music, keys
// and pacing are left out. Each benchmark reports the mean and the 99th
// percentile of its frames in microseconds and the mean's share of the
// 20000-microsecond frame period.
#include "demo.h"

#include "fps/fps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// The parts' steps, driven one by one here.
namespace demo {
void rows_setup(void);
bool rows_draw(void);
void rows_teardown(void);
void mesh_setup(void);
bool mesh_step(void);
}  // namespace demo

namespace {

constexpr double frame_period_us = 20000.0;

void ensure_demo(void)
{
    if (!demo::frame) demo::demo_startup();
}

// Times frames of `draw` with the floating letters until the benchmark is
// satisfied; the frame clock runs on between frames, outside the timing.
void time_frames(benchmark::State& state, bool (*draw)(void))
{
    std::vector<double> costs;
    costs.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        fps_start(demo::clock);
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        demo::demo_draw_rate();
        demo::demo_letters_float();
        demo::demo_finish_frame();
        const auto t1 = std::chrono::steady_clock::now();
        fps_stop(demo::clock);
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds * 1e6);
    }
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

void BM_part_rows(benchmark::State& state)
{
    ensure_demo();
    std::srand(1);
    demo::rows_setup();
    time_frames(state, demo::rows_draw);
    demo::rows_teardown();
}
BENCHMARK(BM_part_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_part_mesh(benchmark::State& state)
{
    ensure_demo();
    std::srand(1);
    demo::mesh_setup();
    time_frames(state, demo::mesh_step);
}
BENCHMARK(BM_part_mesh)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
