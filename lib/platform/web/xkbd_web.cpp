// XKBD in a web browser: key presses come from the page's key queue, already
// turned into the text X gives for them (lower-case letters, upper case with
// Shift, 27 for Escape).
//
// The pause loop polls with nothing else to do; a poll that comes again
// before any frame was shown gives the browser a turn of a few milliseconds,
// so a paused demo keeps the page alive and hears the key that resumes it.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "platform/web/web.h"

extern "C" int32_t web_key_next(void);

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// Writes the next waiting key press, if any; never blocks.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    if (!web_take_shown()) web_yield_us(10000);
    const int32_t code = web_key_next();
    if (code > 0 && code < 256) handle->text[0] = char(code);
}

// Returns at once: the poll itself gives the browser its turn.
void xkbd_wait(int64_t) {}
