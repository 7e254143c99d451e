// XKBD on Xlib: one key press per poll from the window, as Latin-1 text.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "xdpy/xdpy.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

Display* xdpy_connection(void);

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// Takes at most one waiting key press and writes its text; never blocks.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    Display* connection = xdpy_connection();
    Window window = xdpy_window();
    if (!connection || !window) return;
    // Selected on every call, so a window made later is covered at once.
    XSelectInput(connection, window, KeyPressMask);
    XEvent event;
    if (!XCheckWindowEvent(connection, window, KeyPressMask, &event)) return;
    XLookupString(&event.xkey, handle->text, 8, nullptr, nullptr);
}
