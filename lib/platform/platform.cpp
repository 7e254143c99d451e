// PLATFORM: the real machine: the monotonic clock, usleep, sleep and system.
#include "platform/platform.h"

#include <cstdlib>
#include <time.h>
#include <unistd.h>

// Pacing reads the monotonic clock: setting the wall clock, or a time
// server stepping it, must not stretch or shorten a frame.
int64_t platform_now_us(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void platform_sleep_us(int64_t microseconds)
{
    if (microseconds > 0) usleep(static_cast<useconds_t>(microseconds));
}

void platform_sleep_s(uint32_t seconds) { sleep(seconds); }

int platform_run(const char* command) { return std::system(command); }

void platform_frame_begin(void) {}

void platform_frame_none(void) {}

void platform_drew_ellipses(int32_t) {}
