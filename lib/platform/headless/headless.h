// HEADLESS: controls of the headless platform (lib/platform/headless/: the
// clock, XDPY, XKBD and XSND).
//
// Nothing is shown, heard or slept: a virtual clock advances instead, keys
// come from a script, and every presented frame and sound block goes to the
// sinks set here. A "frame" is what the frame recorder (fps.h) reports: the
// start-up picture and then the show of each frame of the frame loop; the
// flashes to black in between are not frames. Each frame costs virtual time: a fixed
// part plus a share for every ellipse it drew, so the self-adjusting
// benchmarks settle where a real machine's would, and every run paces the
// same way.
#pragma once
#include <cstddef>
#include <cstdint>

struct IMG;

using headless_frame_sink = void (*)(const IMG* frame, int64_t index, void* user);
using headless_sound_sink = void (*)(const int16_t* values, int32_t count, void* user);
using headless_limit_handler = void (*)(void* user);

// Receives every frame as it is presented, numbered from 0.
void headless_set_frame_sink(headless_frame_sink sink, void* user);
// Receives every block written to the sound stream.
void headless_set_sound_sink(headless_sound_sink sink, void* user);
constexpr int64_t headless_default_frame_cost = 15;
constexpr int64_t headless_default_ellipse_cost_ns = 490;

// The fixed part of each frame's virtual time, in microseconds.
void headless_set_frame_cost(int64_t microseconds);
// Virtual nanoseconds each ellipse drawn adds to its frame's time.
void headless_set_ellipse_cost(int64_t nanoseconds);
// Calls `handler` right after frame `count` - 1 has gone to the sink.
void headless_set_frame_limit(int64_t count, headless_limit_handler handler, void* user);
// Queues a key press, handed out by the first xkbd_poll after frame number
// `frame` has been presented.
void headless_push_key(int64_t frame, int8_t code);
// Frames presented so far.
int64_t headless_frame_count(void);
// Presentations so far, flashes included.
int64_t headless_show_count(void);
// The virtual clock in microseconds.
int64_t headless_now_us(void);
// Moves the virtual clock by `microseconds`, forward or back, as a stopped
// process or a stepped clock would see it.
void headless_jump_clock(int64_t microseconds);

// Used by the headless platform sources among themselves.
void headless_present(void);
int8_t headless_next_key(void);
void headless_sound_write(const int16_t* values, int32_t count);
