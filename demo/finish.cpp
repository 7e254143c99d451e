// Frame finishing and the overlays (spine: present, then fade or clear).
#include "demo.h"

#include "img/img.h"
#include "xdpy/xdpy.h"

namespace demo {

void demo_draw_rate(void) {}
void demo_letters_float(void) {}
void demo_letters_bounce(void) {}
void demo_letters_scatter(void) {}

void demo_finish_frame(void)
{
    xdpy_show(display, frame);
    if (fade_on)
        img_sub_color(frame, fade_color);
    else
        img_fill_rect(frame, 0, 0, frame->width, frame->height, white_on ? 0xFFFFFF : 0x000000);
}

}  // namespace demo
