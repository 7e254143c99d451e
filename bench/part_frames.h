// Timing single frames of a demo part on the headless platform, for the
// part benchmarks: the part's drawing step, its overlay and finishing (the
// headless hand-off of the finished frame is all that presentation costs
// there). Music, keys and pacing stay outside the timing. Each benchmark
// reports the mean and 99th percentile of its frames in microseconds and the
// mean's share of the frame period.
//
// With VORN_BENCH_PACED=1 in the environment each frame starts a frame
// period after the one before, as in the running demo, instead of right
// after it. A processor left idle for most of a period wakes slowly: paced
// frames cost several times what back-to-back ones do, on any platform, and
// these are the figures to set against the demo's own clock in a browser.
#pragma once

#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "fps/fps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

struct PartFrames {
    std::vector<double> costs;  // microseconds per frame
    std::chrono::steady_clock::time_point started;
};

// Starts the demo, with its assets, once per benchmark program.
inline void part_frames_start_demo(void)
{
    if (!demo::demo_started()) demo::demo_startup();
}

// Starts the demo and makes room for the frames' costs.
inline void part_frames_prepare(PartFrames& frames, benchmark::State& state)
{
    part_frames_start_demo();
    frames.costs.clear();
    frames.costs.reserve(size_t(state.max_iterations));
}

// Opens a frame on the frame clock and starts timing it; paced, first waits
// out the rest of the frame period that the previous frame began.
inline void part_frame_start(PartFrames& frames)
{
    static const bool paced = std::getenv("VORN_BENCH_PACED") && std::getenv("VORN_BENCH_PACED")[0] == '1';
    if (paced && frames.started.time_since_epoch().count() != 0)
        std::this_thread::sleep_until(frames.started + std::chrono::microseconds(1000000 / frame_rate));
    demo::demo_frame_start();
    frames.started = std::chrono::steady_clock::now();
}

// Stops timing the frame and counts it on the frame clock.
inline void part_frame_stop(PartFrames& frames, benchmark::State& state)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frames.started).count();
    fps_stop(demo::clock);
    state.SetIterationTime(seconds);
    frames.costs.push_back(seconds * 1e6);
}

inline void part_frames_report(PartFrames& frames, benchmark::State& state)
{
    if (frames.costs.empty()) return;
    double sum = 0;
    for (double c : frames.costs) sum += c;
    const double mean = sum / double(frames.costs.size());
    std::sort(frames.costs.begin(), frames.costs.end());
    const size_t p99 = std::min(frames.costs.size() - 1, size_t(double(frames.costs.size()) * 0.99));
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = frames.costs[p99];
    state.counters["period_pct"] = 100.0 * mean / frame_period_us;
}
