// Floods a window with events it never asked for: client messages of an
// unknown type and synthetic key releases, as fast as the server takes them.
//
//   xt_flood WINDOW COUNT
//
// Exit status 0 once all COUNT pairs have been sent and the server has taken them.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) { std::fprintf(stderr, "usage: xt_flood WINDOW COUNT\n"); return 2; }
    Display* connection = XOpenDisplay(nullptr);
    if (!connection) { std::fprintf(stderr, "no display\n"); return 2; }
    Window window = Window(std::strtoul(argv[1], nullptr, 0));
    long count = std::strtol(argv[2], nullptr, 10);
    Atom junk = XInternAtom(connection, "VORN_FLOOD", False);
    for (long i = 0; i < count; i++) {
        XEvent message = {};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = junk;
        message.xclient.format = 32;
        message.xclient.data.l[0] = i;
        XSendEvent(connection, window, False, NoEventMask, &message);
        XEvent release = {};
        release.xkey.type = KeyRelease;
        release.xkey.window = window;
        release.xkey.root = DefaultRootWindow(connection);
        release.xkey.keycode = 38;
        release.xkey.same_screen = True;
        XSendEvent(connection, window, False, NoEventMask, &release);
        if (i % 1000 == 0) XFlush(connection);
    }
    XSync(connection, False);
    XCloseDisplay(connection);
    return 0;
}
