// One frame of the letter pictures part: the bars, the pictures, the rate
// display, the floating letters with the opening mosaic, and finishing. The
// frames run through whole runs of 900, so the 256 mosaic frames of each run
// weigh in the mean as they do in the demo.
#include "part_frames.h"
#include "rand/rand.h"

#include <cstdlib>

namespace {

const int64_t run_frames = demo::letters_part.budget;

void BM_part_letters(benchmark::State& state)
{
    PartFrames frames;
    part_frames_prepare(frames, state);
    rand_seed(1);
    int64_t f = 0;
    demo::letters_part.setup();
    for (auto _ : state) {
        if (f == run_frames) {
            demo::letters_part.teardown();
            demo::letters_part.setup();
            f = 0;
        }
        part_frame_start(frames);
        demo::letters_part.draw();
        demo::demo_draw_rate();
        demo::letters_part.overlay();
        demo::demo_finish_frame();
        part_frame_stop(frames, state);
        f++;
    }
    demo::letters_part.teardown();
    part_frames_report(frames, state);
}
// Two whole runs of the part.
BENCHMARK(BM_part_letters)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2 * run_frames);

}  // namespace
