// Frame pacing on the headless platform's virtual clock, where a sleep moves
// the clock forward by exactly what was asked, and the frame recorder, whose
// frames the headless platform counts and charges.
#include "fps/fps.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "watch/watch.h"

#include <gtest/gtest.h>

namespace {

struct PaceCase {
    int32_t target;
    int64_t work;             // microseconds the frame's work takes
    int32_t slack;            // expected
    int64_t slept;            // expected
    int32_t achieved_after;   // starting from achieved = 7
};

TEST(Fps, EachFrameIsPacedAloneFromItsOwnDuration)
{
    const PaceCase cases[] = {
        {50, 15000, 5000, 5000, 50},
        {50, 25000, -5000, 0, 7},
        {50, 20000, 0, 0, 7},
        {25, 30000, 10000, 10000, 25},
        {25, 45000, -5000, 0, 7},
    };
    for (const PaceCase& c : cases) {
        FPS* fps = fps_new();
        ASSERT_NE(fps, nullptr);
        fps->target = c.target;
        fps->achieved = 7;
        fps_start(fps);
        platform_sleep_us(c.work);
        fps_stop(fps);
        EXPECT_EQ(fps->duration, c.work);
        int64_t before = platform_now_us();
        fps_wait(fps);
        EXPECT_EQ(fps->slack, c.slack) << c.target << " " << c.work;
        EXPECT_EQ(platform_now_us() - before, c.slept);
        EXPECT_EQ(fps->achieved, c.achieved_after);
        EXPECT_EQ(fps->frames, 1);
        fps_delete(&fps);
    }
}

TEST(Fps, CountsEveryFrameAndStartsWithNothingAchieved)
{
    FPS* fps = fps_new();
    EXPECT_EQ(fps->achieved, 0);
    EXPECT_EQ(fps->target, 0);
    fps->target = 50;
    for (int i = 0; i < 3; i++) {
        fps_start(fps);
        platform_sleep_us(i == 1 ? 30000 : 1000);
        fps_stop(fps);
        fps_wait(fps);
    }
    EXPECT_EQ(fps->frames, 3);
    fps_wait(nullptr);
    fps_start(nullptr);
    fps_stop(nullptr);
    fps_delete(&fps);
    EXPECT_EQ(fps, nullptr);
}

struct JumpCase {
    const char* what;
    int64_t jump;        // the clock's jump in the middle of a 15000-microsecond frame
    bool to_wrap;        // start the frame 256 microseconds before the stamps' low halves wrap
    int64_t duration;    // expected
    int32_t slack;       // expected
    int64_t slept;       // expected
};

// A stop or a clock step during a frame never makes the pacing sleep more
// than one period, and the frame after it is paced as if nothing happened.
TEST(Fps, AClockJumpDuringAFrameNeverSleepsMoreThanAPeriod)
{
    const int64_t forty_minutes = 40 * 60 * int64_t(1000000);
    const JumpCase cases[] = {
        {"across a wrap of the low halves", 0, true, 15000, 5000, 5000},
        {"a stop of 10 minutes", 600000000, false, 600015000, 20000 - 600015000, 0},
        {"a stop of 40 minutes", forty_minutes, false, INT32_MAX, 20000 - INT32_MAX, 0},
        {"a 40-minute stop across a wrap", forty_minutes, true, INT32_MAX, 20000 - INT32_MAX, 0},
        {"a clock stepped back 10 s", -10000000, false, 15000 - 10000000, 20000, 20000},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.what);
        FPS* fps = fps_new();
        ASSERT_NE(fps, nullptr);
        fps->target = 50;
        if (c.to_wrap) {
            const int64_t now = platform_now_us();
            headless_jump_clock((((now >> 32) + 1) << 32) - 256 - now);
        }
        fps_start(fps);
        platform_sleep_us(5000);
        headless_jump_clock(c.jump);
        platform_sleep_us(10000);
        fps_stop(fps);
        EXPECT_EQ(fps->duration, c.duration);
        int64_t before = platform_now_us();
        fps_wait(fps);
        EXPECT_EQ(fps->slack, c.slack);
        EXPECT_EQ(platform_now_us() - before, c.slept);
        EXPECT_EQ(fps->achieved, c.slept > 0 ? 50 : 0);

        fps_start(fps);
        platform_sleep_us(15000);
        fps_stop(fps);
        before = platform_now_us();
        fps_wait(fps);
        EXPECT_EQ(fps->duration, 15000);
        EXPECT_EQ(fps->slack, 5000);
        EXPECT_EQ(platform_now_us() - before, 5000);
        EXPECT_EQ(fps->frames, 2);
        fps_delete(&fps);
    }
}

struct RecordCase {
    const char* what;
    const char* steps;      // s: a frame's start, e: 1000 ellipses drawn, p: a show
    int64_t frames;         // expected frames recorded
    int64_t cost;           // expected virtual microseconds charged
};

TEST(Watch, TheFirstShowAfterAStartIsTheFrameAndCarriesItsEllipses)
{
    const int64_t frame = headless_default_frame_cost;
    const int64_t ellipses = 1000 * headless_default_ellipse_cost_ns / 1000;
    const RecordCase cases[] = {
        {"one frame", "sp", 1, frame},
        {"shows after the frame's are not frames", "sppp", 1, frame},
        {"a start without a show", "ssp", 1, frame},
        {"ellipses drawn are charged to their frame", "sep", 1, frame + ellipses},
        {"and only to it", "seepsp", 2, 2 * frame + 2 * ellipses},
        {"ellipses of a frame never shown are dropped", "sesp", 1, frame},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        watch_start(platform_now_us());
        watch_shown(nullptr);  // ends whatever the case before left under way
        const int64_t frames = headless_frame_count(), now = platform_now_us();
        for (const char* step = c.steps; *step; step++) {
            if (*step == 's') watch_start(platform_now_us());
            if (*step == 'e') watch_drew_ellipses(1000);
            if (*step == 'p') {
                watch_showing();
                watch_shown(nullptr);
            }
        }
        EXPECT_EQ(headless_frame_count() - frames, c.frames);
        EXPECT_EQ(platform_now_us() - now, c.cost);
    }
}

}  // namespace
