// CAPTURE options: reads the command line and the key script into a record,
// answering the first mistake as one line. No file is touched here.
#include "capture_options.h"

#include <algorithm>
#include <cstring>

namespace {

// User text as it goes into a message: one line whatever was typed.
std::string shown(const std::string& text) { return base_printable(text); }

// The text after the last dot of the file name, in lower case; "" for none.
std::string name_ending(const std::string& path)
{
    // Only the last path component is searched, so a dot in a directory name is not taken for an
    // ending: "v1.2/clip" has none.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place marks a hidden file, not an ending, so ".mp4" alone yields "". A
    // trailing dot, as in "clip.", gives "" too.
    if (dot == std::string::npos || dot == 0) return "";
    std::string ending = name.substr(dot + 1);
    for (char& c : ending) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending;
}

// A whole number within [low, high] into `value`, or what is wrong with it.
std::string read_number(const std::string& what, const std::string& text, int64_t low, int64_t high, int64_t* value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return what + " needs a whole number, not '" + shown(text) + "'";
    // Leading zeros say nothing; more than 18 digits is past every limit.
    const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const bool huge = digits.size() - first > 18;
    int64_t magnitude = 0;
    // At most 18 digits reach this loop, and 999999999999999999 fits in int64_t, so the sum cannot
    // overflow. "007" starts at the 7; "000" starts at the end of the text and leaves 0. A huge
    // number skips the loop and is judged by its flag.
    for (size_t i = first; !huge && i < digits.size(); i++) magnitude = magnitude * 10 + (digits[i] - '0');
    if (negative && magnitude > 0) magnitude = -magnitude;
    // A huge number has left magnitude at 0, so the flag must be tested beside the limit. A huge
    // negative one passes on to the next test, where the sign alone makes it too small.
    if (!negative && (huge || magnitude > high))
        return what + " " + shown(text) + " is too large: at most " + std::to_string(high);
    if (negative || magnitude < low) return what + " " + shown(text) + " is too small: at least " + std::to_string(low);
    *value = magnitude;
    return "";
}

// The kind of video a file name asks for; none when its ending is unknown.
capture_video_kind video_kind(const std::string& path)
{
    // "-" has no ending and would come out as y4m below as well; the test states that standard
    // output carries raw video. A path without an ending is also raw, while an unknown one such as
    // ".avi" gives none and leaves the decision to the caller.
    if (path == "-") return capture_video_kind::y4m;
    const std::string ending = name_ending(path);
    if (ending.empty() || ending == "y4m") return capture_video_kind::y4m;
    if (ending == "mp4") return capture_video_kind::mp4;
    if (ending == "mkv") return capture_video_kind::mkv;
    if (ending == "webm") return capture_video_kind::webm;
    return capture_video_kind::none;
}

// One output option with the path it was given. The path is borrowed, so the options record must
// outlive the table.
struct Named {
    const char* option;
    const std::string* path;
};

// Two outputs given one path, or standard output twice: what is wrong.
std::string shared_path(const Named* named, size_t count)
{
    // Compares each pair once and skips outputs that were not asked for, whose paths are empty.
    // The match is on the text alone: "a.wav" and "./a.wav" count as two paths here.
    for (size_t i = 0; i < count; i++)
        for (size_t j = i + 1; j < count; j++) {
            const std::string& a = *named[i].path;
            if (a.empty() || a != *named[j].path) continue;
            if (a == "-")
                return std::string("standard output can take only one of ") + named[i].option + " and " + named[j].option;
            return "one path for two outputs: '" + shown(a) + "' is given to " + named[i].option + " and " + named[j].option;
        }
    return "";
}

}  // namespace

bool capture_video_encoded(capture_video_kind kind)
{
    return kind == capture_video_kind::mp4 || kind == capture_video_kind::mkv || kind == capture_video_kind::webm;
}

const char* capture_video_ending(capture_video_kind kind)
{
    switch (kind) {
    case capture_video_kind::y4m: return ".y4m";
    case capture_video_kind::mp4: return ".mp4";
    case capture_video_kind::mkv: return ".mkv";
    case capture_video_kind::webm: return ".webm";
    default: return "";
    }
}

// Splits at commas, checks each FRAME:KEY entry, sorts the result and then walks it for a pause
// that never ends. `keys` is emptied first and filled along the way, so after a mistake it may
// hold the entries read before it.
std::string capture_parse_keys(const std::string& script, std::vector<capture_key>* keys)
{
    keys->clear();
    if (script.empty()) return "key script is empty: expected FRAME:KEY,...";
    size_t start = 0;
    for (;;) {
        const size_t comma = script.find(',', start);
        // A trailing comma leaves `start` at the end of the script, where substr gives "" rather
        // than throwing, so "5:a," is refused as an empty entry. Positions in that message count
        // from 1.
        const std::string item = script.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = item.find(':');
        if (item.empty()) return "key script has an empty entry at character " + std::to_string(start + 1);
        if (colon == std::string::npos || colon == 0) return "key script: '" + shown(item) + "' is not FRAME:KEY";
        // The name runs from the first colon to the end of the entry, so "5::" presses the colon
        // key. A comma can never be a key, as it has already split the script.
        const std::string name = item.substr(colon + 1);
        int64_t frame = 0;
        std::string problem = read_number("key script: frame", item.substr(0, colon), 0, capture_max_frames, &frame);
        if (!problem.empty()) return problem + " (in '" + shown(item) + "')";
        int8_t code = 0;
        if (name == "space") code = ' ';
        else if (name == "esc" || name == "escape") code = 27;
        else if (name.size() == 1 && name[0] > ' ' && name[0] < 127) code = int8_t(name[0]);
        else return "key script: unknown key '" + shown(name) + "' in '" + shown(item) + "' (keys are space, esc or one character)";
        keys->push_back({frame, code});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Entries may be typed in any order, but the pause check below and the record's users need
    // frame order. The sort is stable so that keys on one frame keep their typed order:
    // "300:q,120:p,120:b" becomes p, b, q.
    std::stable_sort(keys->begin(), keys->end(), [](const capture_key& a, const capture_key& b) { return a.frame < b.frame; });
    // Only p resumes a pause (P does nothing); esc, q or Q end the run.
    bool paused = false;
    int64_t paused_at = 0;
    for (const capture_key& key : *keys) {
        // An ending key settles the script even during a pause, and whatever follows it no longer
        // matters: "120:p,300:q" is accepted, while "120:p" alone is refused with frame 120.
        if (key.code == 27 || key.code == 'q' || key.code == 'Q') return "";
        if (key.code != 'p') continue;
        paused = !paused;
        paused_at = key.frame;
    }
    if (paused)
        return "key script pauses at frame " + std::to_string(paused_at) +
               " and never resumes: add a later p, or q to end the recording";
    return "";
}

// Works in two passes: the loop checks each option by itself, then the tests after it judge
// combinations, which need the whole line because options may come in any order. The first mistake
// returns at once, leaving the record partly filled, so it is usable only when the answer is "".
std::string capture_parse_options(int argc, const char* const* argv, capture_options* o, capture_stream_test is_stream)
{
    *o = capture_options{};
    std::string out_path;
    std::vector<std::string> seen;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i] ? argv[i] : "";
        // Help ends the reading here, so later mistakes go unreported, but a mistake earlier on
        // the line is answered first.
        if (arg == "--help") {
            o->help = true;
            return "";
        }
        // Only option words enter `seen`; values are stepped over by ++i below, so two options may
        // carry the same value without tripping this test.
        if (std::find(seen.begin(), seen.end(), arg) != seen.end()) return shown(arg) + " is given twice";
        seen.push_back(arg);
        if (arg == "--report" || arg == "--quiet" || arg == "--gentle") {
            (arg == "--report" ? o->report : arg == "--quiet" ? o->quiet : o->gentle) = true;
            continue;
        }
        // The report's table is optional: a next word that is not an option names it.
        if (arg == "--flash-report") {
            o->flash_report = true;
            // An empty next word is not taken as the table's name; the loop then meets it as an
            // unknown option.
            if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] && std::strncmp(argv[i + 1], "--", 2) != 0) {
                o->flash_csv = argv[++i];
                if (o->flash_csv == "-") return "--flash-report writes its table to a file, not standard output";
            }
            continue;
        }
        static const char* const with_value[] = {"--frames", "--png", "--every", "--video", "--audio",
                                                 "--out", "--scale", "--keys", "--frame-cost"};
        if (std::none_of(std::begin(with_value), std::end(with_value), [&](const char* k) { return arg == k; }))
            return "unknown option '" + shown(arg) + "'";
        if (i + 1 >= argc || !argv[i + 1]) return arg + " needs a value";
        const std::string value = argv[++i];
        // Only a double dash is refused, which catches a forgotten value as in "--frames --quiet".
        // "-" must pass as standard output, and "-5" goes on to read_number for its own message.
        if (value.rfind("--", 0) == 0) return arg + " needs a value, not the option '" + shown(value) + "'";
        std::string problem;
        int64_t number = 0;
        if (arg == "--frames") problem = read_number(arg, value, 1, capture_max_frames, &o->frames);
        else if (arg == "--every") problem = read_number(arg, value, 1, capture_max_frames, &o->every);
        else if (arg == "--frame-cost") problem = read_number(arg, value, 0, capture_max_frame_cost, &o->frame_cost);
        else if (arg == "--scale") {
            problem = read_number(arg, value, 1, capture_max_scale, &number);
            // The limit is an int32_t, so the cast loses nothing. After a mistake this stores 0,
            // but the problem is returned before the scale can be used.
            o->scale = int32_t(number);
        } else if (arg == "--keys") problem = capture_parse_keys(value, &o->keys);
        else if (value.empty()) problem = arg + " needs a path";
        else if (arg == "--png") problem = value == "-" ? "--png needs a directory, not standard output" : "";
        else if (arg == "--video") o->video_path = value;
        else if (arg == "--audio") o->audio_path = value;
        else if (arg == "--out") out_path = value;
        if (arg == "--png") o->png_dir = value;
        if (!problem.empty()) return problem;
    }

    // `every` is 1 by default, so its value cannot show whether the option was given; `seen` can.
    if (seen.end() != std::find(seen.begin(), seen.end(), "--every") && o->png_dir.empty())
        return "--every needs --png: it chooses which frames become pictures";
    if (!out_path.empty()) {
        if (!o->video_path.empty()) return "--out and --video both name the video: give one of them";
        if (!capture_video_encoded(video_kind(out_path)))
            return "--out writes pictures and sound into one file: name it .mp4, .mkv or .webm, not '" + shown(out_path) + "'";
        // From here --out is handled as a video path, so the checks below serve both options.
        o->video_path = out_path;
        o->sound_in_video = true;
    }
    if (!o->video_path.empty()) {
        o->video = video_kind(o->video_path);
        // The stream test is asked only when the ending is unknown: a pipe named "feed.fifo" gets
        // raw video, while a known ending keeps its kind. Without a test function such a name is
        // refused.
        if (o->video == capture_video_kind::none && is_stream && is_stream(o->video_path)) o->video = capture_video_kind::y4m;
        if (o->video == capture_video_kind::none)
            return "--video cannot write '" + shown(o->video_path) +
                   "': name it .mp4, .mkv or .webm (encoded), .y4m (raw), or - for raw on standard output";
        // An encoded video given beside --audio carries the sound as well, so the sound then goes
        // to both files.
        if (!o->audio_path.empty() && capture_video_encoded(o->video)) o->sound_in_video = true;
    }
    if (!o->audio_path.empty() && o->audio_path != "-" && !name_ending(o->audio_path).empty() &&
        name_ending(o->audio_path) != "wav" && !(is_stream && is_stream(o->audio_path)))
        return "--audio writes WAV sound: name it .wav, not '" + shown(o->audio_path) + "' (--out puts sound into a video)";
    // The video path may have come from --out, so the label follows the option typed. The
    // directory and the flash table were refused "-" earlier, which leaves video and audio as the
    // pair that can clash over standard output.
    const Named named[] = {{"--png", &o->png_dir}, {out_path.empty() ? "--video" : "--out", &o->video_path},
                           {"--audio", &o->audio_path}, {"--flash-report", &o->flash_csv}};
    std::string problem = shared_path(named, sizeof named / sizeof named[0]);
    if (!problem.empty()) return problem;
    // A run that keeps nothing and tells nothing would look like a recording.
    if (o->png_dir.empty() && o->video_path.empty() && o->audio_path.empty() && !o->report && !o->flash_report)
        return "no output asked for: give --out, --video, --audio, --png or --flash-report (or --report to time a "
               "run)";
    if (!o->audio_path.empty() && o->frames > capture_max_wav_frames)
        return "--frames " + std::to_string(o->frames) + " is too long for a WAV file (4 GiB): at most " +
               std::to_string(capture_max_wav_frames) + " frames with --audio";
    return "";
}
