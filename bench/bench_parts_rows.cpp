// One frame of the letter rows and of the wave mesh: drawing, rate display,
// floating letters and finishing (blur for the rows, none for the mesh).
#include "part_frames.h"
#include "rand/rand.h"

#include <cstdlib>

namespace {

// Times frames of `draw` with the floating letters until the benchmark is
// satisfied; the frame clock runs on between frames, outside the timing.
void time_frames(benchmark::State& state, bool (*draw)(void))
{
    PartFrames frames;
    part_frames_prepare(frames, state);
    for (auto _ : state) {
        part_frame_start(frames);
        draw();
        demo::demo_draw_rate();
        demo::demo_letters_float();
        demo::demo_finish_frame();
        part_frame_stop(frames, state);
    }
    part_frames_report(frames, state);
}

void BM_part_rows(benchmark::State& state)
{
    part_frames_start_demo();
    rand_seed(1);
    demo::rows_part.setup();
    time_frames(state, demo::rows_part.draw);
    demo::rows_part.teardown();
}
BENCHMARK(BM_part_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_part_mesh(benchmark::State& state)
{
    part_frames_start_demo();
    rand_seed(1);
    demo::mesh_part.setup();
    time_frames(state, demo::mesh_part.draw);
}
BENCHMARK(BM_part_mesh)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
