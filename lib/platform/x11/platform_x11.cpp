// PLATFORM: the real machine: the monotonic clock, usleep, sleep, system and
// the stop signals.
#include "platform/platform.h"

#include <csignal>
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

const char* platform_help(void)
{
    return "\n"
           "environment:\n"
           "  VORN4026_AUDIO=oss|alsa|none  the sound device (default: /dev/dsp, else\n"
           "                                ALSA's \"default\", else none)\n";
}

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
// The signals that ask for an end: the handler only notes the first, and the
// frame loop acts on it. A helper thread blocks them all, so they reach the
// frame loop's thread, whose waits they cut short.

namespace {

volatile sig_atomic_t stop_signal = 0;

void on_stop_signal(int number)
{
    if (!stop_signal) stop_signal = number;
}

}  // namespace

void platform_catch_stops(void)
{
    const int numbers[] = {SIGTERM, SIGINT, SIGHUP};
    for (int number : numbers) {
        struct sigaction action = {};
        if (sigaction(number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}

int platform_stop_signal(void) { return stop_signal; }

// The real machine has spent the frame's time already, and the frame
// observer writes its times.
void platform_frame_shown(const IMG*, int64_t) {}
void platform_frame_ended(int64_t, int64_t, int64_t, int64_t) {}
