// CAPTURE options: the capture tool's command line and key script.
//
// Reading them touches no file and ends nothing: every mistake comes back as
// one line of text, so the tool can refuse a run before it makes any file,
// and the parser can be fed anything (it is fuzzed). Checks that need the
// file system (two names for one file, a missing directory) are the tool's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/base.h"

// Limits of the numbers the options take.
constexpr int64_t capture_max_frames = 100000000;
constexpr int32_t capture_max_scale = max_scale;
constexpr int64_t capture_max_frame_cost = 10000000;
// Frames of sound a WAV's 32-bit size field holds.
constexpr int64_t capture_max_wav_frames = (0xFFFFFFFFll - 44) / frame_sound_bytes;

enum class capture_video_kind : uint8_t { none, y4m, mp4, mkv, webm };

struct capture_key {
    int64_t frame;   // handed out once this frame has been shown
    int8_t code;     // what the keyboard gives: ' ', 27 or the character
};

struct capture_options {
    bool help = false;
    int64_t frames = 0;                 // 0: one whole cycle
    std::string png_dir;                // "" for no pictures
    int64_t every = 1;
    std::string video_path;             // "" for none, "-" for standard output
    capture_video_kind video = capture_video_kind::none;
    std::string audio_path;             // "" for none, "-" for standard output
    bool sound_in_video = false;        // the encoded video carries the sound
    int32_t scale = 1;
    std::vector<capture_key> keys;      // in frame order
    int64_t frame_cost = -1;            // -1: the headless clock's own
    bool report = false;
    bool quiet = false;                 // no progress or summary on a terminal
    bool gentle = false;                // the demo in gentle mode
    bool flash_report = false;          // the flash analyser's lines at the end
    std::string flash_csv;              // "" for none: its row for every frame
};

// Whether a path names an existing pipe or device. Such a path is written
// whatever its name ends in; the tool asks the file system, the fuzzer not.
using capture_stream_test = bool (*)(const std::string& path);
// Reads the arguments after the program name. Answers "" when they make a
// run (or ask for help), else the one line saying what is wrong.
std::string capture_parse_options(int argc, const char* const* argv, capture_options* options,
                                  capture_stream_test is_stream = nullptr);
// Reads a key script such as "120:space,300:b,400:q" into key presses in
// frame order. Answers "" or what is wrong; a script that pauses the demo
// and never resumes it is wrong, since nothing would be recorded after it.
std::string capture_parse_keys(const std::string& script, std::vector<capture_key>* keys);
// Whether an encoded video kind (made by an encoder, not by the tool).
bool capture_video_encoded(capture_video_kind kind);
// The file name ending of a video kind, such as ".mp4".
const char* capture_video_ending(capture_video_kind kind);
