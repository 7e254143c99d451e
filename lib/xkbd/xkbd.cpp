// XKBD on Xlib: one key press per poll from the window, as Latin-1 text.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "xdpy/xdpy.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

extern const MODULE_ID xkbd_module = {"XKBD", "20261215", "VORN4026", "x11", "platform"};

Display* xdpy_connection(void);

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

static XKBD* keyboard = nullptr;

// Answers the one keyboard record, making it on the first call.
XKBD* xkbd_new(void)
{
    if (keyboard) return keyboard;
    XKBD* made = static_cast<XKBD*>(std::calloc(1, sizeof(XKBD)));
    if (!made) { xkbd_fail(); return nullptr; }
    made->text = static_cast<char*>(std::calloc(8, 1));
    if (!made->text) { std::free(made); xkbd_fail(); return nullptr; }
    keyboard = made;
    return keyboard;
}

// Frees the record and its buffer; the next xkbd_new makes a new one.
void xkbd_delete(XKBD** handle)
{
    if (!handle || !*handle) { xkbd_fail(); return; }
    if (*handle == keyboard) keyboard = nullptr;
    std::free((*handle)->text);
    std::free(*handle);
    *handle = nullptr;
}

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
