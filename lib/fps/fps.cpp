// FPS: frame pacing. The clock and the sleep come from the platform seam, so
// the same arithmetic runs on the wall clock and on the headless virtual one.
#include "fps/fps.h"

#include "base/base.h"
#include "platform/platform.h"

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
    platform_frame_begin();
    fps->start = fps_now();
}

// Counts the frame and measures how long it took.
void fps_stop(FPS* fps)
{
    if (!fps) { fps_fail(); return; }
    fps->frames++;
    fps->end = fps_now();
    fps->duration = int32_t(uint32_t(fps->end) - uint32_t(fps->start));
}

// Sleeps out the rest of the frame period, if any is left.
void fps_wait(FPS* fps)
{
    // A target of 0 or less would divide by zero: such a record does not pace.
    if (!fps || fps->target <= 0) { fps_fail(); return; }
    fps->slack = int32_t(uint32_t(1000000 / fps->target) - uint32_t(fps->duration));
    if (fps->slack <= 0) return;
    platform_sleep_us(fps->slack);
    fps->achieved = fps->target;
}
