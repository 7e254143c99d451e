// WATCH: the frame observer. The frame loop tells it the moments of each
// frame: watch_start begins its record; watch_showing and watch_shown
// bracket the show of its picture (the first show after the start, and the
// start-up picture, which is the first frame; other shows such as the
// flashes are not a frame's); watch_worked marks the end of its work
// (drawing, finishing and music) at the key poll. The platform takes each
// frame as plain figures: its picture and the ellipses it drew once shown
// (platform_frame_shown: the headless cost model), its moments once its
// work ended (platform_frame_ended: the page's figures). The observer
// itself writes the frame times file (VORN4026_FRAME_TIMES), the same on
// every platform, through the system's small seam (times_file.h).
#pragma once
#include <cstdint>

struct IMG;

// One frame's moments on the pacing clock, and the ellipses it drew, which
// the headless clock charges (the real machine has spent that time already).
struct WATCH_FRAME {
    int64_t start;       // 0 for the start-up picture, which has no start
    int64_t show_start;
    int64_t show_end;
    int64_t work_end;
    int64_t ellipses;
};

// A frame started at `start` (the frame clock's stamp).
void watch_start(int64_t start);
void watch_showing(void);
void watch_shown(const IMG* picture);
void watch_worked(void);
void watch_drew_ellipses(int32_t count);
