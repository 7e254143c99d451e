// WATCH: the record of the frame under way and the moments it is handed on.
#include "watch/watch.h"

#include "platform/platform.h"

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

// Stamps the end of the shown frame's work and hands the platform its moments.
void watch_worked(void)
{
    if (!end_due) return;
    end_due = false;
    record.work_end = platform_now_us();
    platform_frame_ended(record.start, record.show_start, record.show_end, record.work_end);
}

// Adds ellipses drawn to the frame's record.
void watch_drew_ellipses(int32_t count)
{
    if (count > 0) record.ellipses += count;
}
