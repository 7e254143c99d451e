// The wave mesh on the headless platform: every frame shows the 64 x 64
// lattice of the previous frame's waves, mirrored to (512 - X, Y - 64), in
// its diagonal colour rows; the objects persist, so a later run opens with
// the mesh the last run left.
#include "demo.h"
#include "demo_started.h"
#include "rand/rand.h"

#include "base/base.h"
#include "fps/fps.h"
#include "img/img.h"
#include "platform/headless/headless.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The waves a set-up draws from a seed, in the order it draws them.
struct Waves {
    int32_t phase1, speed1, amp1, freq1;
    int32_t phase2, speed2, amp2, freq2;
};

Waves waves_from_seed(unsigned seed)
{
    rand_seed(seed);
    Waves w;
    w.phase1 = rand_next() & 1023;
    w.speed1 = (rand_next() & 0xf) + 3;
    w.amp1 = (rand_next() & 0xf) + 12;
    w.freq1 = (rand_next() & 0x1f) + 24;
    w.phase2 = rand_next() & 1023;
    w.speed2 = (rand_next() & 0x1f) + 3;
    w.amp2 = (rand_next() & 0xf) + 12;
    w.freq2 = (rand_next() & 0x1f) + 24;
    return w;
}

// The lattice after `steps` frames of the waves, drawn as the mesh shows it
// at frame clock c: segment k of block k / 64 joins point [i][j] to its right
// neighbour (blocks 0 to 63, rows) or to the one below (blocks 64 to 127,
// columns), the last of each to itself; blocks 2i and 2i + 1 share colour
// row i. The last segment is drawn first.
void draw_mesh(IMG* into, const Waves& w, int32_t steps, int64_t c)
{
    auto x = [](int32_t i, int32_t j) { return 512 - (6 * j + 6 * i); };
    auto y = [&](int32_t i, int32_t j) {
        const int32_t s1 = sine[(w.phase1 + steps * w.speed1 + w.freq1 * i) & 1023];
        const int32_t s2 = sine[(w.phase2 + steps * w.speed2 + w.freq2 * j) & 1023];
        return 6 * i + ((w.amp1 * s1 + w.amp2 * s2) >> 15) - 64;
    };
    for (int32_t k = 2 * 64 * 64 - 1; k >= 0; k--) {
        const int32_t block = k / 64, j = k % 64;
        const int32_t i0 = block < 64 ? block : block - 64;
        const int32_t i1 = block < 64 ? i0 : std::min(i0 + 1, 63);
        const int32_t j1 = block < 64 ? std::min(j + 1, 63) : j;
        const uint32_t color = uint32_t(sample_get(demo::color_table, int32_t((10 * c + 16 * (block / 2) + 16 * j) % 1536)));
        img_line(into, x(i0, j), y(i0, j), x(i1, j1), y(i1, j1), color);
    }
}

struct Seen {
    int64_t first;
    std::vector<std::vector<uint32_t>> frames;  // the drawn frame
    std::vector<int64_t> clocks;                // the frame clock it was drawn at
};

void seen_sink(const IMG*, int64_t index, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    const IMG* drawn = demo::frame;
    if (index - seen->first != int64_t(seen->frames.size())) return;
    seen->frames.emplace_back(drawn->pixels, drawn->pixels + drawn->width * drawn->height);
    seen->clocks.push_back(demo::clock->frames);
}

TEST(Mesh, LatticeLayoutColoursAndPersistence)
{
    // The first run's first frame draws the segments as they were made,
    // far off the screen; each later frame the previous frame's waves. The
    // second run opens with the first run's last waves.
    const Waves first = waves_from_seed(7), second = waves_from_seed(8);
    struct Shown {
        int32_t run, frame;
        const Waves* waves;  // nullptr: nothing on the screen
        int32_t steps;
    };
    const Shown table[] = {
        {0, 0, nullptr, 0},   {0, 1, &first, 0},  {0, 2, &first, 1}, {0, 3, &first, 2},
        {1, 0, &first, 3},    {1, 1, &second, 0}, {1, 2, &second, 1},
    };
    const unsigned seeds[2] = {7, 8};
    const int32_t run_frames[2] = {4, 3};

    IMG* model = img_new();
    img_resize(model, screen_width, screen_height);
    for (int32_t run = 0; run < 2; run++) {
        Seen seen{headless_frame_count(), {}, {}};
        headless_set_frame_sink(seen_sink, &seen);
        headless_push_key(seen.first + run_frames[run] - 1, ' ');  // due once that frame is shown
        rand_seed(seeds[run]);
        demo::demo_part_mesh();
        headless_set_frame_sink(nullptr, nullptr);
        ASSERT_EQ(int32_t(seen.frames.size()), run_frames[run]);
        EXPECT_EQ(demo::fade_color, 0x080808u);
        EXPECT_EQ(demo::blur_on | demo::glare_on | demo::fade_on | demo::white_on, 0);

        for (const Shown& shown : table) {
            if (shown.run != run) continue;
            SCOPED_TRACE(testing::Message() << "run " << run << " frame " << shown.frame);
            img_fill(model, 0);
            if (shown.waves) draw_mesh(model, *shown.waves, shown.steps, seen.clocks[shown.frame]);
            // Outside the floating letters (tops 0 to 15, lefts 16 to 79),
            // on black, the frame is the model exactly.
            size_t wrong = 0, lit = 0;
            for (int32_t i = 0; i < screen_width * screen_height; i++) {
                if (i / screen_width < 32 && i % screen_width >= 16 && i % screen_width < 96) continue;
                lit += model->pixels[i] != 0;
                wrong += seen.frames[shown.frame][i] != model->pixels[i];
            }
            EXPECT_EQ(wrong, 0u);
            if (shown.waves) {
                EXPECT_GT(lit, 10000u);
            }
        }
    }
    img_delete(&model);
}

}  // namespace
