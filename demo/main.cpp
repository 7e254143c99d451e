// vorn4026: the demo on the real display and sound device. No arguments.
#include "demo.h"

int main(void)
{
    demo::demo_startup();
    for (;;) demo::demo_run_cycle();
}
