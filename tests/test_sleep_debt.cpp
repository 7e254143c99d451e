// The web platform's pacing (platform/web/sleep_debt.h) on a made-up clock:
// a frame of work, then a sleep for the rest of the 20 ms period through a
// browser timer that sleeps whole milliseconds and wakes late.
#include "platform/web/sleep_debt.h"

#include <gtest/gtest.h>

namespace {

// The microseconds that `frames` frames of `work` each take, the timer
// waking `late` after the milliseconds asked for; a stall of `stall` holds
// the sleep of frame `stalled`.
int64_t run(int frames, int64_t work, int64_t late, int stalled = -1, int64_t stall = 0)
{
    SLEEP_DEBT debt = {};
    int64_t now = 0;
    for (int i = 0; i < frames; i++) {
        now += work;
        const int64_t wanted = sleep_debt_wanted(&debt, 20000 - work);
        const int64_t took = int64_t(sleep_debt_ms(wanted)) * 1000 + late + (i == stalled ? stall : 0);
        now += took;
        sleep_debt_slept(&debt, wanted, took);
    }
    return now;
}

}  // namespace

// However late the timer wakes, where the period leaves room for it, 500
// frames take 10 s, to within one sleep's lateness and rounding.
TEST(SleepDebt, LateTimersKeepThePeriod)
{
    for (const int64_t work : {300, 1700, 12000}) {
        for (const int64_t late : {0, 100, 260, 940, 1500, 4000}) {
            const int64_t took = run(500, work, late);
            EXPECT_GE(took, 10000000) << "work " << work << " us, late " << late << " us";
            EXPECT_LE(took, 10000000 + late + 1000) << "work " << work << " us, late " << late << " us";
        }
    }
}

// A stall longer than the limit is forgotten: the frames after it keep
// their period and do not hurry to make it up.
TEST(SleepDebt, LongStallIsForgotten)
{
    const int64_t stall = 1000000;
    const int64_t took = run(500, 300, 260, 100, stall);
    EXPECT_GE(took, 10000000 + stall - 20000);
    EXPECT_LE(took, 10000000 + stall + 2000);
}
