// The capture tool's option reader: what an accepted command line makes of
// its outputs and keys, and that every refusal is one line, whatever the
// arguments hold.
#include "capture_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns the reader's answer unchanged: an empty string means the command line was accepted,
// other text is the refusal. The arguments come by value, so the insertion below leaves the
// caller's table row as it was.
std::string parse(std::vector<const char*> args, capture_options* options)
{
    // The reader gets its arguments in the form main does, with the program's name in front, so
    // the name is put before the options and counted in the size.
    args.insert(args.begin(), "vorn4026-capture");
    return capture_parse_options(int(args.size()), args.data(), options);
}

TEST(CaptureOptions, OutputsTakeTheirKindFromTheNameAndTheSoundGoesIntoEncodedVideo)
{
    const struct {
        std::vector<const char*> args;
        capture_video_kind video;
        // True where an encoded kind meets a request for sound: --out asks for both at once, and
        // webm gets it from --audio. The mkv row asks for no sound, and y4m stays false even
        // beside --audio.
        bool sound_in_video;
    } cases[] = {
        {{"--out", "demo.mp4"}, capture_video_kind::mp4, true},
        {{"--video", "demo.MKV"}, capture_video_kind::mkv, false},
        {{"--video", "demo.webm", "--audio", "demo.wav"}, capture_video_kind::webm, true},
        {{"--video", "demo.y4m", "--audio", "demo.wav"}, capture_video_kind::y4m, false},
        {{"--video", "-", "--audio", "demo.wav"}, capture_video_kind::y4m, false},
        {{"--video", "/tmp/raw"}, capture_video_kind::y4m, false},
        {{"--audio", "-"}, capture_video_kind::none, false},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, so that no value set by one command line can satisfy the
        // checks of the next.
        capture_options options;
        EXPECT_EQ(parse(c.args, &options), "") << c.args[1];
        EXPECT_EQ(options.video, c.video) << c.args[1];
        EXPECT_EQ(options.sound_in_video, c.sound_in_video) << c.args[1];
    }
}

TEST(CaptureOptions, ARunMustWriteOrReportSomething)
{
    const struct {
        std::vector<const char*> args;
        bool accepted;
        // Compared for accepted rows alone; in a refused row this value has no effect.
        bool quiet;
    } cases[] = {
        {{"--frames", "10"}, false, false},
        {{"--quiet"}, false, true},
        {{"--keys", "10:q", "--frame-cost", "0"}, false, false},
        {{"--frames", "10", "--report"}, true, false},
        {{"--png", "pics", "--quiet"}, true, true},
        {{"--help"}, true, false},
    };
    for (const auto& c : cases) {
        capture_options options;
        const std::string problem = parse(c.args, &options);
        EXPECT_EQ(problem.empty(), c.accepted) << c.args[0] << ": " << problem;
        if (c.accepted) {
            EXPECT_EQ(options.quiet, c.quiet) << c.args[0];
        } else {
            // Frame counts, keys, frame cost and quiet shape a run but produce nothing, so each of
            // them without an output meets this same refusal.
            EXPECT_NE(problem.find("no output asked for"), std::string::npos) << problem;
        }
    }
}

TEST(CaptureOptions, GentleGoesWithAnythingAndTheFlashReportsTableIsOptional)
{
    const struct {
        std::vector<const char*> args;
        const char* problem;  // a word of the refusal, or "" when accepted
        bool gentle, flash_report;
        // The table's path, empty when none was given. In the third row the word after
        // --flash-report is --frames, which is read as the next option and not as a path; a lone -
        // is taken as a path and then refused.
        const char* csv;
    } cases[] = {
        {{"--flash-report"}, "", false, true, ""},
        {{"--flash-report", "f.csv", "--gentle"}, "", true, true, "f.csv"},
        {{"--gentle", "--flash-report", "--frames", "10"}, "", true, true, ""},
        {{"--out", "a.mp4", "--gentle", "--scale", "2", "--keys", "5:b"}, "", true, false, ""},
        {{"--gentle", "--report"}, "", true, false, ""},
        {{"--gentle"}, "no output asked for", true, false, ""},
        {{"--gentle", "--gentle", "--report"}, "given twice", true, false, ""},
        {{"--flash-report", "-"}, "not standard output", false, true, "-"},
        {{"--flash-report", "x.wav", "--audio", "x.wav"}, "one path for two outputs", false, true, "x.wav"},
    };
    for (const auto& c : cases) {
        capture_options options;
        const std::string problem = parse(c.args, &options);
        // An empty problem marks a row to be accepted. The three expected values are compared on
        // this branch alone, so those in the refused rows are not checked.
        if (!*c.problem) {
            EXPECT_EQ(problem, "") << c.args[0];
            EXPECT_EQ(options.gentle, c.gentle) << c.args[0];
            EXPECT_EQ(options.flash_report, c.flash_report) << c.args[0];
            EXPECT_EQ(options.flash_csv, c.csv) << c.args[0];
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.args[0] << ": " << problem;
        }
    }
}

// Keys written out of order come back sorted by frame, and two on the same frame keep their
// written order: 100:p stands before 100:escape, though 300:q was written ahead of both.
TEST(CaptureOptions, KeysComeInFrameOrderAndAPauseMustEnd)
{
    std::vector<capture_key> keys;
    ASSERT_EQ(capture_parse_keys("300:q,100:p,200:space,100:escape", &keys), "");
    // Stops the test here on a wrong count, since the loop below indexes four entries.
    ASSERT_EQ(keys.size(), 4u);
    const int64_t frames[] = {100, 100, 200, 300};
    // 27 is the ASCII code of Escape.
    const int8_t codes[] = {'p', 27, ' ', 'q'};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(keys[i].frame, frames[i]);
        EXPECT_EQ(keys[i].code, codes[i]);
    }
    // Only p resumes; a quit key ends the run, paused or not.
    const struct {
        // A second p resumes and a third pauses again, so three are refused. P neither resumes a
        // pause nor starts one, hence 10:P alone passes. In 20:Q,10:p the pause is judged in frame
        // order: it starts at 10 and Q ends the run at 20.
        const char* script;
        bool accepted;
    } pauses[] = {
        {"10:p", false}, {"10:p,20:P", false}, {"10:p,20:p", true}, {"10:p,20:p,30:p", false},
        {"10:p,20:q", true}, {"10:p,20:esc", true}, {"20:Q,10:p", true}, {"10:P", true},
    };
    for (const auto& c : pauses) {
        const std::string problem = capture_parse_keys(c.script, &keys);
        EXPECT_EQ(problem.empty(), c.accepted) << c.script << ": " << problem;
        if (!c.accepted) {
            EXPECT_NE(problem.find("never resumes"), std::string::npos) << problem;
        }
    }
}

TEST(CaptureOptions, EveryRefusalIsOneLineWhateverTheArgumentsHold)
{
    // Control characters typed into a value are shown escaped.
    const std::vector<const char*> cases[] = {
        {"--bogus\nx"}, {"--frames", "1\n2"}, {"--keys", "\n"}, {"--keys", "5:\t"}, {"--video", "a.b\rc"},
        {"--audio", "x.mp\n3"}, {"--out", "\x7f"}, {"--png", "\n", "--video", "\n"},
    };
    for (const auto& args : cases) {
        capture_options options;
        const std::string problem = parse(args, &options);
        // Needed beside the next check, which an empty string would pass.
        EXPECT_FALSE(problem.empty()) << args[0];
        EXPECT_EQ(problem.find_first_of("\n\r\t\x7f"), std::string::npos) << problem;
    }
}

}  // namespace
