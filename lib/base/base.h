// BASE: what every module shares.
//
// The conventions of a module (its identification record and its failure
// reporter), the one-period sine table that rotations, overlays and the
// mesh read, and the facts the modules share: the screen size that every
// screen-sized image uses, the frame rate, and the sound's rate. Also what
// every program of the project does first, and how user text is shown in
// its messages.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

// Called first in every main: puts /dev/null on whichever of descriptors 0,
// 1 and 2 is closed, so that no file or connection opened later takes one of
// them and receives what was meant for standard output or error; and ignores
// SIGPIPE and SIGXFSZ, so that a reader that goes away, or a file past the
// size limit (ulimit -f), is a failed write, not a silent death. (Children
// that run other programs restore SIGPIPE themselves; SIGXFSZ stays ignored
// in them, so that ffmpeg too sees a failed write.) Answers which were
// closed: bit 1 << fd for each.
int base_start(void);

// Why a write failed, for the end of a one-line message: "the disk is full"
// (ENOSPC), "the disk quota is full" (EDQUOT), "the file size limit is
// reached" (EFBIG: ulimit -f, or the largest file the file system holds),
// else the system's own text.
const char* base_write_reason(int error);

// User text as it goes into a one-line message: control bytes as \xNN.
std::string base_printable(std::string_view text);
// The same, of at most the first `most` bytes of the text, with "..." after
// a text that was cut.
std::string base_shown(std::string_view text, size_t most);
// A bad command line: prints "PROGRAM: WHAT 'WORD' (try --help)" on standard
// error, the word shown printable and cut at 100 bytes (no word when null),
// and answers 2, the status it ends with.
int base_refuse(const char* program, const std::string& what, const char* word = nullptr);
// A command line of up to `most` plain arguments into `values` (the others
// left as they are), --help printing `usage`. Answers -1 to run, else the
// status to end with: 0 after the help, 2 after a refusal.
int base_arguments(int argc, const char* const* argv, const char* program, const char* usage, const char** values,
                   int most);

// The size of the window and of every screen-sized image.
constexpr int32_t screen_width = 256;
constexpr int32_t screen_height = 256;

// The largest whole factor the window and the recordings are enlarged by.
constexpr int32_t max_scale = 8;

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
