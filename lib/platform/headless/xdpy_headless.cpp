// XDPY, headless: a window that exists only as its size; a frame shown is
// only counted (the frame observer hands the frames to the sink). The rest
// of its operations are xdpy_plain.cpp's.
#include "xdpy/xdpy.h"

#include "base/base.h"
#include "img/img.h"
#include "platform/headless/headless.h"

extern const MODULE_ID xdpy_module = {"XDPY", "20261215", "VORN4026", "headless", "platform"};

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static uint32_t window = 0;

// Replaces the window; identifiers count up as an X server's would.
void xdpy_open_window(XDPY* display, int32_t width, int32_t height)
{
    if (!display || width < 0 || height < 0) { xdpy_fail(); return; }
    window = window ? window + 1 : 0x400001;
    display->depth = 24;
    display->width = width;
    display->height = height;
}

// Counts one frame of the window's size as shown.
void xdpy_show(XDPY* display, IMG* frame)
{
    if (!display || !frame || !frame->pixels) { xdpy_fail(); return; }
    if (frame->width != display->width || frame->height != display->height) { xdpy_fail(); return; }
    headless_present();
}

uint32_t xdpy_window(void) { return window; }

const char* xdpy_problem(void) { return nullptr; }

