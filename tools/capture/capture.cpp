// vorn4026-capture: renders the demo to pictures, video and sound.
//
// The demo runs exactly as on a display, on the headless platform: a virtual
// clock in place of the wall clock, keys from a script, and every frame and
// sound block handed to this tool. Frame 0 is the start-up picture, then one
// frame per pass of the frame loop (the flashes to black are not frames). Two
// runs with the same options give byte-identical files.
#include "demo.h"

#include "base/base.h"
#include "img/img.h"
#include "platform/headless.h"

#ifndef VORN_CAPTURE_PNG
#define VORN_CAPTURE_PNG 0
#endif
#if VORN_CAPTURE_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t values_per_frame = 882;  // 44100 values per second at 50 frames

struct Options {
    int64_t frames = -1;
    std::string png_dir;
    int64_t every = 1;
    std::string video_path;
    std::string audio_path;
    int32_t scale = 1;
    std::string keys;
    int64_t frame_cost = 1000;
    bool report = false;
};

const char* const usage_text =
    "usage: vorn4026-capture [options]\n"
    "Runs the demo without a display and records what it shows and plays.\n"
    "\n"
    "  --frames N        stop after N frames (frame 0 is the start-up picture)\n"
    "  --png DIR         write frame_00000.png, ... into DIR (made if missing)\n"
    "  --every K         with --png, only every K-th frame (default 1)\n"
    "  --video FILE.y4m  write the frames as YUV4MPEG2 video at 50 frames/s\n"
    "  --audio FILE.wav  write the sound as 16-bit mono 44100 Hz WAV,\n"
    "                    882 values per frame, silence where none is played\n"
    "  --scale K         enlarge pictures and video K times, 1 to 8 (default 1)\n"
    "  --keys SCRIPT     key presses at frame numbers, e.g. 120:space,300:b,400:q\n"
    "                    (keys: space, esc, or one character)\n"
    "  --frame-cost US   virtual microseconds each frame takes (default 1000)\n"
    "  --report          print frames per second of the run at the end\n"
    "  --help            show this text\n";

[[noreturn]] void refuse(const std::string& problem)
{
    std::fprintf(stderr, "vorn4026-capture: %s (try --help)\n", problem.c_str());
    std::exit(2);
}

// A whole number within [low, high], or a refusal naming the option.
int64_t parse_number(const char* option, const char* text, int64_t low, int64_t high)
{
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || value < low || value > high)
        refuse(std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not '" + text + "'");
    return value;
}

struct ScriptKey {
    int64_t frame;
    int8_t code;
};

// Parses "120:space,300:b,400:q" into key presses in frame order.
std::vector<ScriptKey> parse_keys(const std::string& script)
{
    std::vector<ScriptKey> keys;
    if (script.empty()) return keys;
    size_t start = 0;
    while (start <= script.size()) {
        size_t comma = script.find(',', start);
        std::string item = script.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = item.find(':');
        if (colon == std::string::npos || colon == 0) refuse("malformed key script at '" + item + "': expected FRAME:KEY");
        std::string frame_text = item.substr(0, colon), name = item.substr(colon + 1);
        if (frame_text.find_first_not_of("0123456789") != std::string::npos || frame_text.size() > 9)
            refuse("malformed key script at '" + item + "': the frame must be a whole number");
        int8_t code = 0;
        if (name == "space") code = ' ';
        else if (name == "esc" || name == "escape") code = 27;
        else if (name.size() == 1 && name[0] > ' ' && name[0] < 127 && name[0] != ',') code = int8_t(name[0]);
        else refuse("malformed key script at '" + item + "': unknown key '" + name + "'");
        keys.push_back({std::stoll(frame_text), code});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const ScriptKey& a, const ScriptKey& b) { return a.frame < b.frame; });
    return keys;
}

Options parse_options(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage_text, stdout);
            std::exit(0);
        }
        if (arg == "--report") { o.report = true; continue; }
        const char* known[] = {"--frames", "--png", "--every", "--video", "--audio", "--scale", "--keys", "--frame-cost"};
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return arg == k; }) == std::end(known))
            refuse("unknown option '" + arg + "'");
        if (i + 1 >= argc) refuse(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--frames") o.frames = parse_number("--frames", value, 1, 100000000);
        else if (arg == "--png") o.png_dir = value;
        else if (arg == "--every") o.every = parse_number("--every", value, 1, 100000000);
        else if (arg == "--video") o.video_path = value;
        else if (arg == "--audio") o.audio_path = value;
        else if (arg == "--scale") o.scale = int32_t(parse_number("--scale", value, 1, 8));
        else if (arg == "--keys") o.keys = value;
        else if (arg == "--frame-cost") o.frame_cost = parse_number("--frame-cost", value, 0, 10000000);
        if ((arg == "--png" || arg == "--video" || arg == "--audio") && !*value) refuse(arg + " needs a path");
    }
    return o;
}

// ---- the run's state ------------------------------------------------------

Options options;
std::vector<uint32_t> scaled;          // the frame enlarged by the scale
std::vector<uint8_t> yuv;              // one video frame, three planes
std::vector<uint8_t> pending_sound;    // bytes played since the last frame
FILE* video = nullptr;
FILE* audio = nullptr;
long video_good = 0;                   // bytes of whole frames written
long audio_good = 0;
int64_t audio_frames = 0;              // frames whose sound is written
int64_t frames_written = 0;
bool finished = false;
std::chrono::steady_clock::time_point started;
std::chrono::steady_clock::time_point last_progress;
bool progress_shown = false;

void put_le32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }

// The WAV header for `data_bytes` bytes of 16-bit mono 44100 Hz sound.
void wav_header(uint8_t header[44], uint32_t data_bytes)
{
    std::memcpy(header, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\0\0\0\0\0\0\0\0\x02\0\x10\0data\0\0\0\0", 44);
    put_le32(header + 4, 36 + data_bytes);
    put_le32(header + 24, 44100);
    put_le32(header + 28, 44100 * 2);
    put_le32(header + 40, data_bytes);
}

bool wav_update_header(void)
{
    uint8_t header[44];
    wav_header(header, uint32_t(audio_good - 44));
    long end = std::ftell(audio);
    return std::fseek(audio, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 44, audio) == 44 &&
           std::fseek(audio, end, SEEK_SET) == 0;
}

// Cuts the files back to their last whole frame and ends with status 1.
[[noreturn]] void fail_mid_run(const std::string& problem)
{
    std::fprintf(stderr, "%svorn4026-capture: %s; stopped after %lld frames\n", progress_shown ? "\n" : "",
                 problem.c_str(), static_cast<long long>(frames_written));
    if (video) {
        std::fflush(video);
        if (ftruncate(fileno(video), video_good) != 0) {}
        std::fclose(video);
        video = nullptr;
    }
    if (audio) {
        std::fflush(audio);
        if (ftruncate(fileno(audio), audio_good) != 0) {}
        std::fseek(audio, audio_good, SEEK_SET);
        wav_update_header();
        std::fclose(audio);
        audio = nullptr;
    }
    finished = true;
    std::_Exit(1);
}

// Writes the sound of one frame: what was played, cut or padded to 882 values.
void write_frame_sound(void)
{
    if (!audio) return;
    uint8_t block[values_per_frame * 2] = {};
    size_t n = std::min(pending_sound.size(), sizeof block);
    // A frame that played nothing has no bytes to copy (and no buffer).
    if (n > 0) std::memcpy(block, pending_sound.data(), n);
    pending_sound.clear();
    if (std::fwrite(block, 1, sizeof block, audio) != sizeof block || std::fflush(audio) != 0)
        fail_mid_run("cannot write " + options.audio_path + ": " + std::strerror(errno));
    audio_good += sizeof block;
    audio_frames++;
}

void scale_frame(const IMG* frame)
{
    const int32_t k = options.scale, w = frame->width * k;
    scaled.resize(size_t(w) * frame->height * k);
    for (int32_t y = 0; y < frame->height; y++) {
        const uint32_t* src = frame->pixels + size_t(y) * frame->width;
        uint32_t* row = scaled.data() + size_t(y) * k * w;
        for (int32_t x = 0; x < frame->width; x++)
            for (int32_t i = 0; i < k; i++) row[x * k + i] = src[x];
        for (int32_t i = 1; i < k; i++) std::memcpy(row + size_t(i) * w, row, size_t(w) * 4);
    }
}

#if VORN_CAPTURE_PNG
bool write_png(const std::string& path, int32_t width, int32_t height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < height; y++) {
            const uint32_t* src = scaled.data() + size_t(y) * width;
            for (int32_t x = 0; x < width; x++) {
                row[x * 3] = uint8_t(src[x] >> 16), row[x * 3 + 1] = uint8_t(src[x] >> 8), row[x * 3 + 2] = uint8_t(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
#else
// Without libpng (a WebAssembly build) the pictures are stored uncompressed:
// larger files with the same pixels.
void put_be32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v); }

uint32_t png_crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

bool png_chunk(FILE* file, const char* type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> chunk(8 + body.size() + 4);
    put_be32(chunk.data(), uint32_t(body.size()));
    std::memcpy(chunk.data() + 4, type, 4);
    if (!body.empty()) std::memcpy(chunk.data() + 8, body.data(), body.size());
    put_be32(chunk.data() + 8 + body.size(), ~png_crc(chunk.data() + 4, 4 + body.size()));
    return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

bool write_png(const std::string& path, int32_t width, int32_t height)
{
    // Rows of filter 0 and R, G, B, in zlib stored blocks of at most 65535 bytes.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (1 + size_t(width) * 3));
    for (int32_t y = 0; y < height; y++) {
        raw.push_back(0);
        const uint32_t* src = scaled.data() + size_t(y) * width;
        for (int32_t x = 0; x < width; x++) {
            raw.push_back(uint8_t(src[x] >> 16)), raw.push_back(uint8_t(src[x] >> 8)), raw.push_back(uint8_t(src[x]));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.insert(z.end(), {uint8_t(last), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (last) break;
    }
    z.resize(z.size() + 4);
    put_be32(z.data() + z.size() - 4, (b << 16) | a);
    std::vector<uint8_t> header(13);
    put_be32(header.data(), uint32_t(width));
    put_be32(header.data() + 4, uint32_t(height));
    header[8] = 8, header[9] = 2;  // 8 bits, RGB
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file) == 8 && png_chunk(file, "IHDR", header) &&
              png_chunk(file, "IDAT", z) && png_chunk(file, "IEND", {});
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
#endif

// BT.601 studio-range colour conversion, full resolution chroma (C444).
void write_video_frame(int32_t width, int32_t height)
{
    size_t plane = size_t(width) * height;
    yuv.resize(plane * 3);
    for (size_t i = 0; i < plane; i++) {
        int r = (scaled[i] >> 16) & 0xFF, g = (scaled[i] >> 8) & 0xFF, b = scaled[i] & 0xFF;
        yuv[i] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        yuv[plane + i] = uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
        yuv[2 * plane + i] = uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
    }
    if (std::fwrite("FRAME\n", 1, 6, video) != 6 || std::fwrite(yuv.data(), 1, yuv.size(), video) != yuv.size() ||
        std::fflush(video) != 0)
        fail_mid_run("cannot write " + options.video_path + ": " + std::strerror(errno));
    video_good += long(6 + yuv.size());
}

void show_progress(bool last)
{
    if (!isatty(STDERR_FILENO)) return;
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - started).count();
    if (!last && (elapsed < 3.0 || now - last_progress < std::chrono::milliseconds(250))) return;
    if (last && !progress_shown) return;
    last_progress = now;
    progress_shown = true;
    double rate = frames_written / (elapsed > 0 ? elapsed : 1);
    if (options.frames > 0) {
        double left = (options.frames - frames_written) / (rate > 0 ? rate : 1);
        std::fprintf(stderr, "\rvorn4026-capture: frame %lld of %lld, %.0f frames/s, %.0f s left   ",
                     static_cast<long long>(frames_written), static_cast<long long>(options.frames), rate, left);
    } else {
        std::fprintf(stderr, "\rvorn4026-capture: frame %lld, %.0f frames/s   ", static_cast<long long>(frames_written), rate);
    }
    if (last) std::fputc('\n', stderr);
}

// Closes the files; runs once, at the frame limit or when the demo quits.
void finish(void)
{
    if (finished) return;
    finished = true;
    while (audio && audio_frames < frames_written) write_frame_sound();
    if (audio && (!wav_update_header() || std::fclose(audio) != 0)) {
        audio = nullptr;
        fail_mid_run("cannot finish " + options.audio_path);
    }
    audio = nullptr;
    if (video && std::fclose(video) != 0) {
        video = nullptr;
        fail_mid_run("cannot finish " + options.video_path);
    }
    video = nullptr;
    show_progress(true);
    if (options.report) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "vorn4026-capture: %lld frames in %.2f s, %.0f frames/s\n",
                     static_cast<long long>(frames_written), elapsed, frames_written / (elapsed > 0 ? elapsed : 1));
    }
}

void on_frame(const IMG* frame, int64_t index, void*)
{
    if (options.frames > 0 && index >= options.frames) return;
    // The sound played since the previous frame belongs to that frame.
    if (index > 0) write_frame_sound();
    bool want_png = !options.png_dir.empty() && index % options.every == 0;
    if (want_png || video) scale_frame(frame);
    const int32_t w = frame->width * options.scale, h = frame->height * options.scale;
    if (want_png) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%05lld.png", static_cast<long long>(index));
        std::string path = options.png_dir + name, temporary = path + ".part";
        if (!write_png(temporary, w, h) || std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::remove(temporary.c_str());
            fail_mid_run("cannot write " + path + ": " + std::strerror(errno));
        }
    }
    if (video) write_video_frame(w, h);
    frames_written = index + 1;
    show_progress(false);
}

void on_sound(const uint8_t* data, size_t size, void*) { pending_sound.insert(pending_sound.end(), data, data + size); }

[[noreturn]] void on_limit(void*)
{
    finish();
    std::exit(0);
}

void on_limit_handler(void* user) { on_limit(user); }

// Opens every output before any work, so a bad path is refused at once.
void open_outputs(void)
{
    if (!options.png_dir.empty()) {
        struct stat st;
        if (stat(options.png_dir.c_str(), &st) != 0) {
            if (mkdir(options.png_dir.c_str(), 0777) != 0)
                refuse("cannot make directory " + options.png_dir + ": " + std::strerror(errno));
        } else if (!S_ISDIR(st.st_mode)) {
            refuse(options.png_dir + " is not a directory");
        }
        if (access(options.png_dir.c_str(), W_OK) != 0) refuse("cannot write into " + options.png_dir + ": " + std::strerror(errno));
    }
    if (!options.video_path.empty()) {
        video = std::fopen(options.video_path.c_str(), "wb");
        if (!video) refuse("cannot write " + options.video_path + ": " + std::strerror(errno));
        char header[96];
        int n = std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F50:1 Ip A1:1 C444\n", screen_width * options.scale,
                              screen_height * options.scale);
        if (std::fwrite(header, 1, size_t(n), video) != size_t(n) || std::fflush(video) != 0)
            refuse("cannot write " + options.video_path + ": " + std::strerror(errno));
        video_good = n;
    }
    if (!options.audio_path.empty()) {
        audio = std::fopen(options.audio_path.c_str(), "wb+");
        if (!audio) refuse("cannot write " + options.audio_path + ": " + std::strerror(errno));
        uint8_t header[44];
        wav_header(header, 0);
        if (std::fwrite(header, 1, 44, audio) != 44 || std::fflush(audio) != 0)
            refuse("cannot write " + options.audio_path + ": " + std::strerror(errno));
        audio_good = 44;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    options = parse_options(argc, argv);
    std::vector<ScriptKey> keys = parse_keys(options.keys);
    open_outputs();
    for (const ScriptKey& key : keys) headless_push_key(key.frame, key.code);
    headless_set_frame_cost(options.frame_cost);
    headless_set_frame_sink(on_frame, nullptr);
    headless_set_sound_sink(on_sound, nullptr);
    // One frame past the last wanted one, so that its sound is complete.
    headless_set_frame_limit(options.frames > 0 ? options.frames + 1 : INT64_MAX, on_limit_handler, nullptr);
    std::atexit(finish);
    started = last_progress = std::chrono::steady_clock::now();
    demo::demo_startup();
    for (;;) demo::demo_run_cycle();
}
