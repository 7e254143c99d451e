// vorn4026: the demo on the real display and sound device.
#include "demo.h"

int main(int argc, char** argv)
{
    int status = demo::demo_options(argc, argv);
    if (status >= 0) return status;
    demo::demo_startup();
    for (;;) demo::demo_run_cycle();
}
