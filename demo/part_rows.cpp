// demo_part_rows: the spine's entry of the cycle; its drawing comes with the part.
#include "demo.h"

namespace demo {

void demo_part_rows(void)
{
    demo_flash();
    demo_frame_loop(750, nullptr, demo_letters_float, true);
}

}  // namespace demo
