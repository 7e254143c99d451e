// XDPY in a web browser: the window is the page's canvas, and a frame shown
// is copied into it as RGBA bytes; the page scales the canvas by whole
// factors with sharp pixels. The rest of its operations are xdpy_plain.cpp's.
#include "xdpy/xdpy.h"

#include "base/base.h"
#include "img/img.h"
#include "platform/web/web.h"

#include <cstdlib>

extern const MODULE_ID xdpy_module = {"XDPY", "20261215", "VORN4026", "web", "platform"};

extern "C" {
void web_canvas_open(int32_t width, int32_t height);
void web_canvas_show(const uint8_t* rgba, int32_t width, int32_t height);
}

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static uint32_t window = 0;
// The canvas's bytes, made once for the window's size.
static uint8_t* rgba = nullptr;
// A picture went to the canvas since the keyboard last asked.
static bool shown = false;

// Resizes the canvas; identifiers count up as an X server's would.
void xdpy_open_window(XDPY* display, int32_t width, int32_t height)
{
    if (!display || width < 0 || height < 0) { xdpy_fail(); return; }
    uint8_t* bytes = static_cast<uint8_t*>(std::realloc(rgba, size_t(width) * height * 4));
    if (!bytes) { xdpy_fail(); return; }
    rgba = bytes;
    window = window ? window + 1 : 0x400001;
    display->depth = 24;
    display->width = width;
    display->height = height;
    web_canvas_open(width, height);
}

// Turns 0x00RRGGBB into the canvas's R, G, B, opaque A and shows it.
void xdpy_show(XDPY* display, IMG* frame)
{
    if (!display || !frame || !frame->pixels) { xdpy_fail(); return; }
    if (frame->width != display->width || frame->height != display->height) { xdpy_fail(); return; }
    const uint32_t* src = frame->pixels;
    uint32_t* dst = reinterpret_cast<uint32_t*>(rgba);
    // Little-endian words: 0x00RRGGBB is B, G, R, 0 in memory; the canvas
    // wants R, G, B, 255, that is the word 0xFFBBGGRR.
    const int32_t pixels = frame->width * frame->height;
    for (int32_t i = 0; i < pixels; i++) {
        const uint32_t p = src[i];
        dst[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    web_canvas_show(rgba, frame->width, frame->height);
    shown = true;
}

bool web_take_shown(void)
{
    const bool was = shown;
    shown = false;
    return was;
}

uint32_t xdpy_window(void) { return window; }

const char* xdpy_problem(void) { return nullptr; }
