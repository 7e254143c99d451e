// PLATFORM: the seam between the program and the machine it runs on.
//
// The pacing clock, the sleeps, the one shell command of start-up, and
// where each frame's record goes (fps.h says when it comes). Each platform
// folder of lib/platform/ implements it in platform_<name>.cpp: x11 (the
// real machine), headless (a virtual clock that advances instead of
// sleeping, runs no command, and keeps each presented frame in memory) and
// web (a web page: sleeps give the browser its turn).
#pragma once
#include <cstdint>

struct FPS_FRAME;
struct IMG;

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
// Takes a frame's record when its picture has been shown, with the picture
// (the headless platform charges the frame's cost and hands the picture on).
void platform_frame_shown(const IMG* picture, const FPS_FRAME* frame);
// Takes a started frame's record when its work has ended (the real machine
// writes the frame times file, the web page keeps its figures).
void platform_frame_ended(const FPS_FRAME* frame);
