// The command line: the window's scale and fullscreen start, help and version.
//
// With no options the demo runs exactly as it always has. A bad option says
// what is wrong in one line and ends the program before any window is made.
#include "demo.h"

#include "xdpy/xdpy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace demo {

static const char* const usage_text =
    "usage: vorn4026 [--scale K] [--fullscreen]\n"
    "A real-time audiovisual demo: six visual parts and their music, forever.\n"
    "\n"
    "  --scale K     open the window K times as large, 1 to 8 (default 1)\n"
    "  --fullscreen  start fullscreen\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "The picture grows with the window by whole factors, centred on black:\n"
    "maximise or resize the window, or press F11.\n"
    "\n"
    "keys:\n"
    "  ESC, Q  quit (after a quick fade to black)\n"
    "  SPACE   skip to the next part\n"
    "  5, 6    25 or 50 frames per second\n"
    "  8       show the frame rate and frame counter (hexadecimal)\n"
    "  B       blur on or off\n"
    "  G       glare on or off\n"
    "  F       fade (trails) on or off; off clears every frame\n"
    "  W       clear to white instead of black\n"
    "  S       the benchmarks' statistics text on or off\n"
    "  O       mute or unmute the music\n"
    "  P       pause and resume\n"
    "  F11     fullscreen on or off\n"
    "Letter keys are lower case: with Shift held only Q does anything.\n";

static const char* const version_text = "vorn4026 20261215\n";

// Names what is wrong in one line, with the word at fault quoted after it.
static int refuse(const char* what, const char* word = nullptr)
{
    if (word) std::fprintf(stderr, "vorn4026: %s '%.100s' (try --help)\n", what, word);
    else std::fprintf(stderr, "vorn4026: %s (try --help)\n", what);
    return 2;
}

// A scale is one whole number from 1 to 8, nothing around it.
static bool parse_scale(const char* text, int32_t* scale)
{
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || errno || value < 1 || value > 8) return false;
    *scale = int32_t(value);
    return true;
}

int demo_options(int argc, char** argv)
{
    int32_t scale = 0;
    bool fullscreen = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help")) {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (!std::strcmp(arg, "--version")) {
            std::fputs(version_text, stdout);
            return 0;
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
        if (!parse_scale(value, &scale)) return refuse("--scale needs a whole number from 1 to 8, not", value);
    }
    xdpy_configure(scale ? scale : 1, fullscreen);
    return -1;
}

}  // namespace demo
