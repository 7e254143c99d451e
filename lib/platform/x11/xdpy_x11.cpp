// XDPY on Xlib: the display connection, the window and frame upload.
//
// The window carries its name and class from the start and takes part in the
// close protocol. Frames are scaled into an image of the part of the window
// that lies on the screen (in memory shared with a local X server when it
// offers MIT-SHM), so nothing is read back from the server, and a window far
// larger than the screen costs no more than the screen. The last frame shown is kept to repaint an
// uncovered or resized window at once, paused or not.
//
// A lost connection ends the program with one plain line (Xlib would
// otherwise print its own noise and exit); protocol errors are silenced, as
// every failure of this module is.
#include "xdpy/xdpy.h"
#include "platform/x11/x11.h"

#include "base/base.h"
#include "img/img.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

extern const MODULE_ID xdpy_module = {"XDPY", "20261215", "VORN4026", "x11", "platform"};

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static Display* connection = nullptr;
static int screen_number = 0;
static Window root_window = 0;
static GC graphics_context = nullptr;
static Visual* visual = nullptr;
static Window window = 0;
static const char* problem = nullptr;

// How windows open.
static int32_t open_scale = 1;
static bool open_fullscreen = false;
// A window opened fullscreen whose first picture waits for the window
// manager to make it so, until this moment (monotonic milliseconds).
static bool fullscreen_pending = false;
static int64_t fullscreen_deadline_ms = 0;
// How long a window manager may take to make a new window fullscreen.
static constexpr int64_t fullscreen_wait_ms = 3000;

// The window's size as the server last told it.
static int32_t window_width = 0;
static int32_t window_height = 0;
// The part of the window on the screen, in the window's coordinates: what
// the window image covers. Worked out anew once the window has moved or
// changed its size.
static int32_t view_x = 0, view_y = 0, view_width = 0, view_height = 0;
static bool view_stale = true;

// The window image, sized to the window, and how it reaches the server.
static XImage* window_image = nullptr;
static XShmSegmentInfo shm_segment;
static bool shm_usable = false;   // the server offers MIT-SHM and shares our memory
static bool image_shared = false; // the window image lives in the shared segment
static int shm_in_flight = 0;     // uploads from the shared image not yet known to be read
static int shm_completion = -1;   // the event type that says an upload is done

// The last frame shown, kept for repaints.
static IMG* last_frame = nullptr;

// The recording mark: asked for, drawn over the window now, and how.
static bool mark_on = false;
static bool mark_drawn = false;
static GC mark_gc = nullptr;
// The mark's diameter and its distance from the window's edges.
static constexpr int32_t mark_size = 10, mark_margin = 6;

static Atom atom_protocols, atom_delete, atom_state, atom_fullscreen, atom_net_name, atom_utf8;

// The line that ends the program when the window or the connection is
// lost. The end is a quick exit, whose handlers (a recording being
// finished) run before the line: this handler was registered first, so it
// runs last.
static const char* ending_line = nullptr;
static void xdpy_say_ending(void)
{
    if (ending_line) std::fputs(ending_line, stderr);
}

static void xdpy_end(const char* line)
{
    ending_line = line;
    std::quick_exit(1);
}

// A lost connection cannot be recovered: say so once and end.
static int xdpy_on_io_error(Display*)
{
    xdpy_end("vorn4026: lost the connection to the X display\n");
    return 0;
}

// Protocol errors are silent failures; a few requests look for them.
static bool protocol_error = false;
static int xdpy_on_error(Display*, XErrorEvent*)
{
    protocol_error = true;
    return 0;
}

static bool xdpy_client_is_lsb_first(void)
{
    const uint32_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Accepts only what the byte copy can show: 24-bit true colour as red, green
// and blue bytes in 32-bit pixels.
static const char* xdpy_check_visual(void)
{
    int depth = DefaultDepth(connection, screen_number);
    int bits = 0, count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(connection, &count);
    for (int i = 0; i < count; i++)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    if (depth != 24 || visual->c_class != TrueColor || bits != 32) {
        static char line[128];
        std::snprintf(line, sizeof line,
                      "the X display does not show 24-bit true colour in 32-bit pixels (depth %d; a 24-bit depth is needed)",
                      depth);
        return line;
    }
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return "the X display does not keep its colours as red, green and blue bytes (a 24-bit depth is needed)";
    return nullptr;
}

// Shared memory only helps a server on this machine, with our byte order.
static bool xdpy_shm_offered(void)
{
    const char* name = DisplayString(connection);
    bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
    bool same_order = (ImageByteOrder(connection) == LSBFirst) == xdpy_client_is_lsb_first();
    if (!local || !same_order || !XShmQueryExtension(connection)) return false;
    shm_completion = XShmGetEventBase(connection) + ShmCompletion;
    return true;
}

// Connects to the display, if needed, and makes a screen-sized window.
XDPY* xdpy_new(void)
{
    if (!connection) {
        connection = XOpenDisplay(nullptr);
        if (!connection) {
            // A display that does not answer is named; an unset one is said so.
            static char line[160];
            const char* name = std::getenv("DISPLAY");
            if (!name || !*name) problem = "cannot open the X display: DISPLAY is not set";
            else {
                std::snprintf(line, sizeof line, "cannot open display %s", base_printable(name).c_str());
                problem = line;
            }
            xdpy_fail();
            return nullptr;
        }
        std::at_quick_exit(xdpy_say_ending);
        XSetIOErrorHandler(xdpy_on_io_error);
        XSetErrorHandler(xdpy_on_error);
        screen_number = DefaultScreen(connection);
        visual = DefaultVisual(connection, screen_number);
        problem = xdpy_check_visual();
        if (problem) { xdpy_fail(); return nullptr; }
        shm_usable = xdpy_shm_offered();
        atom_protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
        atom_delete = XInternAtom(connection, "WM_DELETE_WINDOW", False);
        atom_state = XInternAtom(connection, "_NET_WM_STATE", False);
        atom_fullscreen = XInternAtom(connection, "_NET_WM_STATE_FULLSCREEN", False);
        atom_net_name = XInternAtom(connection, "_NET_WM_NAME", False);
        atom_utf8 = XInternAtom(connection, "UTF8_STRING", False);
    }
    if (problem) { xdpy_fail(); return nullptr; }
    XDPY* display = xdpy_record_new();
    if (!display) return nullptr;
    root_window = RootWindow(connection, screen_number);
    graphics_context = DefaultGC(connection, screen_number);
    XSynchronize(connection, False);
    xdpy_open_window(display, screen_width, screen_height);
    return display;
}

void xdpy_configure(int32_t scale, bool fullscreen)
{
    open_scale = scale >= 1 && scale <= 8 ? scale : 1;
    open_fullscreen = fullscreen;
}

// Name, class, the close protocol and the events the program acts on, all
// set before the window is mapped, so they hold from its first moment.
static void xdpy_dress_window(void)
{
    static char name[] = "vorn4026", class_name[] = "VORN4026";
    XStoreName(connection, window, "VORN4026");
    XChangeProperty(connection, window, atom_net_name, atom_utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("VORN4026"), 8);
    XClassHint hint = {name, class_name};
    XSetClassHint(connection, window, &hint);
    XSetWMProtocols(connection, window, &atom_delete, 1);
    if (open_fullscreen)
        XChangeProperty(connection, window, atom_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atom_fullscreen), 1);
    XSelectInput(connection, window, KeyPressMask | ExposureMask | StructureNotifyMask);
}

static int64_t xdpy_now_ms(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Replaces the window by a new one showing frames of the given size.
void xdpy_open_window(XDPY* display, int32_t width, int32_t height)
{
    if (!display || width < 0 || height < 0 || !connection) { xdpy_fail(); return; }
    if (window) XDestroyWindow(connection, window);
    // A 0 x 0 window is refused by the server; 1 x 1 stands in for it.
    const int32_t w = width ? width * open_scale : 1, h = height ? height * open_scale : 1;
    window = XCreateSimpleWindow(connection, root_window, 0, 0, w, h, 2, 0xffffff, 0x0080ff);
    if (!window) { xdpy_fail(); return; }
    xdpy_dress_window();
    XMapWindow(connection, window);
    XRaiseWindow(connection, window);
    XFlush(connection);
    display->depth = DefaultDepth(connection, 0);
    display->width = width;
    display->height = height;
    window_width = w;
    window_height = h;
    view_stale = true;
    fullscreen_pending = open_fullscreen;
    fullscreen_deadline_ms = xdpy_now_ms() + fullscreen_wait_ms;
}

// Waits until the server has read every upload from the shared image, so it
// can be rewritten. Each completion is taken for one upload: after a sync
// every upload sent has been read, and the completions the sync brought in
// are taken too, so none is left to pass later for a newer upload's. (An
// upload the server refused sends none: the sync settles those.)
static void xdpy_await_upload(void)
{
    XEvent event;
    while (shm_in_flight > 0 && XCheckTypedEvent(connection, shm_completion, &event)) shm_in_flight--;
    if (shm_in_flight == 0) return;
    XSync(connection, False);
    while (shm_in_flight > 0 && XCheckTypedEvent(connection, shm_completion, &event)) shm_in_flight--;
    shm_in_flight = 0;
}

static void xdpy_drop_image(void)
{
    if (!window_image) return;
    xdpy_await_upload();
    if (image_shared) {
        XShmDetach(connection, &shm_segment);
        XSync(connection, False);
        shmdt(shm_segment.shmaddr);
        window_image->data = nullptr;
        image_shared = false;
    }
    // The segment's record is ours, not the image's to free.
    window_image->obdata = nullptr;
    XDestroyImage(window_image);
    window_image = nullptr;
}

// A window image in memory shared with the server, or null (and shared
// memory is not tried again) when the server cannot attach it.
static XImage* xdpy_make_shared_image(int32_t width, int32_t height)
{
    XImage* image = XShmCreateImage(connection, visual, 24, ZPixmap, nullptr, &shm_segment, width, height);
    if (!image) { shm_usable = false; return nullptr; }
    shm_segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory = shm_segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shm_segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (shm_segment.shmid >= 0) shmctl(shm_segment.shmid, IPC_RMID, nullptr);
        image->obdata = nullptr;
        XDestroyImage(image);
        shm_usable = false;
        return nullptr;
    }
    shm_segment.shmaddr = image->data = static_cast<char*>(memory);
    shm_segment.readOnly = False;
    protocol_error = false;
    XShmAttach(connection, &shm_segment);
    XSync(connection, False);
    // Marked for removal now: it goes away with the last process using it.
    shmctl(shm_segment.shmid, IPC_RMID, nullptr);
    if (protocol_error) {
        shmdt(memory);
        image->data = nullptr;
        image->obdata = nullptr;
        XDestroyImage(image);
        shm_usable = false;
        return nullptr;
    }
    image_shared = true;
    return image;
}

// A window image in our own memory, in our byte order (Xlib converts it for
// a server of the other order).
static XImage* xdpy_make_plain_image(int32_t width, int32_t height)
{
    char* data = static_cast<char*>(std::calloc(size_t(width) * height, 4));
    if (!data) return nullptr;
    XImage* image = XCreateImage(connection, visual, 24, ZPixmap, 0, data, width, height, 32, width * 4);
    if (!image) { std::free(data); return nullptr; }
    image->byte_order = xdpy_client_is_lsb_first() ? LSBFirst : MSBFirst;
    XInitImage(image);
    return image;
}

// Keeps a black window image of the view's size, made anew only when the
// size changes.
static bool xdpy_ensure_image(void)
{
    if (window_image && window_image->width == view_width && window_image->height == view_height) return true;
    xdpy_drop_image();
    if (shm_usable) window_image = xdpy_make_shared_image(view_width, view_height);
    if (!window_image) window_image = xdpy_make_plain_image(view_width, view_height);
    if (!window_image) return false;
    std::memset(window_image->data, 0, size_t(window_image->bytes_per_line) * view_height);
    return true;
}

// Works out the part of the window on the screen, once the window has moved
// or changed its size (one round trip); answers whether it moved within the
// window.
static bool xdpy_follow_view(void)
{
    if (!view_stale) return false;
    view_stale = false;
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(connection, window, root_window, 0, 0, &left, &top, &child);
    const int64_t x0 = std::max<int64_t>(0, -int64_t(left)), y0 = std::max<int64_t>(0, -int64_t(top));
    const int64_t x1 = std::min<int64_t>(window_width, int64_t(DisplayWidth(connection, screen_number)) - left);
    const int64_t y1 = std::min<int64_t>(window_height, int64_t(DisplayHeight(connection, screen_number)) - top);
    const bool moved = x0 != view_x || y0 != view_y;
    view_x = int32_t(x0);
    view_y = int32_t(y0);
    view_width = int32_t(std::max<int64_t>(0, x1 - x0));
    view_height = int32_t(std::max<int64_t>(0, y1 - y0));
    return moved;
}

// The mark's place: the window's top-right corner.
static int32_t xdpy_mark_x(void) { return window_width - mark_margin - mark_size; }

// Draws the mark over what the window shows.
static void xdpy_draw_mark(void)
{
    if (!mark_gc) {
        XGCValues values;
        values.foreground = 0xff0000;  // the display keeps red in the top byte
        mark_gc = XCreateGC(connection, window, GCForeground, &values);
    }
    XFillArc(connection, window, mark_gc, xdpy_mark_x(), mark_margin, mark_size, mark_size, 0, 360 * 64);
    mark_drawn = true;
}

// Scales the last frame into the window image and uploads it: the whole view
// after an exposure or when the image or its place is new, otherwise only the
// frame's square, since the black around it never changes.
static void xdpy_paint(bool whole)
{
    if (!last_frame || !window) return;
    if (xdpy_follow_view()) whole = true;
    if (view_width <= 0 || view_height <= 0) return;
    if (!window_image || window_image->width != view_width || window_image->height != view_height) whole = true;
    if (!xdpy_ensure_image()) return;
    xdpy_await_upload();
    xdpy_scale(last_frame, reinterpret_cast<uint32_t*>(window_image->data), view_width, view_height,
               window_image->bytes_per_line / 4);
    int32_t x = 0, y = 0, width = view_width, height = view_height;
    if (!whole) {
        const XDPY_FIT fit = xdpy_fit(last_frame->width, last_frame->height, view_width, view_height);
        x = fit.x0;
        y = fit.y0;
        width = fit.x1 - fit.x0;
        height = fit.y1 - fit.y0;
    }
    if (image_shared) {
        XShmPutImage(connection, window, graphics_context, window_image, x, y, view_x + x, view_y + y, width, height,
                     True);
        shm_in_flight++;
    } else {
        XPutImage(connection, window, graphics_context, window_image, x, y, view_x + x, view_y + y, width, height);
    }
    if (mark_on) xdpy_draw_mark();
    XFlush(connection);
}

// The first picture of a window opened fullscreen is shown at the screen's
// size, scaled and centred as every frame is: the window manager's resize and
// mapping are awaited, at most until the deadline (a manager may not honour
// the request). Only the events that tell the window's size are taken; the
// rest stay queued for the keyboard's poll.
static void xdpy_await_fullscreen(void)
{
    fullscreen_pending = false;
    const int32_t screen_w = DisplayWidth(connection, screen_number);
    const int32_t screen_h = DisplayHeight(connection, screen_number);
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(connection, window, ReparentNotify, &event)) xdpy_handle_event(&event);
        while (XCheckTypedWindowEvent(connection, window, ConfigureNotify, &event)) xdpy_handle_event(&event);
        // A picture sent before the manager maps the window is lost, and the
        // mapping shows the background until the next exposure is taken.
        XWindowAttributes attributes;
        const bool viewable =
            XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable;
        if (viewable && window_width >= screen_w && window_height >= screen_h) return;
        const int64_t left = fullscreen_deadline_ms - xdpy_now_ms();
        if (left <= 0) return;
        pollfd watch = {ConnectionNumber(connection), POLLIN, 0};
        poll(&watch, 1, int(std::min<int64_t>(left, 50)));
    }
}

// Shows one frame of the record's size in the window.
void xdpy_show(XDPY* display, IMG* frame)
{
    if (!display || !frame || !frame->pixels || !connection || !window) { xdpy_fail(); return; }
    if (frame->width != display->width || frame->height != display->height) { xdpy_fail(); return; }
    if (!xdpy_keep(&last_frame, frame)) { xdpy_fail(); return; }
    if (fullscreen_pending) xdpy_await_fullscreen();
    xdpy_paint(false);
}

bool xdpy_handle_event(XEvent* event)
{
    if (!event || !window) return false;
    if (event->type == shm_completion) {
        if (shm_in_flight > 0) shm_in_flight--;
        return false;
    }
    switch (event->type) {
    case Expose:
        // Only the last of a series of exposures repaints, and the whole window.
        if (event->xexpose.window == window && event->xexpose.count == 0) xdpy_paint(true);
        return false;
    case ConfigureNotify:
        if (event->xconfigure.window == window) {
            window_width = event->xconfigure.width;
            window_height = event->xconfigure.height;
            view_stale = true;
        }
        return false;
    case ReparentNotify:
        // A window manager's frame puts the window elsewhere on the screen.
        if (event->xreparent.window == window) view_stale = true;
        return false;
    case DestroyNotify:
        if (event->xdestroywindow.window != window) return false;
        xdpy_end("vorn4026: the window was destroyed by another program\n");
        return false;
    case ClientMessage:
        return event->xclient.window == window && event->xclient.message_type == atom_protocols &&
               Atom(event->xclient.data.l[0]) == atom_delete;
    default:
        return false;
    }
}

void xdpy_toggle_fullscreen(void)
{
    if (!connection || !window) return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom_state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // toggle
    event.xclient.data.l[1] = long(atom_fullscreen);
    event.xclient.data.l[3] = 1;  // asked for by an application
    XSendEvent(connection, root_window, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(connection);
}

// Draws the mark at once, or uncovers its square, which the window then
// repaints from the last frame.
void xdpy_mark(bool on)
{
    if (on == mark_on) return;
    mark_on = on;
    if (!connection || !window) return;
    if (on) {
        xdpy_draw_mark();
    } else if (mark_drawn) {
        XClearArea(connection, window, xdpy_mark_x(), mark_margin, mark_size, mark_size, True);
        mark_drawn = false;
    }
    XFlush(connection);
}

const IMG* xdpy_shown(int32_t* scale)
{
    if (!last_frame) return nullptr;
    // The factor of the part on the screen, which is what the window shows.
    if (scale) *scale = xdpy_fit(last_frame->width, last_frame->height, view_width, view_height).scale;
    return last_frame;
}

uint32_t xdpy_window(void) { return uint32_t(window); }

const char* xdpy_problem(void) { return problem; }

Display* xdpy_connection(void) { return connection; }
