// ENCODE: pictures and sound piped into the ffmpeg command, which writes an
// .mp4 (H.264 in yuv420p, AAC), .mkv (the same) or .webm (VP9, Opus). The
// frames go to its standard input as raw 32-bit pixels, the sound as raw
// 16-bit values through a second pipe. The child runs in its own process
// group with no signal blocked, so an interrupt from the terminal reaches only
// the program, which then ends the child's input and waits for it to finish
// the file.
//
// Each call waits while ffmpeg lags more than its bounds behind: a program
// that must never wait calls them from a thread of its own. An MP4 is
// written in fragments, so a file cut short still plays up to its last whole
// fragment. Builds without child processes (a browser build) have no encoder.
#pragma once
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

enum class encode_kind : uint8_t { mp4, mkv, webm };

struct encode_job;

// Null when the ffmpeg command is there to run, else why encoding cannot
// work here, to follow "needs the ffmpeg command, ".
const char* encode_missing(void);
// How long ffmpeg may show no sign of work (take no input, grow no file,
// use no processor time) once watched, before it is ended: SIGTERM, then
// SIGKILL 3 s later, its process group with it.
constexpr int encode_quiet_seconds = 5;

// Starts ffmpeg writing `path` of the given kind from frames of `width` x
// `height` pixels, enlarged `scale` times, with sound when `sound` is set;
// `live` trades file size for speed, for a recording made in real time.
// ffmpeg is watched once encode_finish has handed it all its input (unless
// `path` is a pipe or device, whose reader may pause), and once `*stop` is
// set (when given), after which no call waits for the frame under way
// either. Null, with the reason in `problem`, when it cannot start.
encode_job* encode_start(const std::string& path, encode_kind kind, int32_t width, int32_t height, int32_t scale,
                         bool sound, bool live, const volatile sig_atomic_t* stop, std::string* problem);
// Queues one frame of 0x00RRGGBB pixels. False, with the reason, when the
// encoder has stopped taking input.
bool encode_frame(encode_job* job, const uint32_t* pixels, std::string* problem);
// Queues `count` values of sound, which go to ffmpeg as 16-bit little-endian
// bytes.
bool encode_sound(encode_job* job, const int16_t* values, size_t count, std::string* problem);
// Hands over what is queued, ends the input and waits for the file to be
// finished; frees the job. False, with the reason, when it failed: "ffmpeg
// ended with status 1", "ffmpeg was killed by signal 9", "the disk is full",
// "ffmpeg did nothing for 5 s and was ended", ...
bool encode_finish(encode_job* job, std::string* problem);
// The size the output file has reached so far, in bytes.
int64_t encode_file_size(const encode_job* job);
// The process group of the running ffmpeg, 0 when none.
pid_t encode_group(const encode_job* job);
