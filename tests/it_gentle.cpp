// The flash limiter's fast form against its plain one on the demo's own
// frames: 120 frames of every entry of the cycle, SPACE ending each, pixel
// for pixel the same pictures, the same pixels held.
#include "demo.h"
#include "demo_started.h"

#include "base/base.h"
#include "flash/flash.h"
#include "img/img.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds each frame the headless run presents to two limiters, one driven by the fast form and one
// by the plain form. The sink tallies disagreements in the shared Limiters, and the test judges
// only the totals once demo_run has returned. Keys, frame limit and sink are all set before the
// run starts.
constexpr int32_t frames_per_entry = 120;

struct Limiters {
    FLASH_LIMIT* fast = flash_limit_new(screen_width, screen_height);
    FLASH_LIMIT* plain = flash_limit_new(screen_width, screen_height);
    int64_t frames = 0, differing = 0, held = 0;
};

void compare(const IMG* frame, int64_t index, void* user)
{
    Limiters& l = *static_cast<Limiters*>(user);
    const IMG* a = flash_limit_apply(l.fast, frame, index, headless_now_us());
    const IMG* b = flash_limit_apply_plain(l.plain, frame, index, headless_now_us());
    l.frames++;
    // A null result from either form counts as a differing frame; testing it first keeps memcmp
    // from reading through it.
    if (!a || !b || std::memcmp(a->pixels, b->pixels, size_t(screen_width) * screen_height * 4) != 0 ||
        l.fast->held != l.plain->held)
        l.differing++;
    l.held += l.fast->held;
}

void stop_run(void*) { demo::demo_stop(); }

TEST(Gentle, TheFastLimiterShowsWhatThePlainOneShowsOnEveryEntry)
{
    Limiters limiters;
    ASSERT_TRUE(limiters.fast && limiters.plain);
    const int64_t first = headless_frame_count();
    // With first at 0, SPACE falls on frames 119, 239 and so on, the last of each entry's 120.
    for (int32_t e = 1; e <= demo::cycle_length; e++) headless_push_key(first + e * frames_per_entry - 1, ' ');
    headless_set_frame_limit(first + demo::cycle_length * frames_per_entry, stop_run, nullptr);
    headless_set_frame_sink(compare, &limiters);
    demo::demo_run();
    // The sink holds a pointer to the local limiters, so it is detached before they go away.
    headless_set_frame_sink(nullptr, nullptr);
    headless_set_frame_limit(-1, nullptr, nullptr);
    EXPECT_GE(limiters.frames, demo::cycle_length * frames_per_entry - 1);
    EXPECT_EQ(limiters.differing, 0) << "of " << limiters.frames << " frames";
    // Without a held pixel, the two forms would agree without the limiting having been exercised.
    EXPECT_GT(limiters.held, 0);
    flash_limit_delete(&limiters.fast);
    flash_limit_delete(&limiters.plain);
}

}  // namespace
