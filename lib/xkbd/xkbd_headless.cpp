// XKBD, headless: key presses come from the headless platform's key script.
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "platform/headless.h"

#include <cstdlib>

extern const MODULE_ID xkbd_module = {"XKBD", "20261215", "VORN4026", "headless", "platform"};

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

static XKBD* keyboard = nullptr;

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

void xkbd_delete(XKBD** handle)
{
    if (!handle || !*handle) { xkbd_fail(); return; }
    if (*handle == keyboard) keyboard = nullptr;
    std::free((*handle)->text);
    std::free(*handle);
    *handle = nullptr;
}

// Writes the next due scripted key, if any; a key without text writes nothing.
void xkbd_poll(XKBD* handle)
{
    if (!handle || !handle->text) { xkbd_fail(); return; }
    int8_t code = headless_next_key();
    if (code) handle->text[0] = char(code);
}
