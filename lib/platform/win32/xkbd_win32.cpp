// XKBD on Win32: typed characters from the window as Latin-1, one per poll.
//
// Every poll pumps the window's messages first: the window procedure
// (xdpy_win32.cpp) puts WM_CHAR text and the function keys' codes into
// XKBD's queue (xkbd.h), and closing the window comes once as ESC, the quit
// key, ahead of any waiting key.
#include "platform/win32/win32.h"
#include "xkbd/xkbd.h"

#include "base/base.h"

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// Hands over at most one waiting key press; never blocks.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    win32_pump();
    xkbd_take(handle);
}

// Sleeps until a message comes or time is up (a second at most).
void xkbd_wait(int64_t microseconds)
{
    if (xkbd_pending() || microseconds <= 0) return;
    const int64_t milliseconds = (microseconds + 999) / 1000;
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(milliseconds < 1000 ? milliseconds : 1000), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}
