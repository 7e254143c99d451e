// Gentle mode's cost: the flash limiter on the real frames of one whole
// cycle, each frame timed beside a memcpy of it between two buffers that do
// not alias (copy_floor.h), in the same run. Reported as ratios to the copy:
// for the whole cycle (cycle_x) and for the entry where it costs most
// (worst_x, entry worst_entry of 1 to 12), with the share of pixels that
// differ from what was shown before (changed_pct) and that were held.
// The goal is at most 2 copies for the whole cycle; BM_gentle_unchanged
// times the common case alone, a frame shown again as it was.
#include "copy_floor.h"
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "flash/flash.h"
#include "img/img.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr size_t frame_bytes = size_t(screen_width) * screen_height * 4;

struct Costs {
    double copy_ns[demo::cycle_length] = {};
    double limit_ns[demo::cycle_length] = {};
    int64_t held = 0, changed = 0, frames = 0;
    CopyFloor floor = copy_floor_make(frame_bytes);
    FLASH_LIMIT* limit = nullptr;
};

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// Each frame: into the floor's source (untimed), then the copy and the
// limiter on that same source, each timed once.
void time_frame(const IMG* frame, int64_t index, void* user)
{
    Costs& c = *static_cast<Costs*>(user);
    const int32_t entry = std::max(demo::demo_entry(), 0);
    std::memcpy(c.floor.from, frame->pixels, frame_bytes);
    IMG source = {0, 0, frame->width, frame->height, reinterpret_cast<uint32_t*>(c.floor.from)};
    for (int32_t i = 0; index > 0 && i < frame->width * frame->height; i++)
        c.changed += source.pixels[i] != c.limit->shown->pixels[i];
    auto start = std::chrono::steady_clock::now();
    std::memcpy(c.floor.to, c.floor.from, frame_bytes);
    benchmark::ClobberMemory();
    c.copy_ns[entry] += since(start);
    start = std::chrono::steady_clock::now();
    const IMG* shown = flash_limit_apply(c.limit, &source, index, headless_now_us());
    benchmark::DoNotOptimize(shown);
    c.limit_ns[entry] += since(start);
    c.held += c.limit->held;
    c.frames++;
}

void BM_gentle_cycle(benchmark::State& state)
{
    if (!demo::demo_started()) demo::demo_startup();
    for (auto _ : state) {
        Costs costs;
        costs.limit = flash_limit_new(screen_width, screen_height);
        headless_set_frame_sink(time_frame, &costs);
        demo::demo_run_cycle();
        headless_set_frame_sink(nullptr, nullptr);
        flash_limit_delete(&costs.limit);
        double copy = 0, limit = 0, worst = 0;
        int32_t worst_entry = 0;
        for (int32_t e = 0; e < demo::cycle_length; e++) {
            copy += costs.copy_ns[e];
            limit += costs.limit_ns[e];
            const double ratio = costs.copy_ns[e] > 0 ? costs.limit_ns[e] / costs.copy_ns[e] : 0;
            if (ratio > worst) worst = ratio, worst_entry = e + 1;
        }
        state.SetIterationTime(limit / 1e9);
        state.counters["cycle_x"] = limit / copy;
        state.counters["worst_x"] = worst;
        state.counters["worst_entry"] = worst_entry;
        state.counters["limit_us"] = limit / 1e3 / double(costs.frames);
        state.counters["copy_us"] = copy / 1e3 / double(costs.frames);
        state.counters["changed_pct"] =
            100.0 * double(costs.changed) / (double(costs.frames) * screen_width * screen_height);
        state.counters["held_pct"] = 100.0 * double(costs.held) / (double(costs.frames) * screen_width * screen_height);
    }
}
BENCHMARK(BM_gentle_cycle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The common case alone: the start-up picture shown again unchanged, the
// limiter beside the memcpy, both timed over the same repetitions
// (steady_x).
void BM_gentle_unchanged(benchmark::State& state)
{
    if (!demo::demo_started()) demo::demo_startup();
    CopyFloor floor = copy_floor_make(frame_bytes);
    std::memcpy(floor.from, demo::frame->pixels, frame_bytes);
    IMG source = {0, 0, screen_width, screen_height, reinterpret_cast<uint32_t*>(floor.from)};
    FLASH_LIMIT* limit = flash_limit_new(screen_width, screen_height);
    int64_t frame = 0;
    flash_limit_apply(limit, &source, frame++, 0);
    double copy = 0, limited = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(floor.to, floor.from, frame_bytes);
        benchmark::ClobberMemory();
        copy += since(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(flash_limit_apply(limit, &source, frame, frame * 20'000));
        frame++;
        limited += since(start);
        state.SetIterationTime(since(start) / 1e9);
    }
    state.counters["steady_x"] = limited / copy;
    flash_limit_delete(&limit);
}
BENCHMARK(BM_gentle_unchanged)->UseManualTime();

}  // namespace
