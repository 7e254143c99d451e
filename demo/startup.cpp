// The start-up picture and the shared assets (spine: a plain picture).
#include "demo.h"

#include "base/base.h"

#include "img/img.h"
#include "xdpy/xdpy.h"

namespace demo {

IMG* work1 = nullptr;
IMG* work2 = nullptr;

void demo_build_startup_picture(void) { xdpy_show(display, frame); }

void demo_build_assets(void)
{
    work1 = img_new();
    img_resize(work1, screen_width, screen_height);
    work2 = img_new();
    img_resize(work2, screen_width, screen_height);
}

}  // namespace demo
