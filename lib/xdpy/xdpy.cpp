// XDPY on Xlib: the display connection, the window and frame upload.
//
// A lost connection ends the program with one plain line (Xlib would
// otherwise print its own noise and exit); protocol errors are silenced, as
// every failure of this module is.
#include "xdpy/xdpy.h"

#include "base/base.h"
#include "img/img.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern const MODULE_ID xdpy_module = {"XDPY", "20261215", "VORN4026", "x11", "platform"};

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static Display* connection = nullptr;
static int screen_number = 0;
static Window root_window = 0;
static GC graphics_context = nullptr;
static Window window = 0;
static XImage* window_image = nullptr;
static const char* problem = nullptr;

// A lost connection cannot be recovered: say so once and end.
static int xdpy_on_io_error(Display*)
{
    std::fputs("vorn4026: lost the connection to the X display\n", stderr);
    std::_Exit(1);
}

// Protocol errors are silent failures.
static int xdpy_on_error(Display*, XErrorEvent*) { return 0; }

// Connects to the display, if needed, and makes a 256 x 256 window.
XDPY* xdpy_new(void)
{
    if (!connection) {
        connection = XOpenDisplay(nullptr);
        if (!connection) {
            problem = "cannot open the X display (is DISPLAY set?)";
            xdpy_fail();
            return nullptr;
        }
        XSetIOErrorHandler(xdpy_on_io_error);
        XSetErrorHandler(xdpy_on_error);
    }
    XDPY* display = xdpy_record_new();
    if (!display) return nullptr;
    screen_number = DefaultScreen(connection);
    root_window = RootWindow(connection, screen_number);
    graphics_context = DefaultGC(connection, screen_number);
    XSynchronize(connection, False);
    xdpy_open_window(display, 256, 256);
    return display;
}

// Replaces the window by a new one of the given size.
void xdpy_open_window(XDPY* display, int32_t width, int32_t height)
{
    if (!display || width < 0 || height < 0 || !connection) { xdpy_fail(); return; }
    if (window) XDestroyWindow(connection, window);
    window = XCreateSimpleWindow(connection, root_window, 0, 0, width, height, 2, 0xffffff, 0x0080ff);
    if (!window) { xdpy_fail(); return; }
    XMapWindow(connection, window);
    XRaiseWindow(connection, window);
    XFlush(connection);
    display->depth = DefaultDepth(connection, 0);
    display->width = width;
    display->height = height;
}

// Takes the window image once; refuses a layout the byte copy cannot fill.
static bool xdpy_take_window_image(XDPY* display)
{
    if (window_image) return true;
    if (problem) return false;
    window_image = XGetImage(connection, window, 0, 0, display->width, display->height, 0xffffff, ZPixmap);
    if (!window_image) {
        problem = "the X server gave no image of the window";
        return false;
    }
    if (window_image->bits_per_pixel != 32 || window_image->bytes_per_line != 4 * display->width) {
        problem = "the X display does not store pixels as 32-bit true colour (a 24-bit depth is needed)";
        XDestroyImage(window_image);
        window_image = nullptr;
        return false;
    }
    return true;
}

// Uploads one frame of the window's size into the window.
void xdpy_show(XDPY* display, IMG* frame)
{
    if (!display || !frame || !frame->pixels || !connection || !window) { xdpy_fail(); return; }
    if (frame->width != display->width || frame->height != display->height) { xdpy_fail(); return; }
    if (!xdpy_take_window_image(display)) { xdpy_fail(); return; }
    std::memcpy(window_image->data, frame->pixels, size_t(frame->width) * frame->height * 4);
    XPutImage(connection, window, graphics_context, window_image, 0, 0, 0, 0, frame->width, frame->height);
    XFlush(connection);
}

uint32_t xdpy_window(void) { return uint32_t(window); }

const char* xdpy_problem(void) { return problem; }

// For XKBD, which works on this module's connection and window.
Display* xdpy_connection(void) { return connection; }
