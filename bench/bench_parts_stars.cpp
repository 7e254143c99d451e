// One frame of the rotating stars and of a transition on the headless
// platform: the part's drawing step, the rate display, the bouncing letters
// and finishing (blur where the part's look has it; the headless hand-off of
// the finished frame is all that presentation costs here). Music, keys and
// pacing are left out. The frames run through whole runs, each with a new
// set-up, so that the looks the set-ups choose (trails or white; the four
// transition styles) weigh in the mean as they do in the demo. Each
// benchmark reports the mean and the 99th percentile of its frames in
// microseconds and the mean's share of the frame period.
#include "part_frames.h"
#include "rand/rand.h"

#include <cstdlib>

namespace {

const int64_t stars_frames = demo::stars_part.budget;
const int64_t transition_budget = demo::transition_part.budget;

// Finishes a frame with the bouncing letters and stops its timing.
void finish_frame(PartFrames& frames, benchmark::State& state)
{
    demo::demo_draw_rate();
    demo::demo_letters_bounce();
    demo::demo_finish_frame();
    part_frame_stop(frames, state);
}

void BM_part_stars(benchmark::State& state)
{
    PartFrames frames;
    part_frames_prepare(frames, state);
    rand_seed(1);
    int64_t f = 0;
    demo::stars_part.setup();
    for (auto _ : state) {
        if (f == stars_frames) {
            demo::stars_part.teardown();
            demo::stars_part.setup();
            f = 0;
        }
        part_frame_start(frames);
        demo::stars_part.draw();
        finish_frame(frames, state);
        f++;
    }
    demo::stars_part.teardown();
    part_frames_report(frames, state);
}
// Four whole runs of the part.
BENCHMARK(BM_part_stars)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4 * stars_frames);

void BM_part_transition(benchmark::State& state)
{
    PartFrames frames;
    part_frames_prepare(frames, state);
    rand_seed(1);
    int64_t f = 0, transitions = 1;
    demo::transition_part.setup();
    for (auto _ : state) {
        for (;;) {
            part_frame_start(frames);
            if (f < transition_budget && demo::transition_part.draw()) {
                finish_frame(frames, state);
                break;
            }
            // The countdown ran out, or the budget: that pass showed nothing.
            // The next transition begins, its set-up outside the timing.
            demo::transition_part.teardown();
            demo::transition_part.setup();
            f = 0;
            transitions++;
        }
        f++;
    }
    demo::transition_part.teardown();
    part_frames_report(frames, state);
    state.counters["transitions"] = double(transitions);
}
// Enough frames for a dozen or so transitions of every style.
BENCHMARK(BM_part_transition)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace
