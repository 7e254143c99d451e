// XKBD: the one keyboard record, the same on every platform; each
// platform's xkbd_<name>.cpp supplies xkbd_poll.
#include "xkbd/xkbd.h"

#include "base/base.h"

#include <cstdlib>

extern const MODULE_ID xkbd_module = {"XKBD", "20261215", "VORN4026", "any", "platform"};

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
