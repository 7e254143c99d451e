// One frame of the rotating stars and of a transition on the headless
// platform: the part's drawing step, the rate display, the bouncing letters
// and finishing (blur where the part's look has it; the headless hand-off of
// the finished frame is all that presentation costs here). Music, keys and
// pacing are left out. The frames run through whole runs, each with a new
// set-up, so that the looks the set-ups choose (trails or white; the four
// transition styles) weigh in the mean as they do in the demo. Each
// benchmark reports the mean and the 99th percentile of its frames in
// microseconds and the mean's share of the 20000-microsecond frame period.
#include "demo.h"

#include "fps/fps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// The parts' steps, driven one by one here.
namespace demo {
void stars_setup(void);
bool stars_draw(void);
void stars_teardown(void);
bool transition_setup(void);
bool transition_draw(void);
void transition_teardown(void);
}  // namespace demo

namespace {

constexpr double frame_period_us = 20000.0;
constexpr int64_t stars_frames = 750;
constexpr int64_t transition_budget = 750;

using clock_type = std::chrono::steady_clock;

// Finishes a frame whose drawing began at t0 and notes what it cost.
void finish_frame(benchmark::State& state, std::vector<double>& costs, clock_type::time_point t0)
{
    demo::demo_draw_rate();
    demo::demo_letters_bounce();
    demo::demo_finish_frame();
    const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    fps_stop(demo::clock);
    state.SetIterationTime(seconds);
    costs.push_back(seconds * 1e6);
}

void report(benchmark::State& state, std::vector<double>& costs)
{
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

void BM_part_stars(benchmark::State& state)
{
    if (!demo::frame) demo::demo_startup();
    std::srand(1);
    std::vector<double> costs;
    costs.reserve(size_t(state.max_iterations));
    int64_t f = 0;
    demo::stars_setup();
    for (auto _ : state) {
        if (f == stars_frames) {
            demo::stars_teardown();
            demo::stars_setup();
            f = 0;
        }
        fps_start(demo::clock);
        const auto t0 = clock_type::now();
        demo::stars_draw();
        finish_frame(state, costs, t0);
        f++;
    }
    demo::stars_teardown();
    report(state, costs);
}
// Four whole runs of the part.
BENCHMARK(BM_part_stars)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4 * stars_frames);

void BM_part_transition(benchmark::State& state)
{
    if (!demo::frame) demo::demo_startup();
    std::srand(1);
    std::vector<double> costs;
    costs.reserve(size_t(state.max_iterations));
    int64_t f = 0, transitions = 1;
    demo::transition_setup();
    for (auto _ : state) {
        for (;;) {
            fps_start(demo::clock);
            const auto t0 = clock_type::now();
            if (f < transition_budget && demo::transition_draw()) {
                finish_frame(state, costs, t0);
                break;
            }
            // The countdown ran out, or the budget: that pass showed nothing.
            // The next transition begins, its set-up outside the timing.
            demo::transition_teardown();
            demo::transition_setup();
            f = 0;
            transitions++;
        }
        f++;
    }
    demo::transition_teardown();
    report(state, costs);
    state.counters["transitions"] = double(transitions);
}
// Enough frames for a dozen or so transitions of every style.
BENCHMARK(BM_part_transition)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace
