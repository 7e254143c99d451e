// Transitions on the headless platform: when each style ends, how a wipe
// grows, and that SPACE ends a transition whose teardown still releases
// everything. The random sequence is steered by choosing the seed.
#include "demo.h"
#include "demo_started.h"
#include "parts.h"
#include "heap_watch.h"
#include "rand/rand.h"

#include "img/img.h"
#include "music/music.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Called for every frame of a transition with its index counted from the
// transition's first frame and the drawn `frame` (before blur and glare).
using FrameCheck = std::function<void(int64_t index, const IMG* drawn)>;

struct Run {
    int64_t first = 0;
    FrameCheck check;
};

void run_sink(const IMG*, int64_t index, void* user)
{
    Run* run = static_cast<Run*>(user);
    if (run->check) run->check(index - run->first, demo::frame);
}

// Runs one transition from the seed, with SPACE at `space_at` (a frame index
// of the transition) or none; answers the number of frames it showed.
int64_t run_transition(unsigned seed, FrameCheck check, int64_t space_at = -1)
{
    Run run{headless_frame_count(), std::move(check)};
    headless_set_frame_sink(run_sink, &run);
    if (space_at >= 0) headless_push_key(run.first + space_at, ' ');
    rand_seed(seed);
    demo::demo_transition();
    headless_set_frame_sink(nullptr, nullptr);
    return headless_frame_count() - run.first;
}

// The first seed whose random sequence gives this style and then passes `more`.
unsigned seed_for_style(int32_t style, const std::function<bool()>& more = [] { return true; })
{
    for (unsigned seed = 1;; seed++) {
        rand_seed(seed);
        if (rand_next() % 4 == style && more()) return seed;
    }
}

int64_t count_of(const IMG* image, uint32_t color)
{
    int64_t n = 0;
    for (int32_t i = 0; i < image->width * image->height; i++) n += image->pixels[i] == color;
    return n;
}

uint32_t pixel(const IMG* image, int32_t x, int32_t y) { return image->pixels[y * image->width + x]; }

TEST(Transition, RegionStylesHoldTheLastPictureAfterTheWhiteIsGone)
{
    // Lines and ellipses show 49 frames after the one in which the last white
    // went; the textured style spends one count on its first tile.
    struct Case {
        int32_t style;
        int64_t frames_after;
    };
    for (const Case c : {Case{0, 49}, Case{2, 49}, Case{3, 48}}) {
        int64_t first_clear = -1, white_at_start = 0;
        const int64_t shown = run_transition(seed_for_style(c.style), [&](int64_t index, const IMG* drawn) {
            const int64_t whites = count_of(drawn, 0xFFFFFF);
            if (index == 0) white_at_start = whites;
            if (whites == 0 && first_clear < 0) first_clear = index;
        });
        EXPECT_GT(white_at_start, 30000) << c.style;
        ASSERT_GE(first_clear, 0) << c.style;
        EXPECT_LT(shown, demo::part_budget) << c.style;
        EXPECT_EQ(shown - 1 - first_clear, c.frames_after) << c.style;
        EXPECT_EQ(demo::music->period, 320);
    }
}

TEST(Transition, WipeGrowsAsADiamondAndEndsWithItsSteps)
{
    // A wipe starts in the transition's first frame and then spreads 32
    // generations a frame: from the middle 257 steps, from a corner 511. The far
    // corners lie away from the bouncing letters.
    struct Case {
        int32_t x, y;
        int64_t last_frame;  // the frame in which the far corner is painted
        int32_t far_x, far_y;
    };
    for (const Case c : {Case{128, 128, 9, 0, 0}, Case{0, 255, 16, 255, 0}}) {
        const unsigned seed = seed_for_style(1, [&] {
            rand_next();  // the fade's grey
            const int32_t x = rand_next() % 256;
            return x == c.x && rand_next() % 256 == c.y;
        });
        uint32_t paint = 0;
        run_transition(
            seed,
            [&](int64_t index, const IMG* drawn) {
                if (index == 0) {
                    EXPECT_EQ(pixel(drawn, c.x, c.y), 0u) << "frame 0 only starts the wipe";
                }
                if (index == 1) {
                    paint = pixel(drawn, c.x, c.y);
                    EXPECT_NE(paint, 0u);
                    // 32 steps reach 31 pixels away, not 32.
                    EXPECT_EQ(pixel(drawn, c.x == 0 ? 31 : c.x + 31, c.y), paint);
                    EXPECT_EQ(pixel(drawn, c.x == 0 ? 32 : c.x + 32, c.y), 0u);
                }
                if (index == c.last_frame - 1) {
                    EXPECT_EQ(pixel(drawn, c.far_x, c.far_y), 0u) << c.x;
                }
                if (index == c.last_frame) {
                    EXPECT_EQ(pixel(drawn, c.far_x, c.far_y), paint) << c.x;
                }
            },
            c.last_frame + 1);
    }
}

TEST(Transition, WipesEndAsTheFifteenthWipeCompletes)
{
    // A completed wipe leaves the canvas in one colour outside the bouncing
    // letters' corner, and so does the next wipe for a frame or two when it
    // starts inside that corner: a run of such frames is one completion.
    int64_t completed = 0, last_uniform = -1;
    uint32_t last_color = 0;
    const int64_t shown = run_transition(seed_for_style(1), [&](int64_t index, const IMG* drawn) {
        const uint32_t color = pixel(drawn, 0, 0);
        for (int32_t y = 0; y < 256; y++)
            for (int32_t x = 0; x < 256; x++)
                if (pixel(drawn, x, y) != color && (x < 160 || y < 192)) return;
        if (color == 0) return;
        if (index != last_uniform + 1 || color != last_color) completed++;
        last_uniform = index;
        last_color = color;
    });
    EXPECT_EQ(completed, 15);
    EXPECT_EQ(last_uniform, shown - 1);
}

TEST(Transition, SpaceEndsItAndTheTeardownReleasesEverything)
{
    // The textured style makes all three: the canvas, the fill's points and
    // the tile. A first run warms up what the frame loop keeps for good.
    const unsigned seed = seed_for_style(3);
    EXPECT_EQ(run_transition(seed, nullptr, 2), 3);
    headless_push_key(headless_frame_count() + 5, ' ');
    int64_t tiled = 0;
    heap_watched = 0;
    heap_watching = true;
    const int64_t shown = run_transition(seed, [&](int64_t index, const IMG* drawn) {
        if (index == 5) tiled = 256 * 256 - count_of(drawn, 0xFFFFFF);
    });
    heap_watching = false;
    EXPECT_EQ(shown, 6);
    EXPECT_GT(tiled, 0);
    EXPECT_EQ(heap_watched, 0) << "blocks made during the transition outlive it";
}

}  // namespace
