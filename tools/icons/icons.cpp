// vorn4026-icons: draws the desktop icons from the built-in logo, one PNG
// per size, for the install (the build runs it; nothing here is committed).
//
//   vorn4026-icons DIR N...
//
// writes DIR/<N>x<N>/apps/vorn4026.png for each size N (8 to 1024): the
// desktop's sizes for the install, the web page's app icons for it. Each
// icon is the start-up picture's look redrawn at its own size: square bands
// darkening towards the middle, the word VORN in white across them. Every
// pixel is one flat colour, so the small sizes stay sharp.
#include "assets/assets.h"
#include "base/base.h"
#include "img/img.h"

#include "png/png.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

static constexpr uint32_t letter_color = 0xFFFFFF;
static constexpr uint32_t edge_color = 0x0080FF;    // the window's own background
static constexpr uint32_t middle_color = 0x081030;  // dark enough for white letters
static constexpr int32_t band_count = 8;

// The colour of band b of band_count, from the edge (0) to the middle.
static uint32_t band_color(int32_t b)
{
    uint32_t color = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t from = int32_t(edge_color >> shift & 0xFF), to = int32_t(middle_color >> shift & 0xFF);
        color |= uint32_t(from + (to - from) * b / (band_count - 1)) << shift;
    }
    return color;
}

// True where two fifths or more of the logo's pixels under the icon's pixel
// are letter (black in the decoded logo), which keeps the thin strokes of
// the small sizes; (x, y) within a w x h picture of it.
static bool logo_covered(const IMG* logo, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int32_t x0 = x * logo->width / w, x1 = std::max(x0 + 1, (x + 1) * logo->width / w);
    const int32_t y0 = y * logo->height / h, y1 = std::max(y0 + 1, (y + 1) * logo->height / h);
    int32_t letter = 0;
    for (int32_t sy = y0; sy < y1; sy++) {
        const uint32_t* row = logo->pixels + size_t(sy) * size_t(logo->width);
        for (int32_t sx = x0; sx < x1; sx++) letter += row[sx] == 0;
    }
    return 5 * letter >= 2 * (x1 - x0) * (y1 - y0);
}

// Draws the icon of size n into pixels (n * n).
static void draw_icon(const IMG* logo, int32_t n, std::vector<uint32_t>& pixels)
{
    // The word spans the icon but a small margin; the bands show around and
    // between the letters.
    const int32_t margin = std::max(1, n / 16);
    const int32_t w = n - 2 * margin, h = w * logo->height / logo->width;
    const int32_t left = (n - w) / 2, top = (n - h) / 2;
    pixels.assign(size_t(n) * size_t(n), 0);
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < n; x++) {
            const int32_t edge = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
            uint32_t color = band_color(edge * band_count / ((n + 1) / 2));
            const bool in_word = x >= left && x < left + w && y >= top && y < top + h;
            if (in_word && logo_covered(logo, x - left, y - top, w, h)) color = letter_color;
            pixels[size_t(y) * size_t(n) + size_t(x)] = color;
        }
}

// Makes the directory and its parents, like mkdir -p; false on failure.
static bool make_dirs(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

static const char* const program = "vorn4026-icons";
static constexpr int most_sizes = 32;

static const char* const usage_text =
    "usage: vorn4026-icons DIR N...\n"
    "Draws the icon from the built-in logo at each size N (8 to 1024 pixels) into\n"
    "DIR/<N>x<N>/apps/vorn4026.png, making the directories.\n"
    "\n"
    "Status: 0 done, 1 an icon could not be written, 2 a bad command line.\n";

// The size a word names, or 0 when it is not a whole number of 8 to 1024.
static int32_t icon_size(const char* word)
{
    int32_t n = 0;
    for (const char* c = word; *c; c++) {
        if (*c < '0' || *c > '9' || n > 1024) return 0;
        n = n * 10 + (*c - '0');
    }
    return n >= 8 && n <= 1024 ? n : 0;
}

// Reads the command line and writes one icon per size.
int main(int argc, char** argv)
{
    base_start();
    const char* given[1 + most_sizes] = {};
    const int status = base_arguments(argc, argv, program, usage_text, given, 1 + most_sizes);
    if (status >= 0) return status;
    if (!given[0]) return base_refuse(program, "the icons need a directory and a size");
    if (!given[1]) return base_refuse(program, "no size given after", given[0]);
    std::vector<int32_t> sizes;
    for (int i = 1; i <= most_sizes && given[i]; i++) {
        sizes.push_back(icon_size(given[i]));
        if (!sizes.back()) return base_refuse(program, "a size is a number of 8 to 1024, not", given[i]);
    }
    IMG* logo = img_from_pnm_bytes(asset_logo, asset_logo_size);
    if (!logo) {
        std::fprintf(stderr, "%s: the built-in logo cannot be read\n", program);
        return 1;
    }
    std::vector<uint32_t> pixels;
    int result = 0;
    for (const int32_t n : sizes) {
        const std::string dir = std::string(given[0]) + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        const std::string path = dir + "/vorn4026.png";
        draw_icon(logo, n, pixels);
        if (!make_dirs(dir) || png_write(path.c_str(), pixels.data(), n, n, n, 1) < 0) {
            std::fprintf(stderr, "%s: %s: %s\n", program, base_printable(path).c_str(), std::strerror(errno));
            result = 1;
        }
    }
    img_delete(&logo);
    return result;
}
