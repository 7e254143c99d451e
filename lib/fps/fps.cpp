// FPS: frame pacing. The clock and the sleep come from the platform seam, so
// the same arithmetic runs on the wall clock and on the headless virtual one.
#include "fps/fps.h"

#include "base/base.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdlib>

extern const MODULE_ID fps_module = {"FPS", "20261215", "VORN4026", "any", "timing"};

// FPS has a reporter that never prints.
static void fps_fail(void) {}

// Makes a zero-filled record; the caller sets `target` before the first wait.
FPS* fps_new(void)
{
    FPS* fps = static_cast<FPS*>(std::calloc(1, sizeof(FPS)));
    if (!fps) fps_fail();
    return fps;
}

// Frees the record and nulls the caller's handle.
void fps_delete(FPS** fps)
{
    if (!fps || !*fps) { fps_fail(); return; }
    std::free(*fps);
    *fps = nullptr;
}

// The current time in microseconds.
int64_t fps_now(void) { return platform_now_us(); }

// Stamps the start of a frame.
void fps_start(FPS* fps)
{
    if (!fps) { fps_fail(); return; }
    fps->start = fps_now();
}

// Counts the frame and measures how long it took.
void fps_stop(FPS* fps)
{
    if (!fps) { fps_fail(); return; }
    fps->frames++;
    fps->end = fps_now();
    // The whole stamps are subtracted, so a frame that spans a wrap of their
    // low 32-bit halves still measures its true length. A stop longer than
    // the signed 32-bit range (about 35 minutes) saturates instead of turning
    // negative; every shorter frame gets exactly the low halves' difference.
    const int64_t span = fps->end - fps->start;
    fps->duration = span > INT32_MAX ? INT32_MAX : span < INT32_MIN ? INT32_MIN : span;
}

// Sleeps out the rest of the frame period, if any is left.
void fps_wait(FPS* fps)
{
    // A target of 0 or less would divide by zero: such a record does not pace.
    if (!fps || fps->target <= 0) { fps_fail(); return; }
    // A duration below 0 (a clock that stepped back) would ask for more than
    // a period: the sleep never exceeds one frame period. The duration is
    // within the signed 32-bit range, so the difference fits the slack.
    const int64_t period = 1000000 / fps->target;
    const int64_t slack = period - fps->duration;
    fps->slack = int32_t(slack > period ? period : slack);
    if (fps->slack <= 0) return;
    platform_sleep_us(fps->slack);
    fps->achieved = fps->target;
}
