// vorn4026: the demo on the real display and sound device.
#include "demo.h"

#include "base/base.h"

// Makes the standard descriptors safe, reads the options, then runs the
// cycle until a quit key ends it, then frees everything.
int main(int argc, char** argv)
{
    base_start();
    int status = demo::demo_options(argc, argv);
    if (status >= 0) return status;
    demo::demo_startup();
    demo::demo_run();
    demo::demo_shutdown();
    return 0;
}
