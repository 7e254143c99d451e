// XKBD on Xlib: key presses from the window as Latin-1 text, one per poll.
//
// Every poll drains the whole event queue: key presses are kept in order in a
// queue of their own (F9, F11 and F12 as their codes, xkbd.h), and every
// other event goes to XDPY (repaints, size, close, destruction) or is dropped, so nothing
// piles up in Xlib's queue whatever other programs send. The queue holds 16
// presses, as the page's does: taken one a frame, a flood then delays a quit
// key by a third of a second at most, and a quit key is never dropped.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "xdpy/xdpy.h"
#include "platform/x11/x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cstring>
#include <poll.h>

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

struct PRESS {
    char text[8];
    int length;  // 0 for a key without text
};

// Presses beyond this many waiting are dropped, but for the quit keys.
static constexpr int press_capacity = 16;
static PRESS presses[press_capacity];
static int press_first = 0;
static int press_count = 0;
static bool close_requested = false;

// ESC, q and Q end the run.
static bool xkbd_quits(const PRESS& press)
{
    return press.length == 1 && (press.text[0] == 27 || press.text[0] == 'q' || press.text[0] == 'Q');
}

// Queues a press; a full queue drops it, unless it quits: then it takes the
// place of the newest press that does not.
static void xkbd_queue(const PRESS& press)
{
    if (press_count < press_capacity) {
        presses[(press_first + press_count) % press_capacity] = press;
        press_count++;
        return;
    }
    if (!xkbd_quits(press)) return;
    for (int i = press_count - 1; i >= 0; i--) {
        PRESS& waiting = presses[(press_first + i) % press_capacity];
        if (xkbd_quits(waiting)) continue;
        waiting = press;
        return;
    }
}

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
    PRESS press = {};
    KeySym symbol = NoSymbol;
    press.length = XLookupString(key, press.text, sizeof press.text, &symbol, nullptr);
    if (const int8_t code = xkbd_function_code(symbol)) {
        press.text[0] = char(code);
        press.length = 1;
    }
    xkbd_queue(press);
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
            close_requested = true;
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
    if (close_requested) {
        close_requested = false;
        handle->text[0] = 27;
        return;
    }
    if (!press_count) return;
    const PRESS& press = presses[press_first];
    std::memcpy(handle->text, press.text, size_t(press.length));
    press_first = (press_first + 1) % press_capacity;
    press_count--;
}

// Sleeps on the connection until the server sends something or time is up
// (a second at most).
void xkbd_wait(int64_t microseconds)
{
    Display* connection = xdpy_connection();
    if (!connection || press_count || close_requested || microseconds <= 0) return;
    if (XPending(connection)) return;
    pollfd watch = {ConnectionNumber(connection), POLLIN, 0};
    const int64_t milliseconds = (microseconds + 999) / 1000;
    poll(&watch, 1, int(milliseconds < 1000 ? milliseconds : 1000));
}
