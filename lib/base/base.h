// BASE: what every module shares.
//
// The conventions of a module (its identification record and its failure
// reporter), the one-period sine table that rotations, overlays and the
// mesh read, and the screen size that every screen-sized image uses.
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

// One period of sine in 1024 signed 16-bit steps, full scale 32767.
// Angles are 1024ths of a turn; index with sine_mask, cosine is 256 further.
constexpr int32_t sine_size = 1024;
constexpr int32_t sine_mask = 1023;
extern const int16_t sine[sine_size];
