// XKBD, headless: key presses come from the headless platform's key script.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "platform/headless/headless.h"

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

// Writes the next due scripted key, if any; a key without text writes nothing.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    int8_t code = headless_next_key();
    if (code) handle->text[0] = char(code);
}

// Returns at once: the scripted keys are due by frames, not by time, and a
// pause must see them as before.
void xkbd_wait(int64_t) {}
