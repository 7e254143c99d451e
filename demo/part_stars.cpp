// demo_part_stars: the spine's entry of the cycle; its drawing comes with the part.
#include "demo.h"

namespace demo {

void demo_part_stars(void)
{
    demo_flash();
    demo_frame_loop(750, nullptr, demo_letters_bounce, true);
}

}  // namespace demo
