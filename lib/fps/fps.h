// FPS: frame pacing, the frame counter that is the system's clock, and the
// frame recorder.
//
// Each frame: fps_start, the frame's work, fps_stop, then fps_wait, which
// sleeps out the rest of the period. Pacing is open-loop: an overrun is not
// paid back. Times are microseconds on a steady clock that never steps back;
// a frame that met a stop (a suspend, a stopped process) never makes the
// next sleep longer than one frame period.
//
// The recorder: the frame loop reports the moments of each frame. fps_start
// begins its record; fps_showing and fps_shown bracket the show of its
// picture (the first show after the start, and the start-up picture, which
// is the first frame; other shows such as the flashes are not a frame's);
// fps_worked marks the end of its work (drawing, finishing and music) at the
// key poll. The platform takes the record at the show and at the end
// (platform_frame_shown, platform_frame_ended): the frame times file, the
// page's figures, or the headless cost model.
#pragma once
#include <cstdint>

struct IMG;

struct FPS {
    int32_t target;    // wanted frames per second
    int32_t achieved;  // target in force at the last frame that finished early
    int32_t slack;     // period minus duration at the last fps_wait, at most the period
    int64_t start;
    int64_t end;
    int64_t duration;  // end - start, held within the signed 32-bit range
    int32_t frames;    // frames counted since creation
};

// One frame's moments on the pacing clock, and the ellipses it drew, which
// the headless clock charges (the real machine has spent that time already).
struct FPS_FRAME {
    int64_t start;       // 0 for the start-up picture, which has no start
    int64_t show_start;
    int64_t show_end;
    int64_t work_end;
    int64_t ellipses;
};

FPS* fps_new(void);
void fps_delete(FPS** fps);
void fps_start(FPS* fps);
void fps_stop(FPS* fps);
void fps_wait(FPS* fps);
int64_t fps_now(void);
void fps_showing(void);
void fps_shown(const IMG* picture);
void fps_worked(void);
void fps_drew_ellipses(int32_t count);
