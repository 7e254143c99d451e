// PLATFORM: the seam between the program and the machine it runs on.
//
// The pacing clock, the sleeps, the one shell command of start-up, and
// where each frame's figures go (the frame observer, watch.h, says when they
// come). Each platform
// folder of lib/platform/ implements it in platform_<name>.cpp: x11 (the
// real machine), headless (a virtual clock that advances instead of
// sleeping, runs no command, and keeps each presented frame in memory) and
// web (a web page: sleeps give the browser its turn).
#pragma once
#include <cstdint>

struct IMG;

// Microseconds on a steady clock that never steps back (its zero is
// arbitrary: only differences mean anything).
int64_t platform_now_us(void);
// Sleeps the given microseconds (headless: advances the virtual clock).
void platform_sleep_us(int64_t microseconds);
// Sleeps whole seconds (the start-up pause).
void platform_sleep_s(uint32_t seconds);
// The platform's part of --help, ending in a newline: what it lacks, then
// "environment:" and its sound devices' line.
const char* platform_help(void);
// Runs one command line through the shell with its output and errors kept
// from the terminal; the result is the shell's status.
int platform_run(const char* command);
// From now on SIGTERM, SIGINT and SIGHUP (each unless ignored from the start,
// as nohup does) ask the program to end, as the quit keys do; the headless
// and web platforms take no signals.
void platform_catch_stops(void);
// The first of those signals that came, 0 while none has.
int platform_stop_signal(void);
// Takes a frame's picture when it has been shown, with the ellipses the
// frame drew (the headless platform charges the frame's cost and hands the
// picture on).
void platform_frame_shown(const IMG* picture, int64_t ellipses);
// Takes a started frame's moments on the pacing clock when its work has
// ended: its start, the start and end of its show, the end of its work (the
// web page keeps its figures; the frame observer itself writes the frame
// times file).
void platform_frame_ended(int64_t start, int64_t show_start, int64_t show_end, int64_t work_end);
