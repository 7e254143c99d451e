// demo_part_ellipses: the spine's entry of the cycle; its drawing comes with the part.
#include "demo.h"

namespace demo {

void demo_part_ellipses(void)
{
    demo_flash();
    demo_frame_loop(750, nullptr, demo_letters_scatter, false);
}

}  // namespace demo
