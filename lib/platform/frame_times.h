// FRAME TIMES: what the real machine's sources (platform.cpp, xdpy.cpp and
// xkbd.cpp) share to measure each frame, the figures a web page keeps too.
//
// With VORN4026_FRAME_TIMES naming a file, every frame of the frame loop
// appends one line to it: the frame's start on the monotonic clock, the time
// from its start to the show, the show, and the time from its start to the
// key poll that ends its work (drawing, finishing and music), all in whole
// microseconds. Without it nothing is measured or written.
#pragma once

// Bracket a presentation: the first after each platform_frame_begin is a frame's.
void frame_times_presenting(void);
void frame_times_presented(void);
// Marks a key poll, which ends the frame's work: writes the frame's line.
void frame_times_polled(void);
