// PLATFORM: the real machine: the monotonic clock, usleep, sleep, system and
// the frame times file.
#include "platform/platform.h"
#include "base/base.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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

// ---------------------------------------------------------------------------
// Frame times, when asked for: one line a frame with its start on the
// monotonic clock, the time from the start to the show, the show, and the
// time from the start to the end of its work. The file is opened with the
// first frame and never waited on: a FIFO that nobody reads yet is tried
// again a second later, a line a full pipe cannot take is dropped, and when
// the reader goes, the next reader is waited for the same way. A file that
// cannot be opened is named once with the reason and nothing is written; a
// file that cannot take more (a full disk, the file size limit) is cut back
// to its last whole line, named once, and no more is written.

namespace {

enum class Timing { unasked, waiting, on, off };
Timing timing = Timing::unasked;
const char* times_path = nullptr;
int times_fd = -1;
int64_t next_open = 0;
int64_t times_whole = 0;  // bytes of whole lines in a file (not a pipe)
bool times_file = false;

// Names the file and why it cannot be written, once; no more is written.
void times_refused(int error)
{
    std::fprintf(stderr, "vorn4026: cannot write the frame times to %s: %s\n", base_shown(times_path, 200).c_str(),
                 base_write_reason(error));
    if (times_fd >= 0) close(times_fd);
    times_fd = -1;
    timing = Timing::off;
}

// Opens the file unless it is open, refused, or a reader is not due yet.
bool times_ready(int64_t now)
{
    if (timing == Timing::unasked) {
        times_path = std::getenv("VORN4026_FRAME_TIMES");
        // SIGPIPE is ignored from the start (base_start): a reader that goes
        // away costs lines, not the demo.
        timing = times_path && *times_path ? Timing::waiting : Timing::off;
    }
    if (timing != Timing::waiting || now < next_open) return timing == Timing::on;
    times_fd = open(times_path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (times_fd >= 0) {
        struct stat st;
        times_file = fstat(times_fd, &st) == 0 && S_ISREG(st.st_mode);
        times_whole = 0;
        timing = Timing::on;
    } else if (errno == ENXIO) {
        next_open = now + 1000000;
    } else {
        times_refused(errno);
    }
    return timing == Timing::on;
}

}  // namespace

// The real machine has spent the frame's time already.
void platform_frame_shown(const IMG*, int64_t) {}

// Writes the frame's line in one write, which a pipe takes whole or not at
// all.
void platform_frame_ended(int64_t start, int64_t show_start, int64_t show_end, int64_t work_end)
{
    if (!times_ready(work_end)) return;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %lld\n", static_cast<long long>(start),
                                     static_cast<long long>(show_start - start),
                                     static_cast<long long>(show_end - show_start),
                                     static_cast<long long>(work_end - start));
    const ssize_t written = write(times_fd, line, size_t(length));
    if (written == length) {
        times_whole += length;
        return;
    }
    // A file that takes part of a line is full, as the rest of it tells;
    // one that takes none of it is cut back to its whole lines. (A full
    // pipe drops the line, of which it took none.)
    if (times_file) {
        int error = errno;
        if (written >= 0) {
            errno = EIO;
            if (write(times_fd, line + written, size_t(length - written)) == length - written) {
                times_whole += length;
                return;
            }
            error = errno;
        }
        if (ftruncate(times_fd, times_whole) != 0) {}
        times_refused(error);
        return;
    }
    // A device that refuses it (/dev/full) is named as a file is.
    if (written < 0 && errno != EAGAIN && errno != EINTR && errno != EPIPE) {
        times_refused(errno);
        return;
    }
    if (written >= 0 || errno != EPIPE) return;
    close(times_fd);
    times_fd = -1;
    timing = Timing::waiting;
    next_open = work_end + 1000000;
}
