// XKBD on Win32: typed characters from the window as Latin-1, one per poll.
//
// Every poll pumps the window's messages first (the window procedure lives
// in xdpy_win32.cpp): WM_CHAR text lands in a queue of 16 presses, as on
// the other platforms, where a flood delays a quit key by a third of a
// second at most and never drops it. Closing the window comes once as ESC,
// the quit key, ahead of any waiting key.
#include "platform/win32/win32.h"
#include "xkbd/xkbd.h"

#include "base/base.h"

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// Presses beyond this many waiting are dropped, but for the quit keys.
static constexpr int press_capacity = 16;
static char presses[press_capacity];
static int press_first = 0;
static int press_count = 0;
static bool close_requested = false;

// ESC, q and Q end the run.
static bool xkbd_quits(char code) { return code == 27 || code == 'q' || code == 'Q'; }

// Queues a press; a full queue drops it, unless it quits: then it takes the
// place of the newest press that does not.
void win32_key_typed(char code)
{
    if (press_count < press_capacity) {
        presses[(press_first + press_count) % press_capacity] = code;
        press_count++;
        return;
    }
    if (!xkbd_quits(code)) return;
    for (int i = press_count - 1; i >= 0; i--) {
        char& waiting = presses[(press_first + i) % press_capacity];
        if (xkbd_quits(waiting)) continue;
        waiting = code;
        return;
    }
}

void win32_close_asked(void) { close_requested = true; }

// Hands over at most one waiting key press; never blocks.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    win32_pump();
    if (close_requested) {
        close_requested = false;
        handle->text[0] = 27;
        return;
    }
    if (!press_count) return;
    handle->text[0] = presses[press_first];
    press_first = (press_first + 1) % press_capacity;
    press_count--;
}

// Sleeps until a message comes or time is up (a second at most).
void xkbd_wait(int64_t microseconds)
{
    if (press_count || close_requested || microseconds <= 0) return;
    const int64_t milliseconds = (microseconds + 999) / 1000;
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(milliseconds < 1000 ? milliseconds : 1000), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}
