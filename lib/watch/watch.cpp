// WATCH: the record of the frame under way, the moments it is handed on,
// and the frame times file.
#include "watch/watch.h"

#include "base/base.h"
#include "platform/platform.h"
#include "watch/times_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// The start-up picture is the first frame, so a show is due before any start.
static WATCH_FRAME record = {};
static bool show_due = true;   // the next show is the frame's
static bool started = false;   // a frame began (the start-up picture has no start)
static bool end_due = false;   // a started frame was shown and its work goes on

// Begins the frame's record.
void watch_start(int64_t start)
{
    record = {};
    record.start = start;
    show_due = true;
    started = true;
    end_due = false;
}

// Stamps the start of a show, if it is the frame's.
void watch_showing(void)
{
    if (show_due) record.show_start = platform_now_us();
}

// Stamps the end of a show, if it is the frame's, and hands the platform
// the frame's picture.
void watch_shown(const IMG* picture)
{
    if (!show_due) return;
    show_due = false;
    record.show_end = platform_now_us();
    platform_frame_shown(picture, record.ellipses);
    end_due = started;
}

// ---------------------------------------------------------------------------
// Frame times, when asked for (VORN4026_FRAME_TIMES): one line a frame with
// its start on the pacing clock, the time from the start to the show, the
// show, and the time from the start to the end of its work. The file is
// opened with the first frame and never waited on: a FIFO that nobody reads
// yet is tried again a second later, a line a full pipe cannot take is
// dropped, and when the reader goes, the next reader is waited for the same
// way. A file that cannot be opened is named once with the reason and
// nothing is written; a file that cannot take more (a full disk, the file
// size limit) is cut back to its last whole line, named once, and no more
// is written.

namespace {

enum class Timing { unasked, waiting, on, off };
Timing timing = Timing::unasked;
const char* times_path = nullptr;
int times_fd = -1;
int64_t next_open = 0;
int64_t times_whole = 0;  // bytes of whole lines in a file (not a pipe)
bool times_regular = false;

// Names the file and why it cannot be written, once; no more is written.
void times_refused(int error)
{
    std::fprintf(stderr, "vorn4026: cannot write the frame times to %s: %s\n", base_shown(times_path, 200).c_str(),
                 base_write_reason(error));
    if (times_fd >= 0) times_file_close(times_fd);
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
    times_fd = times_file_open(times_path, &times_regular);
    if (times_fd >= 0) {
        times_whole = 0;
        timing = Timing::on;
    } else if (errno == ENXIO) {
        next_open = now + 1000000;
    } else {
        times_refused(errno);
    }
    return timing == Timing::on;
}

// Writes the frame's line in one write, which a pipe takes whole or not at
// all.
void times_write(const WATCH_FRAME& frame)
{
    if (!times_ready(frame.work_end)) return;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %lld\n", static_cast<long long>(frame.start),
                                     static_cast<long long>(frame.show_start - frame.start),
                                     static_cast<long long>(frame.show_end - frame.show_start),
                                     static_cast<long long>(frame.work_end - frame.start));
    const int64_t written = times_file_write(times_fd, line, size_t(length));
    if (written == length) {
        times_whole += length;
        return;
    }
    // A file that takes part of a line is full, as the rest of it tells;
    // one that takes none of it is cut back to its whole lines. (A full
    // pipe drops the line, of which it took none.)
    if (times_regular) {
        int error = errno;
        if (written >= 0) {
            errno = EIO;
            if (times_file_write(times_fd, line + written, size_t(length - written)) == length - written) {
                times_whole += length;
                return;
            }
            error = errno;
        }
        times_file_cut(times_fd, times_whole);
        times_refused(error);
        return;
    }
    // A device that refuses it (/dev/full) is named as a file is.
    if (written < 0 && errno != EAGAIN && errno != EINTR && errno != EPIPE) {
        times_refused(errno);
        return;
    }
    if (written >= 0 || errno != EPIPE) return;
    times_file_close(times_fd);
    times_fd = -1;
    timing = Timing::waiting;
    next_open = frame.work_end + 1000000;
}

}  // namespace

// Stamps the end of the shown frame's work, writes its line and hands the
// platform its moments.
void watch_worked(void)
{
    if (!end_due) return;
    end_due = false;
    record.work_end = platform_now_us();
    times_write(record);
    platform_frame_ended(record.start, record.show_start, record.show_end, record.work_end);
}

// Adds ellipses drawn to the frame's record.
void watch_drew_ellipses(int32_t count)
{
    if (count > 0) record.ellipses += count;
}
