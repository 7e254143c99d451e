// demo_transition: the spine's entry of the cycle; its drawing comes with the part.
#include "demo.h"

namespace demo {

void demo_transition(void)
{
    demo_frame_loop(750, nullptr, demo_letters_bounce, true);
}

}  // namespace demo
