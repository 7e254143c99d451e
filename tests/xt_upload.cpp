// Uploads frames through MIT-SHM while another client holds the server, so
// that the module's wait for an upload has to fall back on a sync. The sync
// brings that upload's completion in; it must be taken then, not left
// queued, where it would pass for the next upload's and let the frame after
// it overwrite the shared image while the server still reads it.
//
//   xt_upload
//
// Exit status 0 when, after the uploads and a sync, exactly one completion
// (the last upload's) is left queued; 2 when the server has no MIT-SHM.
#include "img/img.h"
#include "xdpy/xdpy.h"
#include "platform/x11/x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    XInitThreads();
    XDPY* display = xdpy_new();
    Display* holder = XOpenDisplay(nullptr);
    if (!display || !holder) { std::fprintf(stderr, "no display\n"); return 2; }
    Display* connection = xdpy_connection();
    if (!XShmQueryExtension(connection)) { std::fprintf(stderr, "no MIT-SHM\n"); return 2; }
    const int completion = XShmGetEventBase(connection) + ShmCompletion;
    xdpy_open_window(display, 256, 256);
    IMG* frame = img_new();
    img_resize(frame, 256, 256);

    // The first upload makes the image and finds the window's place.
    xdpy_show(display, frame);
    XSync(connection, False);
    // Held: the next upload stays unread until the holder lets go, well
    // after the show that follows it has begun to wait.
    XGrabServer(holder);
    XSync(holder, False);
    xdpy_show(display, frame);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XUngrabServer(holder);
        XFlush(holder);
    });
    xdpy_show(display, frame);
    release.join();
    XSync(connection, False);

    int left = 0;
    XEvent event;
    while (XCheckTypedEvent(connection, completion, &event)) left++;
    std::printf("completions left queued: %d\n", left);
    return left == 1 ? 0 : 1;
}
