// XDPY: the one display connection, the one window, and the presentation of
// a finished frame in it.
//
// The frame's 0x00RRGGBB pixels are copied byte for byte into a window image
// taken once from the window and uploaded whole every frame: the display
// must store 24-bit colour in 32-bit pixels with rows of 4 x width bytes.
#pragma once
#include <cstdint>

struct IMG;

struct XDPY {
    int32_t width;   // size of the current window
    int32_t height;
    int32_t depth;   // root depth of screen 0
};

XDPY* xdpy_new(void);
void xdpy_delete(XDPY** display);
void xdpy_open_window(XDPY* display, int32_t width, int32_t height);
void xdpy_show(XDPY* display, IMG* frame);

// The record most recently made by xdpy_new, or null.
XDPY* xdpy_current(void);
// Makes a zero-filled record and makes it current (for the two platforms'
// xdpy_new).
XDPY* xdpy_record_new(void);
// The current window's identifier, 0 while there is none.
uint32_t xdpy_window(void);
// A plain sentence saying why frames cannot be shown on this display (no
// connection, or a window image of the wrong layout), or null while all is well.
const char* xdpy_problem(void);
