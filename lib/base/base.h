// BASE: what every module shares.
//
// The conventions of a module (its identification record and its failure
// reporter), the one-period sine table that rotations, overlays and the
// mesh read, and the facts the modules share: the screen size that every
// screen-sized image uses, the frame rate, and the sound's rate.
#pragma once
#include <cstdint>

// Identification of a module: five short texts that no code reads.
struct MODULE_ID {
    const char* name;     // upper-case module name, "IMG"
    const char* version;  // YYYYMMDD
    const char* author;
    const char* platform; // "any", "x11", "oss"
    const char* kind;     // "raster", "vector", "sound", "platform", ...
};

// Prints the module's failure line on standard output when its diagnostic
// switch is on; every switch but VEC2D's is off.
void base_report(bool diagnostics_on, const char* line);

// The size of the window and of every screen-sized image.
constexpr int32_t screen_width = 256;
constexpr int32_t screen_height = 256;

// Frames per second the demo starts with, and the period of one frame.
constexpr int32_t frame_rate = 50;
constexpr int32_t frame_period_us = 1000000 / frame_rate;

// Sound values per second, and one frame's sound in values and in bytes
// (16-bit values, as the audio stream writes them).
constexpr int32_t sound_rate = 44100;
constexpr int32_t frame_sound_values = sound_rate / frame_rate;
constexpr int32_t frame_sound_bytes = 2 * frame_sound_values;

// One period of sine in 1024 signed 16-bit steps, full scale 32767.
// Angles are 1024ths of a turn; index with sine_mask, cosine is 256 further.
constexpr int32_t sine_size = 1024;
constexpr int32_t sine_mask = 1023;
extern const int16_t sine[sine_size];
