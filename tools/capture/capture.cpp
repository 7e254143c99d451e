// vorn4026-capture: renders the demo to pictures, video and sound.
//
// The demo runs exactly as on a display, on the headless platform: a virtual
// clock in place of the wall clock, keys from a script, and every frame and
// sound block handed to this tool. Frame 0 is the start-up picture, then one
// frame per pass of the frame loop (the flashes to black are not frames). Two
// runs with the same options give byte-identical files.
//
// Every output stays whole whatever ends the run: the frame limit, the end
// of the cycle, q in the key script, SIGINT or SIGTERM (the frame under way
// is finished first), or a write that fails (the files are cut back to their
// last whole frame).
#include "capture_options.h"
#include "flash_report.h"

#include "demo.h"
#include "parts.h"

#include "encode/encode.h"

#include "base/base.h"
#include "img/img.h"
#include "platform/headless/headless.h"
#include "png/png.h"
#include "xdpy/xdpy.h"


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {


// The help; its numbers come from the shared names, in the order they appear.
const char* const usage_format =
    "usage: vorn4026-capture [options]\n"
    "Runs the demo without a display and records what it shows and plays.\n"
    "This demo contains rapidly flashing colours; --gentle (or ?gentle in the page)\n"
    "keeps them under the usual flash thresholds.\n"
    "Without --frames it records one whole cycle: from the start-up picture until\n"
    "the letter rows come back (about %lld frames, %s).\n"
    "\n"
    "  --out FILE         video with sound in one file: .mp4 (H.264, AAC), .mkv\n"
    "                     (the same) or .webm (VP9, Opus); needs ffmpeg\n"
    "  --video FILE       the pictures alone: .mp4, .mkv or .webm as above, or\n"
    "                     .y4m (raw YUV4MPEG2, %d frames/s, about %lld MB a minute);\n"
    "                     - writes .y4m to standard output\n"
    "  --audio FILE.wav   the sound as 16-bit mono %d Hz WAV (about %.1f MB a\n"
    "                     minute), %d values per frame, silence where none plays;\n"
    "                     - writes it to standard output. With an encoded --video\n"
    "                     the sound also goes into the video\n"
    "  --png DIR          write frame_00000.png, ... into DIR (made if missing)\n"
    "  --every K          with --png, only every K-th frame (default 1)\n"
    "  --frames N         stop after N frames (frame 0 is the start-up picture)\n"
    "  --scale K          enlarge pictures and video K times, 1 to %d (default 1)\n"
    "  --keys SCRIPT      key presses at frame numbers, e.g. 120:space,300:b,400:q\n"
    "                     (keys: space, esc, or one character; a pause must end)\n"
    "  --frame-cost US    the fixed part of each frame's virtual time (default %lld)\n"
    "  --gentle           the demo in gentle mode: what would flash is held back, at\n"
    "                     most two flashes a second anywhere in the picture\n"
    "  --flash-report [FILE.csv]\n"
    "                     measure the flashing of every frame: one line per entry\n"
    "                     of the cycle (frames over the general and the red flash\n"
    "                     thresholds, the worst second's flashes), then a verdict;\n"
    "                     FILE.csv gets one row per frame\n"
    "  --report           print frames per second of the run at the end\n"
    "  --quiet            no progress line and no summary on a terminal\n"
    "  --help             show this text\n"
    "At least one of --out, --video, --audio, --png, --flash-report or --report is\n"
    "needed.\n"
    "\n"
    "On a terminal a progress line shows the frames done, the frames a second\n"
    "and the time left; at the end one line tells each file's path, size and\n"
    "length.\n"
    "\n"
    "Virtual time: each frame takes the fixed part (%lld microseconds) plus %lld\n"
    "nanoseconds for every ellipse it draws, as measured on this code. The ellipse\n"
    "benchmarks add an ellipse while a frame leaves time to spare, so in a\n"
    "recording their counters climb by one a frame: to %d in the first cycle and\n"
    "%d more in each cycle after it, levelling off near %lld only after hours.\n"
    "\n"
    "Status: 0 done, 1 a file could not be written, 2 bad options or no ffmpeg,\n"
    "130 or 143 ended by SIGINT or SIGTERM (the line then says which files are\n"
    "whole), 141 the reader of standard output or a pipe went away (quietly,\n"
    "the other files whole). A second signal ends the tool and ffmpeg at once.\n"
    "Encoding needs the ffmpeg command (Debian: sudo apt-get install ffmpeg).\n";

// A file or stream written with plain writes.
struct Output {
    std::string path;      // as given; "-" is standard output
    int fd = -1;
    bool seekable = false; // a regular file: cut back and its header rewritten
    bool made = false;     // this run created it
    bool given_up = false; // its reader went away, or a stop came while a write waited on it
    int64_t good = 0;      // bytes up to the end of the last whole frame
};

// The status after a reader of standard output or a pipe went away, as of a
// tool that SIGPIPE ended.
constexpr int reader_gone_status = 128 + SIGPIPE;

capture_options options;
Output video;                           // raw y4m
Output audio;                           // WAV
encode_job* encoder = nullptr;
std::string png_dir_made;               // the picture directory, when this run made it
std::vector<uint32_t> scaled;           // the frame enlarged by the scale
std::vector<uint8_t> yuv;               // one y4m frame, three planes
std::vector<int16_t> pending_sound;     // values played since the last frame
bool keep_sound = false;                // something writes the sound
int64_t frames_written = 0;
int64_t sound_frames = 0;               // frames whose sound is written
int64_t png_bytes = 0;
bool failed = false;
bool running = false;                   // the start is over
bool start_ran_out = false;             // memory ran out for the start-up picture
bool reader_gone = false;               // a pipe's reader went away: the run ends quietly
bool closed = false;
volatile sig_atomic_t stop_signal = 0;
std::chrono::steady_clock::time_point started;
std::chrono::steady_clock::time_point last_progress;
bool progress_shown = false;
bool talk = false;                      // progress and summary: on a terminal, without --quiet
int closed_at_start = 0;                // the standard descriptors found closed
volatile sig_atomic_t encoder_group = 0;
bool encoded_whole = false;             // ffmpeg finished its file
bool video_whole = true, audio_whole = true;

// Frames of one cycle as recorded without keys at the default frame cost:
// the start-up picture, the visual parts' whole budgets, and transitions
// that end when their fill is done (the end-to-end test records a cycle and
// holds the help, README and manual page to this figure). Keys and other
// frame costs change it a little.
constexpr int64_t cycle_frames = 5537;

const char* shown_name(const std::string& path) { return path == "-" ? "standard output" : path.c_str(); }

// The first signal stops the run after the frame under way; a second one
// ends the tool at once, the encoder first.
void on_stop_signal(int signal)
{
    if (!stop_signal) {
        stop_signal = signal;
        return;
    }
    if (encoder_group > 0) kill(-pid_t(encoder_group), SIGKILL);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void put_le32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }

// The WAV header for `data_bytes` bytes of 16-bit mono sound. A
// stream cannot have its header rewritten: it says "as long as it goes on"
// with the largest sizes, which readers take to mean until the end.
void wav_header(uint8_t header[44], int64_t data_bytes, bool stream)
{
    std::memcpy(header, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\0\0\0\0\0\0\0\0\x02\0\x10\0data\0\0\0\0", 44);
    put_le32(header + 4, stream ? 0xFFFFFFFFu : uint32_t(36 + data_bytes));
    put_le32(header + 24, sound_rate);
    put_le32(header + 28, sound_rate * 2);
    put_le32(header + 40, stream ? 0xFFFFFFFFu : uint32_t(data_bytes));
}

// Writes all `size` bytes; false with errno set when it cannot. A write
// that a stop signal breaks into (a pipe whose reader has stopped) gives up
// with EINTR, so that the stop is prompt.
bool write_all(int fd, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR && !stop_signal) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
        if (size > 0 && stop_signal) {
            errno = EINTR;
            return false;
        }
    }
    return true;
}

// The first failure: one line, and the run stops after this frame.
void report_failure(const std::string& problem)
{
    if (failed) return;
    failed = true;
    std::fprintf(stderr, "%svorn4026-capture: %s; stopped after %lld frames\n", progress_shown ? "\n" : "",
                 problem.c_str(), static_cast<long long>(frames_written));
}

// Appends one frame's worth to an output; on failure the output is cut back
// to its last whole frame and the run stops.
void output_frame(Output& out, const void* a, size_t a_size, const void* b, size_t b_size)
{
    if (out.fd < 0 || out.given_up || failed) return;
    if (write_all(out.fd, a, a_size) && write_all(out.fd, b, b_size)) {
        out.good += int64_t(a_size + b_size);
        return;
    }
    const int error = errno;
    if (out.seekable && ftruncate(out.fd, out.good) != 0) {}
    // A stream cannot be cut back: it ends inside a frame.
    if (!out.seekable) (&out == &video ? video_whole : audio_whole) = false;
    // The stop ends the run; the last line names what is not whole.
    out.given_up = (error == EINTR && stop_signal) || error == EPIPE;
    // As a tool killed by SIGPIPE ends: quietly, the other files whole.
    reader_gone = reader_gone || error == EPIPE;
    if (out.given_up) return;
    report_failure(std::string("cannot write ") + shown_name(out.path) + ": " + base_write_reason(error));
}

// Writes the sound of one frame: what was played, cut or padded to one frame's values.
void write_frame_sound(void)
{
    int16_t block[frame_sound_values] = {};
    const size_t n = std::min(pending_sound.size(), size_t(frame_sound_values));
    // A frame that played nothing has no values to copy (and no buffer).
    if (n > 0) std::memcpy(block, pending_sound.data(), n * sizeof(int16_t));
    pending_sound.clear();
    // The WAV and raw sound are the values as little-endian bytes, as they lie in memory here.
    output_frame(audio, reinterpret_cast<const uint8_t*>(block), sizeof block, nullptr, 0);
    std::string problem;
    if (encoder && options.sound_in_video && !failed && !encode_sound(encoder, block, frame_sound_values, &problem))
        report_failure("cannot encode " + options.video_path + ": " + problem);
    sound_frames++;
}

// The frame enlarged K times: a window exactly K times its size fits it
// whole at factor K.
void scale_frame(const IMG* frame)
{
    const int32_t w = frame->width * options.scale, h = frame->height * options.scale;
    scaled.resize(size_t(w) * h);
    xdpy_scale(frame, scaled.data(), w, h, w);
}

// Writes the scaled frame as an RGB PNG; its size goes to png_bytes.
bool write_png(const std::string& path, int32_t width, int32_t height)
{
    const int64_t size = png_write(path.c_str(), scaled.data(), width, height, width, 1);
    if (size < 0) return false;
    png_bytes += size;
    return true;
}

// BT.601 studio-range colour conversion, full resolution chroma (C444).
void write_video_frame(int32_t width, int32_t height)
{
    const size_t plane = size_t(width) * height;
    yuv.resize(plane * 3);
    for (size_t i = 0; i < plane; i++) {
        const int r = (scaled[i] >> 16) & 0xFF, g = (scaled[i] >> 8) & 0xFF, b = scaled[i] & 0xFF;
        yuv[i] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        yuv[plane + i] = uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
        yuv[2 * plane + i] = uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
    }
    output_frame(video, "FRAME\n", 6, yuv.data(), yuv.size());
}

int64_t encoded_bytes = 0;              // the encoded file's size when last looked at

double megabytes_written(void)
{
    if (encoder) encoded_bytes = encode_file_size(encoder);
    return double(png_bytes + video.good + audio.good + encoded_bytes) / 1e6;
}

// A length of recording as "12.3 s" or "1 min 51 s".
std::string shown_length(int64_t frames)
{
    char text[48];
    const double seconds = double(frames) / frame_rate;
    const long long whole = std::llround(seconds);
    if (seconds < 60) std::snprintf(text, sizeof text, "%.1f s", seconds);
    else std::snprintf(text, sizeof text, "%lld min %lld s", whole / 60, whole % 60);
    return text;
}

// A size as "840 KB" or "41.2 MB".
std::string shown_size(int64_t bytes)
{
    char text[32];
    if (bytes < 1000000) std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>((bytes + 999) / 1000));
    else std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

// The progress line, rewritten in place at most four times a second.
void show_progress(bool last)
{
    if (!talk) return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - started).count();
    if (!last && (elapsed < 1.0 || now - last_progress < std::chrono::milliseconds(250))) return;
    if (last && !progress_shown) return;
    last_progress = now;
    progress_shown = true;
    // A cycle's length is known only once it has ended by itself.
    const bool cycle = options.frames == 0 && !(last && !stop_signal && !failed);
    const int64_t all = options.frames > 0 ? options.frames
                        : cycle            ? std::max(cycle_frames, frames_written + 1)
                                           : std::max<int64_t>(frames_written, 1);
    const int64_t done = last ? frames_written : std::min(frames_written, all - 1);
    const double rate = frames_written / (elapsed > 0 ? elapsed : 1);
    const long long left = std::llround((all - done) / (rate > 0 ? rate : 1));
    std::fprintf(stderr, "\rvorn4026-capture: frame %lld of %s%lld (%lld%%), %.0f frames/s, %lld:%02lld left, %.1f MB written   ",
                 static_cast<long long>(done), cycle ? "about " : "", static_cast<long long>(all),
                 static_cast<long long>(100 * done / all), rate, last ? 0 : left / 60, last ? 0 : left % 60,
                 megabytes_written());
    if (last) std::fputc('\n', stderr);
}

// The size of a file by its path; -1 when it cannot be told.
int64_t file_size(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

// One line per output: where it went, its size and its length.
void show_summary(void)
{
    if (!talk) return;
    const std::string length = shown_length(frames_written);
    if (!options.video_path.empty()) {
        const int64_t size = capture_video_encoded(options.video) ? file_size(video.path) : video.good;
        std::fprintf(stderr, "vorn4026-capture: %s: %s, %lld frames, %s%s\n", shown_name(options.video_path),
                     size < 0 ? "a stream" : shown_size(size).c_str(), static_cast<long long>(frames_written),
                     length.c_str(), options.sound_in_video ? " with sound" : "");
    }
    if (!options.audio_path.empty())
        std::fprintf(stderr, "vorn4026-capture: %s: %s, %s of sound\n", shown_name(options.audio_path),
                     shown_size(audio.good).c_str(), length.c_str());
    if (!options.png_dir.empty()) {
        const int64_t pictures = (frames_written + options.every - 1) / options.every;
        std::fprintf(stderr, "vorn4026-capture: %s/: %lld pictures, %s, frames 0 to %lld%s\n", options.png_dir.c_str(),
                     static_cast<long long>(pictures), shown_size(png_bytes).c_str(),
                     static_cast<long long>(frames_written > 0 ? frames_written - 1 : 0),
                     options.every > 1 ? (", one in " + std::to_string(options.every)).c_str() : "");
    }
}

// After a stop: which outputs are whole, and which are not.
void show_stopped(void)
{
    std::string whole, broken;
    const auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    if (!options.video_path.empty()) {
        const bool ok = capture_video_encoded(options.video) ? encoded_whole : video_whole;
        add(ok ? whole : broken, shown_name(options.video_path));
    }
    if (!options.audio_path.empty()) add(audio_whole ? whole : broken, shown_name(options.audio_path));
    if (!options.png_dir.empty()) add(whole, options.png_dir + "/");
    std::fprintf(stderr, "vorn4026-capture: stopped by signal after %lld frames; %s%s%s%s\n",
                 static_cast<long long>(frames_written), whole.empty() ? "" : "whole: ", whole.c_str(),
                 broken.empty() ? "" : whole.empty() ? "not whole: " : "; not whole: ", broken.c_str());
}

// Closes every output whole and answers the run's status. Runs once.
int close_outputs(void)
{
    if (closed) return 1;
    closed = true;
    if (keep_sound)
        while (!failed && sound_frames < frames_written) write_frame_sound();
    if (audio.fd >= 0) {
        uint8_t header[44];
        wav_header(header, audio.good - 44, false);
        if (audio.seekable && pwrite(audio.fd, header, 44, 0) != 44)
            report_failure("cannot finish " + audio.path + ": " + base_write_reason(errno));
        if (close(audio.fd) != 0) report_failure("cannot finish " + std::string(shown_name(audio.path)) + ": " + base_write_reason(errno));
    }
    if (video.fd >= 0 && close(video.fd) != 0)
        report_failure("cannot finish " + std::string(shown_name(video.path)) + ": " + base_write_reason(errno));
    std::string problem;
    if (encoder) {
        encoded_whole = encode_finish(encoder, &problem);
        encoder = nullptr;
        encoded_bytes = std::max<int64_t>(file_size(video.path), 0);
        encoder_group = 0;
        if (!encoded_whole) {
            report_failure("cannot encode " + video.path + ": " + problem);
            // An empty file is no recording: made by this run, it goes.
            if (video.made && file_size(video.path) == 0) unlink(video.path.c_str());
        }
    }
    show_progress(true);
    // The report is the run's result on standard output, unless a stream
    // takes that; then it goes with the messages.
    if (options.flash_report) {
        problem = flash_report_finish(options.video_path == "-" || options.audio_path == "-" ? stderr : stdout);
        if (!problem.empty()) report_failure(problem);
    }
    if (options.report) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "vorn4026-capture: %lld frames in %.2f s, %.0f frames/s\n",
                     static_cast<long long>(frames_written), elapsed, frames_written / (elapsed > 0 ? elapsed : 1));
    }
    if (stop_signal) {
        show_stopped();
        return 128 + stop_signal;
    }
    if (failed) return 1;
    if (reader_gone) return reader_gone_status;
    show_summary();
    return 0;
}

// Ends the run: the demo stops at the end of the pass, and main closes
// every output whole once the demo has returned.
void stop_run(void) { demo::demo_stop(); }

void record_frame(const IMG* frame, int64_t index)
{
    if (options.frames > 0 && index >= options.frames) return;
    // The sound played since the previous frame belongs to that frame.
    if (index > 0 && keep_sound) write_frame_sound();
    const bool want_png = !options.png_dir.empty() && index % options.every == 0;
    if (want_png || video.fd >= 0) scale_frame(frame);
    const int32_t w = frame->width * options.scale, h = frame->height * options.scale;
    if (want_png && !failed) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%05lld.png", static_cast<long long>(index));
        const std::string path = options.png_dir + name, temporary = path + ".part";
        if (!write_png(temporary, w, h) || std::rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            std::remove(temporary.c_str());
            report_failure("cannot write " + path + ": " + base_write_reason(error));
        }
    }
    if (video.fd >= 0) write_video_frame(w, h);
    std::string problem;
    if (encoder && !failed && !reader_gone && !encode_frame(encoder, frame->pixels, &problem))
        report_failure("cannot encode " + video.path + ": " + problem);
    if (options.flash_report && !failed) {
        problem = flash_report_frame(frame, index, demo::demo_entry());
        if (!problem.empty()) report_failure(problem);
    }
    // The frame its reader left during is not one of the run's.
    if (!failed && !reader_gone) frames_written = index + 1;
    show_progress(false);
    if (failed || reader_gone || stop_signal) stop_run();
}

// Memory ran out during the run: one line that needs no memory, and the
// run stops after this frame with every file closed whole. During the
// start the start's own line tells it, once the start is over.
void report_out_of_memory(void)
{
    if (failed) return;
    failed = true;
    start_ran_out = !running;
    if (!running) return;
    std::fprintf(stderr, "%svorn4026-capture: out of memory; stopped after %lld frames\n", progress_shown ? "\n" : "",
                 static_cast<long long>(frames_written));
}

void on_frame(const IMG* frame, int64_t index, void*)
{
    try {
        record_frame(frame, index);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        stop_run();
    }
}

void on_sound(const int16_t* values, int32_t count, void*)
{
    try {
        pending_sound.insert(pending_sound.end(), values, values + count);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        stop_run();
    }
}

void on_limit(void*) { stop_run(); }

// Whether the path is an existing pipe or device rather than a file.
bool path_is_stream(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// A file's identity: its device and inode.
std::string file_identity(const struct stat& st)
{
    char identity[64];
    std::snprintf(identity, sizeof identity, "@%llu:%llu", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return identity;
}

// Where an output leads, so that two names of one file are found out:
// standard output's file for "-", a file's identity when it exists, else
// the real path it would be made at, through any symbolic links to it.
std::string path_identity(const std::string& given)
{
    struct stat st;
    if (given == "-") return fstat(STDOUT_FILENO, &st) == 0 ? file_identity(st) : given;
    std::string path = given;
    for (int links = 0; links < 40; links++) {
        // (Windows' C runtime numbers no file: there its real path names it.)
        if (stat(path.c_str(), &st) == 0 && st.st_ino != 0) return file_identity(st);
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0) {
            // A link to a file not made yet: opening it makes its target.
            target[n] = 0;
            path = target[0] == '/' ? std::string(target) : dir + "/" + target;
            continue;
        }
        char* real = realpath(dir.c_str(), nullptr);
        if (!real) return path;
        std::string identity = std::string(real) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
        std::free(real);
        return identity;
    }
    return path;
}

// The checks that need the file system or the machine; "" when the run can go.
std::string check_outputs(void)
{
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {{"--png", options.png_dir},
                   {"--video", options.video_path},
                   {"--audio", options.audio_path},
                   {"--flash-report", options.flash_csv}};
    // Two outputs in one file would interleave: the same file by any name,
    // standard output among them.
    for (const auto& a : outputs)
        for (const auto& b : outputs) {
            if (&a >= &b || a.path.empty() || b.path.empty()) continue;
            if (path_identity(a.path) == path_identity(b.path))
                return std::string("one file for two outputs: ") + a.option + " " + base_shown(a.path, 200) + " and " +
                       b.option + " " + base_shown(b.path, 200) + " are the same file";
        }
    if ((options.video_path == "-" || options.audio_path == "-") && (closed_at_start & (1 << STDOUT_FILENO)))
        return "standard output is closed: send it to a file or a pipe";
    if ((options.video_path == "-" || options.audio_path == "-") && isatty(STDOUT_FILENO))
        return "standard output is a terminal: send it to a file or a pipe";
    const char* missing = capture_video_encoded(options.video) ? encode_missing() : nullptr;
    if (missing)
        return std::string("writing ") + capture_video_ending(options.video) + " needs the ffmpeg command, " + missing +
               "; or record raw with --video demo.y4m --audio demo.wav";
    return "";
}

// Opens one output for writing only (so a pipe's reader is seen going).
bool open_output(Output& out, const std::string& path)
{
    out.path = path;
    if (path == "-") {
        out.fd = STDOUT_FILENO;
    } else {
        struct stat st;
        out.made = stat(path.c_str(), &st) != 0;
        out.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out.fd < 0) return false;
    }
    struct stat st;
    out.seekable = fstat(out.fd, &st) == 0 && S_ISREG(st.st_mode);
    return true;
}

// Takes back what opening made when a later output cannot be opened, or
// the start fails; allocates nothing, for when memory has run out.
void unmake_outputs(void)
{
    for (Output* out : {&video, &audio}) {
        if (out->fd >= 0 && out->fd != STDOUT_FILENO) close(out->fd);
        if (out->made) unlink(out->path.c_str());
        out->fd = -1;
        out->made = false;
    }
    if (!png_dir_made.empty()) {
        // The start-up picture may be there already.
        char first[PATH_MAX];
        std::snprintf(first, sizeof first, "%s/frame_00000.png", png_dir_made.c_str());
        unlink(first);
        rmdir(png_dir_made.c_str());
    }
    flash_report_discard();
}

// A start that ends the program (start-up ran out of memory) takes back
// the files it made, as a refused run leaves none.
void unmake_unstarted(void)
{
    if (!running) unmake_outputs();
}

// Why a header could not be written (errno says); a reader gone already
// ends the run quietly.
std::string header_problem(const Output& out)
{
    reader_gone = errno == EPIPE;
    return std::string("cannot write ") + shown_name(out.path) + ": " + base_write_reason(errno);
}

// Opens every output before any work; "" or why one cannot be opened.
std::string open_outputs(void)
{
    if (!options.png_dir.empty()) {
        struct stat st;
        if (stat(options.png_dir.c_str(), &st) != 0) {
            if (mkdir(options.png_dir.c_str(), 0777) != 0)
                return "cannot make directory " + options.png_dir + ": " + base_write_reason(errno);
            png_dir_made = options.png_dir;
        } else if (!S_ISDIR(st.st_mode)) {
            return options.png_dir + " is not a directory";
        }
        if (access(options.png_dir.c_str(), W_OK) != 0)
            return "cannot write into " + options.png_dir + ": " + base_write_reason(errno);
    }
    const int32_t width = screen_width * options.scale, height = screen_height * options.scale;
    if (options.video == capture_video_kind::y4m) {
        if (!open_output(video, options.video_path))
            return "cannot write " + options.video_path + ": " + base_write_reason(errno);
        char header[96];
        const int n = std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C444\n", width, height,
                                          frame_rate);
        if (!write_all(video.fd, header, size_t(n))) return header_problem(video);
        video.good = n;
    } else if (options.video != capture_video_kind::none && !path_is_stream(options.video_path)) {
        // Made here first, so that a path that cannot be written is told now.
        // A pipe or device is left to ffmpeg: opening a pipe as a test
        // would hand its reader an end of file.
        Output probe;
        if (!open_output(probe, options.video_path))
            return "cannot write " + options.video_path + ": " + base_write_reason(errno);
        close(probe.fd);
        video.made = probe.made;
    }
    if (capture_video_encoded(options.video)) video.path = options.video_path;
    if (!options.audio_path.empty()) {
        if (!open_output(audio, options.audio_path))
            return "cannot write " + options.audio_path + ": " + base_write_reason(errno);
        uint8_t header[44];
        wav_header(header, 0, !audio.seekable);
        if (!write_all(audio.fd, header, 44)) return header_problem(audio);
        audio.good = 44;
    }
    if (capture_video_encoded(options.video)) {
        std::string problem;
        const encode_kind kind = options.video == capture_video_kind::webm  ? encode_kind::webm
                                 : options.video == capture_video_kind::mkv ? encode_kind::mkv
                                                                            : encode_kind::mp4;
        encoder = encode_start(options.video_path, kind, screen_width, screen_height, options.scale,
                               options.sound_in_video, false, &stop_signal, &problem);
        if (!encoder) return "cannot encode " + options.video_path + ": " + problem;
        encoder_group = encode_group(encoder);
    }
    if (options.flash_report) return flash_report_open(options.flash_csv);
    return "";
}

void catch_stop_signals(void)
{
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int run(int argc, char** argv)
{
    // A reader that goes away is a failed write, reported like any other.
    closed_at_start = base_start();
    std::string problem = capture_parse_options(argc, argv, &options, path_is_stream);
    if (!problem.empty()) return base_refuse("vorn4026-capture", problem);
    if (options.help) {
        const int64_t y4m_frame = 6 + 3 * int64_t(screen_width) * screen_height;
        std::printf(usage_format, static_cast<long long>(cycle_frames), shown_length(cycle_frames).c_str(), frame_rate,
                    static_cast<long long>((y4m_frame * frame_rate * 60 + 500000) / 1000000), sound_rate,
                    frame_sound_bytes * frame_rate * 60 / 1e6, frame_sound_values, capture_max_scale,
                    static_cast<long long>(headless_default_frame_cost),
                    static_cast<long long>(headless_default_frame_cost),
                    static_cast<long long>(headless_default_ellipse_cost_ns), demo::ellipses_part.budget,
                    demo::ellipses_part.budget,
                    static_cast<long long>((frame_period_us - headless_default_frame_cost) * 1000 /
                                           headless_default_ellipse_cost_ns));
        return 0;
    }
    problem = check_outputs();
    if (!problem.empty()) {
        std::fprintf(stderr, "vorn4026-capture: %s\n", problem.c_str());
        return 2;
    }
    catch_stop_signals();
    problem = open_outputs();
    if (!problem.empty() || stop_signal) {
        unmake_outputs();
        if (stop_signal) return 128 + stop_signal;
        if (reader_gone) return reader_gone_status;
        std::fprintf(stderr, "vorn4026-capture: %s\n", problem.c_str());
        return 1;
    }

    std::atexit(unmake_unstarted);
    talk = isatty(STDERR_FILENO) && !options.quiet;
    keep_sound = audio.fd >= 0 || options.sound_in_video;
    demo::gentle_on = options.gentle;
    for (const capture_key& key : options.keys) headless_push_key(key.frame, key.code);
    if (options.frame_cost >= 0) headless_set_frame_cost(options.frame_cost);
    headless_set_frame_sink(on_frame, nullptr);
    if (keep_sound) headless_set_sound_sink(on_sound, nullptr);
    // One frame past the last wanted one, so that its sound is complete.
    if (options.frames > 0) headless_set_frame_limit(options.frames + 1, on_limit, nullptr);
    started = last_progress = std::chrono::steady_clock::now();
    demo::demo_startup();
    if (start_ran_out) throw std::bad_alloc();  // the start-up picture could not be kept
    running = true;
    if (options.frames == 0) demo::demo_run_cycle();
    else demo::demo_run();
    demo::demo_shutdown();
    return close_outputs();
}

// Memory that runs out outside the frames ends the run with one line; a
// start that has not finished leaves no file behind.
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        if (running) {
            report_out_of_memory();
            return 1;
        }
        unmake_outputs();
        std::fputs("vorn4026-capture: out of memory while starting\n", stderr);
        return 1;
    }
}
