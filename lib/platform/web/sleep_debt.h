// SLEEP_DEBT: the web platform's pacing. A browser timer wakes late, by a
// millisecond or so, and sleeps in whole milliseconds; the lateness is owed
// to the next sleep, so that the frames keep their period on average. A long
// stall (a hidden tab, whose timers run once a second) is forgotten rather
// than made up, so a tab shown again resumes without a burst of frames.
// Header-only, so that the native tests drive it on a made-up clock.
//
//   SLEEP_DEBT debt = {};
//   const int64_t wanted = sleep_debt_wanted(&debt, period_left_us);
//   ... sleep for sleep_debt_ms(wanted) milliseconds, measuring what it took ...
//   sleep_debt_slept(&debt, wanted, took_us);
#pragma once
#include <cstdint>

struct SLEEP_DEBT {
    int64_t owed;  // microseconds the last sleeps woke late (or early, below 0), still to make up
};

// At most this much lateness is made up; beyond, the stall is forgotten.
constexpr int64_t sleep_debt_limit = 20000;

// The sleep to ask for instead of `microseconds`: shorter by what is owed.
inline int64_t sleep_debt_wanted(const SLEEP_DEBT* debt, int64_t microseconds) { return microseconds - debt->owed; }

// The browser's sleep for `wanted`: the nearest whole milliseconds, none
// for 0 or less.
inline uint32_t sleep_debt_ms(int64_t wanted) { return wanted > 0 ? uint32_t((wanted + 500) / 1000) : 0; }

// Takes what a sleep asked for `wanted` took. What is owed now is its
// lateness against that shortened sleep, which already paid what was owed
// before, or, where the whole milliseconds fell short, the time it woke
// early, which the next sleep adds; a long stall leaves nothing owed.
inline void sleep_debt_slept(SLEEP_DEBT* debt, int64_t wanted, int64_t took)
{
    const int64_t late = took - wanted;
    debt->owed = late <= sleep_debt_limit ? late : 0;
}
