// FPS: frame pacing and the frame counter that is the system's clock.
//
// Each frame: fps_start, the frame's work, fps_stop, then fps_wait, which
// sleeps out the rest of the period. Pacing is open-loop: an overrun is not
// paid back. Times are microseconds on a steady clock that never steps back;
// a frame that met a stop (a suspend, a stopped process) never makes the
// next sleep longer than one frame period. The frame's other moments are the
// frame observer's (watch.h).
#pragma once
#include <cstdint>

struct FPS {
    int32_t target;    // wanted frames per second
    int32_t achieved;  // target in force at the last frame that finished early
    int32_t slack;     // period minus duration at the last fps_wait, at most the period
    int64_t start;
    int64_t end;
    int64_t duration;  // end - start, held within the signed 32-bit range
    int32_t frames;    // frames counted since creation
};

FPS* fps_new(void);
void fps_delete(FPS** fps);
void fps_start(FPS* fps);
void fps_stop(FPS* fps);
void fps_wait(FPS* fps);
int64_t fps_now(void);
