// The presentation's scaling step (a 256 x 256 frame into a window K times as
// large) beside a plain memcpy of the scaled frame's bytes, timed in turns in
// the same loop. The goal: `ratio` (scaling time over memcpy time) at most 2
// for K = 1, 3, 4 and 8. The copy is between buffers that do not alias.
#include "base/base.h"
#include "copy_floor.h"
#include "img/img.h"
#include "xdpy/xdpy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

void BM_present_scale(benchmark::State& state)
{
    const int32_t k = int32_t(state.range(0));
    const int32_t width = screen_width * k, height = screen_height * k;
    const size_t scaled_bytes = size_t(width) * height * 4;
    IMG* frame = img_new();
    img_resize(frame, screen_width, screen_height);
    for (int32_t i = 0; i < screen_width * screen_height; i++) frame->pixels[i] = uint32_t(i * 2654435761u) >> 8;
    std::vector<uint32_t> window(size_t(width) * height);
    CopyFloor floor = copy_floor_make(scaled_bytes);
    using clock = std::chrono::steady_clock;
    clock::duration scaling{}, copying{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        xdpy_scale(frame, window.data(), width, height, width);
        benchmark::DoNotOptimize(window.data());
        const auto t1 = clock::now();
        std::memcpy(floor.to, floor.from, scaled_bytes);
        benchmark::DoNotOptimize(floor.to);
        const auto t2 = clock::now();
        scaling += t1 - t0;
        copying += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["scale_us"] = std::chrono::duration<double, std::micro>(scaling).count() / n;
    state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(copying).count() / n;
    state.counters["ratio"] = double(scaling.count()) / double(copying.count());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(scaled_bytes));
    img_delete(&frame);
}
BENCHMARK(BM_present_scale)->Arg(1)->Arg(3)->Arg(4)->Arg(8);

}  // namespace
