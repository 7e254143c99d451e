// PLATFORM: the real machine: the monotonic clock, usleep, sleep and system.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// The command's own output and error lines (a missing program, no display)
// are not the demo's: they go to /dev/null, not to the terminal.
int platform_run(const char* command)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int quiet = open("/dev/null", O_WRONLY);
    int saved_out = dup(1), saved_err = dup(2);
    if (quiet >= 0) {
        dup2(quiet, 1);
        dup2(quiet, 2);
    }
    int status = std::system(command);
    if (saved_out >= 0) dup2(saved_out, 1);
    if (saved_err >= 0) dup2(saved_err, 2);
    const int opened[] = {quiet, saved_out, saved_err};
    for (int fd : opened)
        if (fd >= 0) close(fd);
    return status;
}

void platform_frame_begin(void) {}

void platform_frame_none(void) {}

void platform_drew_ellipses(int32_t) {}
