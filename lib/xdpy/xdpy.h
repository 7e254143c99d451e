// XDPY: the one display connection, the one window, and the presentation of
// a finished frame in it.
//
// The record keeps the frame's size; the window itself may be larger. A frame
// of 0x00RRGGBB pixels is shown at the largest whole factor that fits the
// part of the window on the screen (at least 1), centred in that part, each
// pixel a sharp square, black around it; what lies beyond the screen is
// never drawn.
// The display must show 24-bit colour as red, green and blue bytes in 32-bit
// pixels.
#pragma once
#include <cstdint>

struct IMG;

struct XDPY {
    int32_t width;   // size of the frames the window shows
    int32_t height;
    int32_t depth;   // root depth of screen 0
};

XDPY* xdpy_new(void);
void xdpy_delete(XDPY** display);
void xdpy_open_window(XDPY* display, int32_t width, int32_t height);
void xdpy_show(XDPY* display, IMG* frame);

// How the windows made from now on open: at `scale` times the frame's size
// (1 to 8; other values leave 1), and fullscreen or not.
void xdpy_configure(int32_t scale, bool fullscreen);

// Switches the window between fullscreen and not (F11); does nothing where
// the platform has no such window.
void xdpy_toggle_fullscreen(void);
// Shows or hides the recording mark, a small red dot in the window's
// top-right corner: drawn on the window only, never into a frame, and kept
// over every frame shown while it is on.
void xdpy_mark(bool on);
// The last frame shown, as the window keeps it until the next show, and in
// `scale` the whole factor it is shown at; null where the platform keeps
// none (then `scale` is left as it is).
const IMG* xdpy_shown(int32_t* scale);

// The record most recently made by xdpy_new, or null.
XDPY* xdpy_current(void);
// Makes a zero-filled record and makes it current (for the platforms'
// xdpy_new).
XDPY* xdpy_record_new(void);
// Copies `frame` into `*kept`, made or resized to it as needed, for a
// platform that repaints from its last frame; false when memory runs out.
bool xdpy_keep(IMG** kept, IMG* frame);
// The current window's identifier, 0 while there is none.
uint32_t xdpy_window(void);
// A plain sentence saying why frames cannot be shown on this display (no
// connection, or pixels the copy cannot fill), or null while all is well.
const char* xdpy_problem(void);

// Where a frame lands in a window: the largest whole factor that fits (at
// least 1), the corner that centres it (negative when the window is smaller
// than the frame), and the part of the window it covers, [x0, x1) x [y0, y1).
struct XDPY_FIT {
    int32_t scale;
    int32_t x;
    int32_t y;
    int32_t x0, y0, x1, y1;
};
XDPY_FIT xdpy_fit(int32_t frame_width, int32_t frame_height, int32_t window_width, int32_t window_height);
// Writes `frame` at its fit into a window image of width x height pixels
// whose rows lie `stride` pixels apart, clipped to it; the rest of the image
// is left as it is.
void xdpy_scale(const IMG* frame, uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
