// XPTR: the pointer's state record, made once; the system never queries it.
// It touches no platform call, so it is one source for every platform.
#include "xptr/xptr.h"

#include "base/base.h"
#include "xdpy/xdpy.h"

#include <cstdlib>

extern const MODULE_ID xptr_module = {"XPTR", "20261215", "VORN4026", "any", "platform"};

static void xptr_fail(void) { base_report(false, "XPTR error"); }

static XPTR* pointer = nullptr;

// Answers the one pointer record, or null while there is no display record.
XPTR* xptr_new(void)
{
    if (!xdpy_current()) { xptr_fail(); return nullptr; }
    if (pointer) return pointer;
    pointer = static_cast<XPTR*>(std::calloc(1, sizeof(XPTR)));
    if (!pointer) xptr_fail();
    return pointer;
}

void xptr_delete(XPTR** handle)
{
    if (!handle || !*handle) { xptr_fail(); return; }
    if (*handle == pointer) pointer = nullptr;
    std::free(*handle);
    *handle = nullptr;
}
