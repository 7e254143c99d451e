// Shows a known frame in a real window, reads the window back with xwd and
// compares every pixel. Exit status 0 when they agree.
#include "img/img.h"
#include "xdpy/xdpy.h"

#include <cstdint>
#include <cstdio>
#include <vector>

static uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

int main(void)
{
    XDPY* display = xdpy_new();
    if (!display) { std::fprintf(stderr, "no display\n"); return 2; }
    xdpy_open_window(display, 256, 256);
    IMG* frame = img_new();
    img_resize(frame, 256, 256);
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++) img_put_pixel(frame, x, y, uint32_t(x << 16 | y << 8 | ((x ^ y) & 0xFF)));
    // The window may be mapped a moment after the first upload: show a few times.
    for (int i = 0; i < 20; i++) xdpy_show(display, frame);
    char command[96];
    std::snprintf(command, sizeof command, "sleep 0.3; xwd -silent -nobdrs -id 0x%x", xdpy_window());
    for (int i = 0; i < 5; i++) xdpy_show(display, frame);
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
    uint32_t width = be32(h + 16), height = be32(h + 20), bytes_per_line = be32(h + 48);
    uint32_t colormap_entries = be32(h + 76);
    size_t offset = header_size + size_t(colormap_entries) * 12;
    if (width != 256 || height != 256 || bits_per_pixel != 32 || data.size() < offset + 256 * bytes_per_line) {
        std::fprintf(stderr, "xwd image %ux%u, %u bits\n", width, height, bits_per_pixel);
        return 1;
    }
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++) {
            const unsigned char* p = h + offset + y * bytes_per_line + x * 4;
            uint32_t v = byte_order ? be32(p) : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
            uint32_t want = frame->pixels[y * 256 + x];
            if ((v & 0xFFFFFF) != want) {
                std::fprintf(stderr, "pixel %u,%u: window %06x, frame %06x\n", x, y, v & 0xFFFFFF, want);
                return 1;
            }
        }
    return 0;
}
