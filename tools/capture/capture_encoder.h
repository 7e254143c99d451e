// CAPTURE encoder: pictures and sound piped into the ffmpeg command, which
// writes an .mp4 (H.264 in yuv420p, AAC), .mkv (the same) or .webm (VP9,
// Opus). The frames go to its standard input as raw 32-bit pixels, the
// sound as raw 16-bit values through a second pipe. The child runs in its
// own process group, so an interrupt from the terminal reaches only the
// tool, which then ends the child's input and waits for it to finish the file.
// After a stop signal the wait is bounded: an ffmpeg that takes no input and
// writes nothing for a few seconds gets SIGTERM, then SIGKILL, it and any
// process it started.
//
// Builds without child processes (a browser build) have no encoder.
#pragma once
#include "capture_options.h"

#include <csignal>
#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

struct capture_encoder;

// Null when the ffmpeg command is there to run, else why encoding cannot
// work here, to follow "needs the ffmpeg command, ".
const char* capture_encoder_missing(void);
// Starts ffmpeg writing `path` of the given kind from frames of `width` x
// `height` pixels, enlarged `scale` times, with sound when `sound` is set.
// Once `*stop` is set, no call waits on ffmpeg for long. Null, with the
// reason in `problem`, when it cannot start.
capture_encoder* capture_encoder_start(const std::string& path, capture_video_kind kind, int32_t width, int32_t height,
                                       int32_t scale, bool sound, const volatile sig_atomic_t* stop,
                                       std::string* problem);
// Queues one frame of 0x00RRGGBB pixels. False, with the reason, when the
// encoder has stopped taking input (how ffmpeg ended, when it has).
bool capture_encoder_frame(capture_encoder* encoder, const uint32_t* pixels, std::string* problem);
// Queues one frame of sound, 16-bit little-endian values.
bool capture_encoder_sound(capture_encoder* encoder, const uint8_t* data, size_t size, std::string* problem);
// Hands over what is queued, ends the input and waits for the file to be
// finished; frees the encoder. False, with the reason, when it failed.
bool capture_encoder_finish(capture_encoder* encoder, std::string* problem);
// The size the output file has reached so far, in bytes.
int64_t capture_encoder_file_size(const capture_encoder* encoder);
// The process group of the running ffmpeg, 0 when none: a second stop
// signal kills it before the tool ends.
pid_t capture_encoder_group(const capture_encoder* encoder);
