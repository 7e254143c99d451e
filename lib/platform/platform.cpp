// PLATFORM: the real machine: the monotonic clock, usleep, sleep and system.
#include "platform/platform.h"
#include "platform/frame_times.h"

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

// ---------------------------------------------------------------------------
// Frame times, when asked for: the file opens with the first frame; a file
// that cannot be opened is named once and nothing is measured.

namespace {

enum class Timing { unasked, on, off };
Timing timing = Timing::unasked;
FILE* times_file = nullptr;
bool frame_armed = false;      // a frame began and its show has not come yet
bool frame_unwritten = false;  // a frame was shown and its poll has not come yet
int64_t frame_started = 0, show_started = 0, show_ended = 0;

bool timing_on(void)
{
    if (timing != Timing::unasked) return timing == Timing::on;
    timing = Timing::off;
    const char* path = std::getenv("VORN4026_FRAME_TIMES");
    if (!path || !*path) return false;
    times_file = std::fopen(path, "w");
    if (!times_file) {
        std::fprintf(stderr, "vorn4026: cannot write the frame times to %.200s\n", path);
        return false;
    }
    std::setvbuf(times_file, nullptr, _IOLBF, 0);  // whole lines, even if the demo is killed
    timing = Timing::on;
    return true;
}

}  // namespace

void platform_frame_begin(void)
{
    if (!timing_on()) return;
    frame_armed = true;
    frame_started = platform_now_us();
}

void platform_frame_none(void) { frame_armed = false; }

void frame_times_presenting(void)
{
    if (frame_armed) show_started = platform_now_us();
}

void frame_times_presented(void)
{
    if (!frame_armed) return;
    frame_armed = false;
    show_ended = platform_now_us();
    frame_unwritten = true;
}

void frame_times_polled(void)
{
    if (!frame_unwritten) return;
    frame_unwritten = false;
    const int64_t now = platform_now_us();
    std::fprintf(times_file, "%lld %lld %lld %lld\n", static_cast<long long>(frame_started),
                 static_cast<long long>(show_started - frame_started), static_cast<long long>(show_ended - show_started),
                 static_cast<long long>(now - frame_started));
}

void platform_drew_ellipses(int32_t) {}
