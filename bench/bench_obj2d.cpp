// The wave mesh's drawing step, through the demo's own part: its 8192
// segments copied from the model, coloured from the demo's colour table,
// drawn mirrored into the frame, and the lattice moved one frame on.
// "cpu_us" is the processor time per frame and "frame_%" its share of the
// frame period.
#include "demo.h"
#include "parts.h"

#include "base/base.h"
#include "img/img.h"
#include "rand/rand.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Processor time of this thread, so other load on the machine does not count.
double thread_seconds(void)
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_mesh_draw(benchmark::State& state)
{
    if (!demo::demo_started()) demo::demo_startup();
    rand_seed(1);
    demo::mesh_part.setup();
    double start = thread_seconds();
    for (auto _ : state) {
        demo::mesh_part.draw();
        benchmark::DoNotOptimize(demo::frame->pixels);
        benchmark::ClobberMemory();
    }
    double per_frame = (thread_seconds() - start) * 1e6 / double(state.iterations());
    state.counters["cpu_us"] = per_frame;
    state.counters["frame_%"] = per_frame * 100.0 / frame_period_us;
}
BENCHMARK(BM_mesh_draw)->Unit(benchmark::kMicrosecond);

}  // namespace
