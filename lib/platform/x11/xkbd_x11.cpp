// XKBD on Xlib: key presses from the window as Latin-1 text, one per poll.
//
// Every poll drains the whole event queue: key presses are kept in order in a
// queue of their own (F9, F11 and F12 as their codes, xkbd.h), and every
// other event goes to XDPY (repaints, size, close, destruction) or is dropped, so nothing
// piles up in Xlib's queue whatever other programs send. The queue is
// XKBD's own (xkbd.h): a quit key is never dropped.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "xdpy/xdpy.h"
#include "platform/x11/x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// The code of a key without text that the demo acts on, or 0.
static int8_t xkbd_function_code(KeySym symbol)
{
    switch (symbol) {
    case XK_F9: return xkbd_f9;
    case XK_F11: return xkbd_f11;
    case XK_F12: return xkbd_f12;
    default: return 0;
    }
}

// Translates one press into the queue; Caps Lock is left out of the
// translation, so letters stay as Shift makes them.
static void xkbd_take_press(XKeyEvent* key)
{
    key->state &= ~LockMask;
    char text[8];
    KeySym symbol = NoSymbol;
    int length = XLookupString(key, text, sizeof text, &symbol, nullptr);
    if (const int8_t code = xkbd_function_code(symbol)) {
        text[0] = char(code);
        length = 1;
    }
    xkbd_press(text, length);
}

// Takes every event waiting now (not those that arrive meanwhile, so a flood
// cannot hold the poll).
static void xkbd_drain(Display* connection, Window window)
{
    for (int waiting = XPending(connection); waiting > 0; waiting--) {
        XEvent event;
        XNextEvent(connection, &event);
        if (event.type == KeyPress) {
            if (event.xkey.window == window) xkbd_take_press(&event.xkey);
        } else if (xdpy_handle_event(&event)) {
            xkbd_press_close();
        }
    }
}

// Hands over at most one waiting key press; never blocks.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    Display* connection = xdpy_connection();
    Window window = xdpy_window();
    if (!connection || !window) return;
    xkbd_drain(connection, window);
    xkbd_take(handle);
}

// Sleeps on the connection until the server sends something or time is up
// (a second at most).
void xkbd_wait(int64_t microseconds)
{
    Display* connection = xdpy_connection();
    if (!connection || xkbd_pending() || microseconds <= 0) return;
    if (XPending(connection)) return;
    pollfd watch = {ConnectionNumber(connection), POLLIN, 0};
    const int64_t milliseconds = (microseconds + 999) / 1000;
    poll(&watch, 1, int(milliseconds < 1000 ? milliseconds : 1000));
}
