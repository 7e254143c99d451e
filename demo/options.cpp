// The command line: the window's scale and fullscreen start, gentle mode,
// help and version.
//
// With no options the demo runs exactly as it always has. A bad option says
// what is wrong in one line and ends the program before any window is made.
#include "demo.h"

#include "base/base.h"
#include "platform/platform.h"
#include "xdpy/xdpy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace demo {

// The help, around the keys' lines (the key table's); its numbers come from
// the shared names, in the order they appear.
static const char* const usage_format =
    "usage: vorn4026 [--scale K] [--fullscreen] [--gentle]\n"
    "A real-time audiovisual demo: six visual parts and their music, forever.\n"
    "This demo contains rapidly flashing colours; --gentle (or ?gentle in the page)\n"
    "keeps them under the usual flash thresholds.\n"
    "\n"
    "  --scale K     open the window K times as large, 1 to %d (default 1)\n"
    "  --fullscreen  start fullscreen\n"
    "  --gentle      hold back what would flash: at most two flashes a second\n"
    "                anywhere in the picture\n"
    "  -h, --help    show this text\n"
    "  --version     show the version\n"
    "\n"
    "The picture grows with the window by whole factors, centred on black:\n"
    "maximise or resize the window, or press F11.\n"
    "\n"
    "keys:\n";

// After the keys.
static const char* const usage_tail_format =
    "Letter keys are lower case: with Shift held only Q does anything.\n"
    "%s"  // what the platform lacks, and its sound devices
    "  VORN4026_FRAME_TIMES=FILE     write one line of timings per frame to FILE,\n"
    "                                which is replaced\n"
    "\n"
    "Recording: vorn4026-capture (built beside the demo, in tools/capture/) runs\n"
    "the same demo without a display and writes %dx%d pictures, video and\n"
    "%d Hz sound; vorn4026-capture --help tells more.\n";

static const char* const version_text = "vorn4026 " VORN_VERSION "\n";

// Names what is wrong in one line, with the word at fault quoted after it.
static int refuse(const std::string& what, const char* word = nullptr) { return base_refuse("vorn4026", what, word); }

// A scale is plain digits making a whole number from 1 to max_scale: no
// sign, no space around it.
static bool parse_scale(const char* text, int32_t* scale)
{
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno || value < 1 || value > max_scale) return false;
    *scale = int32_t(value);
    return true;
}

// The help: the options, a line for each key of the key table, the rest.
static void print_usage(void)
{
    std::printf(usage_format, max_scale);
    for (int32_t i = 0; i < demo_key_count; i++) {
        std::printf("  %-8s", demo_keys[i].name);
        std::printf(demo_keys[i].help, frame_rate / 2, frame_rate);
        std::putchar('\n');
    }
    std::printf(usage_tail_format, platform_help(), screen_width, screen_height, sound_rate);
}

int demo_options(int argc, char** argv)
{
    int32_t scale = 0;
    bool fullscreen = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            print_usage();
            return 0;
        }
        if (!std::strcmp(arg, "--version")) {
            std::fputs(version_text, stdout);
            return 0;
        }
        if (!std::strcmp(arg, "--gentle")) {
            if (gentle_on) return refuse("--gentle is given twice");
            gentle_on = 1;
            continue;
        }
        if (!std::strcmp(arg, "--fullscreen")) {
            if (fullscreen) return refuse("--fullscreen is given twice");
            fullscreen = true;
            continue;
        }
        const char* value = nullptr;
        if (!std::strcmp(arg, "--scale")) {
            if (i + 1 >= argc) return refuse("--scale needs a value");
            value = argv[++i];
        } else if (!std::strncmp(arg, "--scale=", 8)) {
            value = arg + 8;
        } else {
            return refuse("unknown option", arg);
        }
        if (scale) return refuse("--scale is given twice");
        if (!parse_scale(value, &scale)) return refuse("--scale needs a whole number from 1 to " + std::to_string(max_scale) + ", not", value);
    }
    xdpy_configure(scale ? scale : 1, fullscreen);
    return -1;
}

}  // namespace demo
