// Shows a known frame in a real window, reads the window back with xwd and
// compares every pixel with the frame scaled by the largest whole factor that
// fits the part of the window on the screen, centred there on black. Prints
// the size of that part and the factor. (xwd reads only that part.)
//
//   xt_present [--scale K] [--fullscreen] [--once] [--then COMMAND]
//
// --once shows the frame once, as soon as the window is made, and then takes
// no events for a second, as the demo's start-up picture is shown while the
// assets are built.
// COMMAND (run once the window is up, with %x replaced by the window's
// identifier in hexadecimal) changes the window from outside, for example
// through the window manager; the frame is shown again until the window's
// size has settled. Exit status 0 when every pixel agrees.
#include "img/img.h"
#include "xdpy/xdpy.h"
#include "platform/x11/x11.h"
#include "xkbd/xkbd.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The size of the part of the window on the screen; 0 x 0 until the window
// manager has mapped it, since an unmapped window cannot be read back.
static void window_size(int* width, int* height)
{
    Display* connection = xdpy_connection();
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, xdpy_window(), &attributes);
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(connection, xdpy_window(), attributes.root, 0, 0, &left, &top, &child);
    const int right = std::min(left + attributes.width, WidthOfScreen(attributes.screen));
    const int bottom = std::min(top + attributes.height, HeightOfScreen(attributes.screen));
    const bool viewable = attributes.map_state == IsViewable;
    *width = viewable ? std::max(0, right - std::max(left, 0)) : 0;
    *height = viewable ? std::max(0, bottom - std::max(top, 0)) : 0;
}

static std::string with_window(std::string command)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%x", xdpy_window());
    for (size_t at; (at = command.find("%x")) != std::string::npos;) command.replace(at, 2, id);
    return command;
}

int main(int argc, char** argv)
{
    int32_t scale = 1;
    bool fullscreen = false, once = false;
    std::string then;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--fullscreen")) fullscreen = true;
        else if (!std::strcmp(argv[i], "--once")) once = true;
        else if (!std::strcmp(argv[i], "--then") && i + 1 < argc) then = argv[++i];
    }
    xdpy_configure(scale, fullscreen);
    XDPY* display = xdpy_new();
    if (!display) { std::fprintf(stderr, "no display\n"); return 2; }
    xdpy_open_window(display, 256, 256);
    XKBD* keyboard = xkbd_new();
    static IMG* frame = img_new();  // kept to the end: the comparison reads it
    img_resize(frame, 256, 256);
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++) img_put_pixel(frame, x, y, uint32_t(x << 16 | y << 8 | ((x ^ y) & 0xFF)));
    // Show the frame (taking the window's events) until the window is mapped
    // and its size has held for half a second, running the command once the
    // window is up.
    int width = 0, height = 0, steady = 0;
    if (once) {
        xdpy_show(display, frame);
        sleep(1);
        window_size(&width, &height);
    }
    for (int pass = 0; !once && pass < 400 && steady < 25; pass++) {
        xdpy_show(display, frame);
        // F11 as the demo's keys take it.
        xkbd_poll(keyboard);
        if (keyboard->text[0] == xkbd_f11) xdpy_toggle_fullscreen();
        keyboard->text[0] = 0;
        usleep(20000);
        if (pass == 15 && !then.empty() && std::system(with_window(then).c_str()) != 0) {
            std::fprintf(stderr, "'%s' failed\n", then.c_str());
            return 2;
        }
        int w, h;
        window_size(&w, &h);
        steady = pass > 15 && w && w == width && h == height ? steady + 1 : 0;
        width = w, height = h;
    }
    int k = std::max(1, std::min(width / 256, height / 256));
    int ox = (width - 256 * k) / 2, oy = (height - 256 * k) / 2;
    std::printf("%dx%d %d\n", width, height, k);
    std::fflush(stdout);
    char command[96];
    std::snprintf(command, sizeof command, "xwd -silent -nobdrs -id 0x%x", xdpy_window());
    FILE* pipe = popen(command, "r");
    if (!pipe) return 2;
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) data.insert(data.end(), buffer, buffer + n);
    pclose(pipe);
    if (data.size() < 100) { std::fprintf(stderr, "xwd gave %zu bytes\n", data.size()); return 1; }
    const unsigned char* h = data.data();
    uint32_t header_size = be32(h), byte_order = be32(h + 28), bits_per_pixel = be32(h + 44);
    uint32_t dump_width = be32(h + 16), dump_height = be32(h + 20), bytes_per_line = be32(h + 48);
    uint32_t colormap_entries = be32(h + 76);
    size_t offset = header_size + size_t(colormap_entries) * 12;
    if (int(dump_width) != width || int(dump_height) != height || bits_per_pixel != 32 ||
        data.size() < offset + size_t(height) * bytes_per_line) {
        std::fprintf(stderr, "xwd image %ux%u, %u bits, window %dx%d\n", dump_width, dump_height, bits_per_pixel,
                     width, height);
        return 1;
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const unsigned char* p = h + offset + y * bytes_per_line + x * 4;
            uint32_t v = byte_order ? be32(p) : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
            int fx = x - ox, fy = y - oy;
            bool inside = fx >= 0 && fy >= 0 && fx < 256 * k && fy < 256 * k;
            uint32_t want = inside ? frame->pixels[(fy / k) * 256 + fx / k] : 0;
            if ((v & 0xFFFFFF) != want) {
                std::fprintf(stderr, "pixel %d,%d of %dx%d: window %06x, want %06x\n", x, y, width, height,
                             v & 0xFFFFFF, want);
                return 1;
            }
        }
    return 0;
}
