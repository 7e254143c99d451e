// PLATFORM: the seam between the program and the machine it runs on.
//
// The pacing clock, the sleeps and the one shell command of start-up. Three
// implementations share this header: platform.cpp (the real machine),
// platform_headless.cpp (a virtual clock that advances instead of sleeping,
// runs no command, and keeps each presented frame in memory) and
// platform_web.cpp (a web page: sleeps give the browser its turn).
#pragma once
#include <cstdint>

// Microseconds on a steady clock that never steps back (its zero is
// arbitrary: only differences mean anything).
int64_t platform_now_us(void);
// Sleeps the given microseconds (headless: advances the virtual clock).
void platform_sleep_us(int64_t microseconds);
// Sleeps whole seconds (the start-up pause).
void platform_sleep_s(uint32_t seconds);
// Runs one command line through the shell with its output and errors kept
// from the terminal; the result is the shell's status.
int platform_run(const char* command);
// Marks the start of a pass of the frame loop (called by fps_start).
void platform_frame_begin(void);
// Tells the clock that this pass of the frame loop drew `count` ellipses.
// The real machine has spent that time already; the headless clock charges
// it, so that drawing more takes longer there too.
void platform_drew_ellipses(int32_t count);
// Marks that no pass of the frame loop is under way: pictures shown now, such
// as the flash to black between parts, are not frames.
void platform_frame_none(void);
