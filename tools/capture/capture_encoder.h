// CAPTURE encoder: the tool's names for the shared encoder (encode/encode.h),
// which pipes the pictures and the sound into ffmpeg: an .mp4, .mkv or
// .webm written at full quality, not as a live recording.
#pragma once
#include "capture_options.h"
#include "encode/encode.h"

#include <cstddef>
#include <cstdint>
#include <string>

using capture_encoder = encode_job;

// Null when the ffmpeg command is there to run, else why encoding cannot
// work here, to follow "needs the ffmpeg command, ".
inline const char* capture_encoder_missing(void) { return encode_missing(); }
// Starts ffmpeg writing `path` of the given encoded kind from frames of
// `width` x `height` pixels, enlarged `scale` times, with sound when `sound`
// is set. Null, with the reason in `problem`, when it cannot start.
inline capture_encoder* capture_encoder_start(const std::string& path, capture_video_kind kind, int32_t width,
                                              int32_t height, int32_t scale, bool sound, std::string* problem)
{
    const encode_kind encoded = kind == capture_video_kind::webm  ? encode_kind::webm
                                : kind == capture_video_kind::mkv ? encode_kind::mkv
                                                                  : encode_kind::mp4;
    return encode_start(path, encoded, width, height, scale, sound, false, problem);
}
// Queues one frame of 0x00RRGGBB pixels; false, with the reason, once the
// encoder has stopped taking input.
inline bool capture_encoder_frame(capture_encoder* encoder, const uint32_t* pixels, std::string* problem)
{
    return encode_frame(encoder, pixels, problem);
}
// Queues one frame of sound, 16-bit little-endian values.
inline bool capture_encoder_sound(capture_encoder* encoder, const uint8_t* data, size_t size, std::string* problem)
{
    return encode_sound(encoder, data, size, problem);
}
// Ends the input, waits for the file to be finished and frees the encoder.
inline bool capture_encoder_finish(capture_encoder* encoder, std::string* problem)
{
    return encode_finish(encoder, problem);
}
// The size the output file has reached so far, in bytes.
inline int64_t capture_encoder_file_size(const capture_encoder* encoder) { return encode_file_size(encoder); }
