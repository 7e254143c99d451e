// The soundtrack on the headless stream: the 96 composed sounds, the
// feeding style drawn anew every frame, re-arrangement on the period,
// muting, and the queue of up to four references to the one loop.
#include "demo.h"

#include "fps/fps.h"
#include "list/list.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "rand/rand.h"
#include "sample/sample.h"
#include "xsnd/xsnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Holds one entry for each block handed to the sound sink; SetUp empties it, so a test sees just
// the blocks of its own frames.
std::vector<std::vector<int16_t>> blocks;

void keep_block(const int16_t* values, int32_t count, void*) { blocks.emplace_back(values, values + count); }

SAMPLE* sound(int32_t index) { return static_cast<SAMPLE*>(list_get(demo::music->sounds, index)); }

std::vector<int32_t> values(const SAMPLE* s) { return std::vector<int32_t>(s->values, s->values + s->length); }

// The largest distance from zero on either side: with a lowest value of -133 and a highest of 120
// the answer is 133.
int32_t magnitude(SAMPLE* s)
{
    const int32_t lo = sample_min(s), hi = sample_max(s);
    return -lo > hi ? -lo : hi;
}

// Draws taken by `step`, counted by replaying the sequence from `seed`.
int32_t draws_taken(unsigned seed, void (*step)(void))
{
    rand_seed(seed);
    step();
    // The number after the step marks how far it got: after six draws it is the seventh number,
    // which the replay meets at n = 6. Use a step that takes fewer than 64 draws, or the answer is
    // -1.
    const int32_t next = rand_next();
    rand_seed(seed);
    for (int32_t n = 0; n < 64; n++)
        if (rand_next() == next) return n;
    return -1;
}

// The period the composition gave the music, before any test sets its own.
int32_t composed_period = 0;

class Soundtrack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The sink is set before the stream is made, so no block can reach the stream without
        // being kept.
        headless_set_sound_sink(keep_block, nullptr);
        demo::audio = xsnd_new();
        demo::clock = fps_new();
        rand_seed(45429);
        demo::demo_compose_soundtrack();
        composed_period = demo::music ? demo::music->period : 0;
    }
    static void TearDownTestSuite()
    {
        demo::demo_free_soundtrack();
        xsnd_delete(&demo::audio);
        fps_delete(&demo::clock);
    }
    // The tests share one music, stream and clock. Only these values are put back; the loop's
    // contents, the arrangement and the queue carry over, so a test that depends on them prepares
    // them itself.
    void SetUp() override
    {
        blocks.clear();
        demo::muted = 0;
        demo::music->period = 256;
        demo::clock->frames = 0;
    }
};

TEST_F(Soundtrack, ComposesTheNinetySixSoundsInTheirOrder)
{
    ASSERT_NE(demo::music, nullptr);
    EXPECT_EQ(composed_period, 256);
    ASSERT_EQ(demo::music->sounds->count, 96);
    int64_t total = 0;
    for (int32_t i = 0; i < 96; i++) {
        // Four groups by index: 48 of 44100, 24 of 22050, 12 of 11025 and 12 of 44100 values, or
        // 2116800 + 529200 + 132300 + 529200 = 3307500 in all.
        const int32_t length = i < 48 ? 44100 : i < 72 ? 22050 : i < 84 ? 11025 : 44100;
        ASSERT_EQ(sound(i)->length, length) << i;
        total += sound(i)->length;
    }
    EXPECT_EQ(total, 3307500);
    // Sine tones start rising, except the last, normalized to -133.
    EXPECT_GT(sound(0)->values[1], 0);
    EXPECT_GT(sound(46)->values[1], 0);
    EXPECT_LT(sound(47)->values[1], 0);
    EXPECT_LE(magnitude(sound(47)), 133);
    // The lower bound keeps a silent sound from passing the check above.
    EXPECT_GT(magnitude(sound(47)), 100);
    EXPECT_GT(magnitude(sound(0)), 32000);
    for (int32_t i = 72; i < 84; i++) EXPECT_LE(magnitude(sound(i)), 8000) << i;
    // Every sound fades to silence (the short hits' ramp ends at 1, which
    // leaves a negative value at -1).
    for (int32_t i = 0; i < 96; i++) {
        const int32_t last = sound(i)->values[sound(i)->length - 1];
        EXPECT_TRUE(last == 0 || (i >= 72 && i < 84 && last == -1)) << i << ": " << last;
    }
}

TEST_F(Soundtrack, ComposingAgainFromTheSameSeedGivesTheSameSounds)
{
    // Composing points demo::music at a new MUSIC, so this pointer is the one way left to compare
    // the old sounds and release them.
    MUSIC* first = demo::music;
    rand_seed(45429);
    demo::demo_compose_soundtrack();
    ASSERT_EQ(demo::music->sounds->count, 96);
    for (int32_t i = 0; i < 96; i++)
        EXPECT_EQ(values(static_cast<SAMPLE*>(list_get(first->sounds, i))), values(sound(i))) << i;
    // The first composition is no longer played: its sounds go with it.
    for (int32_t i = 0; i < first->sounds->count; i++) {
        // The sounds are deleted through the list, so this has to come before music_delete. Only
        // the local pointer is passed, and the list's own entries must not be used afterwards.
        SAMPLE* old = static_cast<SAMPLE*>(list_get(first->sounds, i));
        sample_delete(&old);
    }
    music_delete(&first);
}

TEST_F(Soundtrack, EachStyleReArrangesOnThePeriodAndOnlyThen)
{
    struct Case {
        void (*style)(void);
        int32_t frame;
        int32_t draws;  // six for an arrangement, one more for the varied choice
    };
    // Frame 0 lies on every period. The steady style arranges at 64 although the music's period is
    // 256, while the other two wait for multiples of 256 and draw nothing at 64 or 128.
    const Case cases[] = {
        {demo::demo_music_feed_steady, 0, 6},   {demo::demo_music_feed_steady, 64, 6},
        {demo::demo_music_feed_steady, 65, 0},  {demo::demo_music_feed_varied, 0, 7},
        {demo::demo_music_feed_varied, 256, 7}, {demo::demo_music_feed_varied, 64, 0},
        {demo::demo_music_feed_odd, 0, 6},      {demo::demo_music_feed_odd, 512, 6},
        {demo::demo_music_feed_odd, 128, 0},
    };
    for (const Case& c : cases) {
        demo::clock->frames = c.frame;
        EXPECT_EQ(draws_taken(11, c.style), c.draws) << "frame " << c.frame;
    }
    // With the period at 320, frame 320 arranges and 256 no longer does, which shows that the
    // style reads the music's period instead of a fixed 256.
    demo::music->period = 320;
    demo::clock->frames = 320;
    EXPECT_EQ(draws_taken(11, demo::demo_music_feed_odd), 6);
    demo::clock->frames = 256;
    EXPECT_EQ(draws_taken(11, demo::demo_music_feed_odd), 0);
}

TEST_F(Soundtrack, BlendsEveryFrameSteadyAndEveryEighthOtherwise)
{
    music_arrange(demo::music);
    struct Case {
        void (*style)(void);
        int32_t frame;
        int32_t divisor;  // 0: no blend
    };
    const Case cases[] = {
        {demo::demo_music_feed_steady, 3, 127}, {demo::demo_music_feed_varied, 8, 128},
        {demo::demo_music_feed_varied, 9, 0},   {demo::demo_music_feed_odd, 16, 128},
        {demo::demo_music_feed_odd, 17, 0},
    };
    SAMPLE* expected = sample_new();
    sample_set_length(expected, demo::music->output->length);
    for (const Case& c : cases) {
        // Copied afresh for each case, because the loop keeps the blend of the case before.
        std::memcpy(expected->values, demo::music->output->values, size_t(expected->length) * sizeof(int32_t));
        if (c.divisor) {
            // The loop moves a small step towards the arrangement. With divisor 128, a loop value
            // of 1000 and an arrangement value of 2280 give (1000 * 127 + 2280) / 128 = 1010.
            // Dividing comes last, so the fraction is lost only once.
            sample_mul(expected, c.divisor - 1);
            sample_add(expected, demo::music->arrangement);
            sample_div(expected, c.divisor);
        }
        demo::clock->frames = c.frame;
        c.style();
        EXPECT_EQ(values(demo::music->output), values(expected)) << "frame " << c.frame;
    }
    sample_delete(&expected);
}

TEST_F(Soundtrack, TheStyleIsDrawnAnewEveryFrame)
{
    // At frame 1 only the steady style changes the loop (it blends).
    music_arrange(demo::music);
    demo::clock->frames = 1;
    int32_t steady = 0, other = 0;
    for (unsigned seed = 1; seed <= 24; seed++) {
        rand_seed(seed);
        // The frame's first draw picks the style, and a multiple of three means steady. Peeking
        // uses up that draw, so the seed is set again before the frame runs.
        const bool expect_steady = rand_next() % 3 == 0;
        const std::vector<int32_t> before = values(demo::music->output);
        rand_seed(seed);
        demo::demo_music_frame();
        EXPECT_EQ(values(demo::music->output) != before, expect_steady) << seed;
        (expect_steady ? steady : other)++;
    }
    // Both outcomes must turn up among the 24 seeds, or the loop above would have tested only one
    // side.
    EXPECT_GT(steady, 0);
    EXPECT_GT(other, 0);
}

TEST_F(Soundtrack, MutedFramesDrawWriteAndChangeNothing)
{
    music_arrange(demo::music);
    demo::muted = 1;
    const std::vector<int32_t> before = values(demo::music->output);
    const int32_t queued = demo::audio->queue->count;
    // These frames would otherwise do the most: 0 arranges and blends, 1 blends in the steady
    // style, 8 blends in all but name the other styles' way, and 64 is a steady arrangement. Zero
    // draws also means that the style itself is not drawn.
    for (int32_t frame : {0, 1, 8, 64}) {
        demo::clock->frames = frame;
        EXPECT_EQ(draws_taken(3, demo::demo_music_frame), 0);
    }
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(demo::audio->queue->count, queued);
    EXPECT_EQ(values(demo::music->output), before);
}

TEST_F(Soundtrack, FeedingQueuesTheOneLoopUpToFourTimesAndWritesABlockAFrame)
{
    while (demo::audio->queue->count > 0) list_remove(demo::audio->queue, 0);
    // Reading starts at the head of the loop, which the block comparison at the end relies on.
    demo::audio->position = 0;
    demo::clock->frames = 3;  // the varied and odd styles neither blend nor arrange
    for (int32_t frame = 0; frame < 6; frame++) {
        demo::demo_music_feed_odd();
        // The count runs 1, 2, 3, 4 and then stays at 4 for the last two frames, though a block is
        // still written in each.
        EXPECT_EQ(demo::audio->queue->count, frame < 4 ? frame + 1 : 4);
    }
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(list_get(demo::audio->queue, i), demo::music->output);
    ASSERT_EQ(blocks.size(), 6u);
    for (const auto& block : blocks) EXPECT_EQ(block.size(), 882u);
    // The second block continues where the first stopped, at value 882. The casts keep the low 16
    // bits, so a value out of range wraps instead of being clipped: 40000 becomes -25536.
    for (int32_t i = 0; i < 882; i++)
        ASSERT_EQ(blocks[1][i], int16_t(uint16_t(uint32_t(demo::music->output->values[882 + i])))) << i;
}

}  // namespace
