// vorn4026-capture: runs the demo on the headless platform.
//
//   vorn4026-capture --frames N
//
// The demo runs exactly as it does on a display, with a virtual clock, and
// the run ends after N frames (the start-up picture is frame 0).
#include "demo.h"

#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void capture_stop(void*) { std::exit(0); }

static void capture_usage(FILE* out)
{
    std::fputs("usage: vorn4026-capture --frames N\n"
               "Runs the demo without a display and stops after N frames.\n",
               out);
}

int main(int argc, char** argv)
{
    long frames = -1;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--help")) { capture_usage(stdout); return 0; }
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (*end || frames < 1) {
                std::fprintf(stderr, "vorn4026-capture: --frames needs a whole number of at least 1\n");
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "vorn4026-capture: unknown option %s (try --help)\n", argv[i]);
        return 2;
    }
    if (frames > 0) headless_set_frame_limit(frames, capture_stop, nullptr);
    demo::demo_startup();
    for (;;) demo::demo_run_cycle();
}
