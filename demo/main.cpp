// vorn4026: the demo on the real display and sound device.
#include "demo.h"

#include "base/base.h"
#include "platform/platform.h"

// Makes the standard descriptors safe, reads the options, then runs the
// cycle until a quit key or a stop signal ends it, then frees everything.
// A signal's end has the status a shell gives it: 128 + its number.
int main(int argc, char** argv)
{
    base_start();
    int status = demo::demo_options(argc, argv);
    if (status >= 0) return status;
    platform_catch_stops();
    demo::demo_startup();
    demo::demo_run();
    demo::demo_shutdown();
    return platform_stop_signal() ? 128 + platform_stop_signal() : 0;
}
