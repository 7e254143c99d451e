// demo_part_mesh: the spine's entry of the cycle; its drawing comes with the part.
#include "demo.h"

namespace demo {

void demo_part_mesh(void)
{
    demo_flash();
    demo_frame_loop(501, nullptr, demo_letters_float, true);
}

}  // namespace demo
