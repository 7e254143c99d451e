// Frame pacing on the headless platform's virtual clock, where a sleep moves
// the clock forward by exactly what was asked.
#include "fps/fps.h"
#include "platform/platform.h"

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

TEST(Fps, DurationUsesTheLowHalvesOfTheStamps)
{
    FPS* fps = fps_new();
    fps->start = (int64_t(5) << 32) + 0xFFFFFF00;
    fps->end = 0;
    // Across a 32-bit wrap of the clock the duration stays small and positive.
    fps_stop(fps);
    int64_t end = fps->end;
    EXPECT_EQ(fps->duration, int64_t(int32_t(uint32_t(end) - 0xFFFFFF00u)));
    fps_delete(&fps);
}

}  // namespace
