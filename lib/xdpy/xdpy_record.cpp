// XDPY: the display record and which one is current, the same on every
// platform; xdpy.cpp and xdpy_headless.cpp supply the window and the upload.
#include "xdpy/xdpy.h"

#include "base/base.h"

#include <cstdlib>

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static XDPY* current = nullptr;

// Makes a zero-filled record and makes it the current one.
XDPY* xdpy_record_new(void)
{
    XDPY* display = static_cast<XDPY*>(std::calloc(1, sizeof(XDPY)));
    if (!display) { xdpy_fail(); return nullptr; }
    current = display;
    return display;
}

// Frees the record; the connection and the window stay.
void xdpy_delete(XDPY** display)
{
    if (!display || !*display) { xdpy_fail(); return; }
    if (*display == current) current = nullptr;
    std::free(*display);
    *display = nullptr;
}

XDPY* xdpy_current(void) { return current; }
