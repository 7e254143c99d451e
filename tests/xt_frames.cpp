// Counts the pictures another client shows in a window: the server's DAMAGE
// extension reports each drawing into the window, and a frame is counted at
// each report that reaches the window's bottom right across its whole width
// (a large picture arrives in strips from the top).
//
//   xt_frames WINDOW SECONDS   prints the count after SECONDS
// Exit status 2 when the display, the extension or the window is missing.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>

static double now_s(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 3) { std::fprintf(stderr, "usage: xt_frames WINDOW SECONDS\n"); return 2; }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) { std::fprintf(stderr, "no display\n"); return 2; }
    int event_base = 0, error_base = 0;
    int major = 1, minor = 1;
    if (!XDamageQueryExtension(display, &event_base, &error_base) || !XDamageQueryVersion(display, &major, &minor)) {
        std::fprintf(stderr, "no DAMAGE\n");
        return 2;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) { std::fprintf(stderr, "no window\n"); return 2; }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    long frames = 0;
    const double end = now_s() + seconds;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify) continue;
            const XDamageNotifyEvent* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
            // A large picture may arrive in strips: its last strip ends the frame.
            if (damage->area.x == 0 && damage->area.width == attributes.width &&
                damage->area.y + damage->area.height == attributes.height)
                frames++;
        }
        const double left = end - now_s();
        if (left <= 0) break;
        poll(&connection, 1, int(left * 1000) + 1);
    }
    std::printf("%ld\n", frames);
    return 0;
}
