// libFuzzer target: the capture tool's option reader takes any command line
// (the input split into arguments at each 0 byte) and any key script (the
// whole input) and answers a record or one line, never anything else. What
// it accepts must make sense: numbers within their limits, keys in frame
// order, no pause left running, no path given to two outputs.
#include "capture_options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition) __builtin_trap();
}

bool keys_make_sense(const std::vector<capture_key>& keys)
{
    bool paused = false;
    for (size_t i = 0; i < keys.size(); i++) {
        if (keys[i].frame < 0 || keys[i].frame > capture_max_frames) return false;
        if (i > 0 && keys[i].frame < keys[i - 1].frame) return false;
        if (keys[i].code == 27 || keys[i].code == 'q' || keys[i].code == 'Q') return true;
        if (keys[i].code == 'p') paused = !paused;
    }
    return !paused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<capture_key> keys;
    const std::string script_problem = capture_parse_keys(input, &keys);
    require(script_problem.find('\n') == std::string::npos);
    if (script_problem.empty()) require(!keys.empty() && keys_make_sense(keys));

    std::vector<std::string> arguments = {"vorn4026-capture"};
    size_t start = 0;
    for (size_t i = 0; i <= size; i++)
        if (i == size || data[i] == 0) {
            arguments.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    capture_options options;
    const std::string problem = capture_parse_options(int(argv.size()), argv.data(), &options);
    if (!problem.empty() || options.help) return 0;
    require(options.frames >= 0 && options.frames <= capture_max_frames);
    require(options.every >= 1 && options.scale >= 1 && options.scale <= capture_max_scale);
    require(options.frame_cost >= -1 && options.frame_cost <= capture_max_frame_cost);
    require(keys_make_sense(options.keys));
    require(options.video_path.empty() == (options.video == capture_video_kind::none));
    require(!options.sound_in_video || capture_video_encoded(options.video));
    require(options.audio_path.empty() || options.frames <= capture_max_wav_frames);
    const std::string* paths[] = {&options.png_dir, &options.video_path, &options.audio_path};
    for (const std::string* a : paths)
        for (const std::string* b : paths) require(a == b || a->empty() || *a != *b);
    return 0;
}
