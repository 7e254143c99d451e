// XDPY for a platform whose window is only a picture (headless, a page's
// canvas): no connection to make, no window manager to ask for fullscreen,
// no mark drawn over the frames and no frame kept for a recorder. The
// platform gives xdpy_open_window and xdpy_show.
#include "xdpy/xdpy.h"

#include "base/base.h"

// Makes the record and a screen-sized window.
XDPY* xdpy_new(void)
{
    XDPY* display = xdpy_record_new();
    if (display) xdpy_open_window(display, screen_width, screen_height);
    return display;
}

// The frames are shown as they are: a scaled or fullscreen window (the
// page scales its canvas itself) changes nothing here.
void xdpy_configure(int32_t, bool) {}
void xdpy_toggle_fullscreen(void) {}
void xdpy_mark(bool) {}
const IMG* xdpy_shown(int32_t*) { return nullptr; }
