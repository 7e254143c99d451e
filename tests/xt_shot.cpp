// Reads a window dump written by xwd and prints statistics of its pixels (or
// of one rectangle of them) as one line of name=value pairs, for the
// end-to-end scripts to judge what the demo showed:
//
//   xt_shot FILE.xwd [x y w h]
//
//   n        pixels looked at
//   white    share of pure white pixels        black   share of pure black
//   light    share with every channel >= 0xE0  dark    share with every channel < 0x30
//   top      share of the most common colour   top4    share of the four most common
//   paint    share of the most common colour other than white and black
//   colours  distinct colours
//   hues     hue sixths each holding >= 1% of the pixels among the coloured ones
//   solid    share of pixels, neither white nor black, equal to the four
//            pixels 8 away (left, right, up, down): inside solid or tiled areas
//   heq      share of pixels equal to their right neighbour
//   veq      share of pixels equal to the one below
//   rough    mean largest channel step between right neighbours, 0 to 255
//   luma     mean of the three channels, 0 to 255
//   rings    how evenly the pixels that differ from the most common colour
//            lie around the rectangle's middle: ring by ring (8 pixels wide),
//            the emptiest eighth of the ring over its fullest, averaged over
//            the rings such pixels cover by >= 5%, weighted by those pixels;
//            near 1 for a picture turned about the middle, low for lines or
//            shapes placed anywhere
//
// Exit status 0, or 2 when the file cannot be read as a 24- or 32-bit dump.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

int refuse(const char* why)
{
    std::fprintf(stderr, "xt_shot: %s\n", why);
    return 2;
}

// Index of the lowest set bit of a channel mask, or 0 for an empty mask.
int mask_shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, s++;
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 6) return refuse("usage: xt_shot FILE.xwd [x y w h]");
    FILE* file = std::fopen(argv[1], "rb");
    if (!file) return refuse("cannot open the dump");
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + got);
    std::fclose(file);
    if (data.size() < 100) return refuse("the dump is too short");

    // The header is stored most significant byte first; the pixels in the
    // byte order the header names.
    const unsigned char* h = data.data();
    const uint32_t header_size = be32(h), width = be32(h + 16), height = be32(h + 20), byte_order = be32(h + 28);
    const uint32_t bits = be32(h + 44), line = be32(h + 48), ncolors = be32(h + 76);
    const uint32_t masks[3] = {be32(h + 56), be32(h + 60), be32(h + 64)};
    const size_t offset = size_t(header_size) + size_t(ncolors) * 12;
    if ((bits != 24 && bits != 32) || width == 0 || height == 0 || width > 4096 || height > 4096 ||
        line < width * (bits / 8) || data.size() < offset + size_t(line) * height)
        return refuse("not a 24- or 32-bit dump of a picture");

    int32_t x0 = 0, y0 = 0, w = int32_t(width), hgt = int32_t(height);
    if (argc == 6) {
        x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), hgt = std::atoi(argv[5]);
        if (x0 < 0 || y0 < 0 || w <= 0 || hgt <= 0 || x0 + w > int32_t(width) || y0 + hgt > int32_t(height))
            return refuse("the rectangle lies outside the picture");
    }

    // The rectangle as 0xRRGGBB.
    const size_t bytes = bits / 8;
    std::vector<uint32_t> px(size_t(w) * hgt);
    for (int32_t y = 0; y < hgt; y++)
        for (int32_t x = 0; x < w; x++) {
            const unsigned char* p = h + offset + size_t(y0 + y) * line + size_t(x0 + x) * bytes;
            uint32_t v = 0;
            for (size_t i = 0; i < bytes; i++) v |= uint32_t(p[i]) << (byte_order ? 8 * (bytes - 1 - i) : 8 * i);
            uint32_t rgb = 0;
            for (int c = 0; c < 3; c++) rgb = rgb << 8 | ((v & masks[c]) >> mask_shift(masks[c]) & 0xFF);
            px[size_t(y) * w + x] = rgb;
        }

    const double n = double(px.size());
    auto red = [](uint32_t p) { return int((p >> 16) & 0xFF); };
    auto green = [](uint32_t p) { return int((p >> 8) & 0xFF); };
    auto blue = [](uint32_t p) { return int(p & 0xFF); };

    std::unordered_map<uint32_t, uint32_t> counts;
    double white = 0, black = 0, light = 0, dark = 0, luma = 0, coloured = 0;
    double sixths[6] = {};
    for (uint32_t p : px) {
        counts[p]++;
        const int r = red(p), g = green(p), b = blue(p);
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        white += p == 0xFFFFFF;
        black += p == 0;
        light += lo >= 0xE0;
        dark += hi < 0x30;
        luma += (r + g + b) / 3.0;
        if (hi - lo < 48) continue;
        coloured++;
        double hue;  // in sixths of the circle, 0 to 6
        if (hi == r) hue = std::fmod(double(g - b) / (hi - lo) + 6.0, 6.0);
        else if (hi == g) hue = double(b - r) / (hi - lo) + 2.0;
        else hue = double(r - g) / (hi - lo) + 4.0;
        sixths[std::min(5, int(hue))]++;
    }
    int hues = 0;
    for (double s : sixths) hues += coloured > 0 && s >= 0.01 * n;

    std::vector<uint32_t> ranked;
    ranked.reserve(counts.size());
    for (const auto& kv : counts) ranked.push_back(kv.second);
    std::sort(ranked.rbegin(), ranked.rend());
    double top4 = 0;
    for (size_t i = 0; i < ranked.size() && i < 4; i++) top4 += ranked[i];
    uint32_t most = 0, paint = 0;
    for (const auto& kv : counts) {
        if (kv.second == ranked[0]) most = kv.first;
        if (kv.first != 0 && kv.first != 0xFFFFFF) paint = std::max(paint, kv.second);
    }

    double heq = 0, veq = 0, rough = 0, solid = 0;
    for (int32_t y = 0; y < hgt; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = px[size_t(y) * w + x];
            if (x + 1 < w) {
                const uint32_t q = px[size_t(y) * w + x + 1];
                heq += p == q;
                rough += std::max({std::abs(red(p) - red(q)), std::abs(green(p) - green(q)), std::abs(blue(p) - blue(q))});
            }
            if (y + 1 < hgt) veq += p == px[size_t(y + 1) * w + x];
            if (p != 0 && p != 0xFFFFFF && x >= 8 && x + 8 < w && y >= 8 && y + 8 < hgt)
                solid += p == px[size_t(y) * w + x - 8] && p == px[size_t(y) * w + x + 8] &&
                         p == px[size_t(y - 8) * w + x] && p == px[size_t(y + 8) * w + x];
        }
    const double hpairs = double(w - 1) * hgt, vpairs = double(w) * (hgt - 1);

    // A shape turned about the middle fills every eighth of each ring it
    // crosses alike, while an off-centre shape crosses a ring in a few
    // eighths only.
    const size_t ring_count = size_t(std::min(w, hgt) / 16);
    std::vector<std::array<double, 8>> ring_eighths(ring_count);
    std::vector<double> ring_area(ring_count);
    for (int32_t y = 0; y < hgt; y++)
        for (int32_t x = 0; x < w; x++) {
            const double dx = x - (w - 1) / 2.0, dy = y - (hgt - 1) / 2.0;
            const size_t ring = size_t(std::sqrt(dx * dx + dy * dy) / 8);
            if (ring >= ring_count) continue;
            ring_area[ring]++;
            if (px[size_t(y) * w + x] == most) continue;
            ring_eighths[ring][size_t(std::min(7, int((std::atan2(dy, dx) + M_PI) / (M_PI / 4))))]++;
        }
    double rings = 0, ring_weight = 0;
    for (size_t ring = 0; ring < ring_count; ring++) {
        const auto& e = ring_eighths[ring];
        double sum = 0;
        for (double v : e) sum += v;
        if (sum < 0.05 * ring_area[ring]) continue;
        rings += sum * *std::min_element(e.begin(), e.end()) / *std::max_element(e.begin(), e.end());
        ring_weight += sum;
    }

    std::printf("n=%.0f white=%.4f black=%.4f light=%.4f dark=%.4f top=%.4f top4=%.4f paint=%.4f colours=%zu hues=%d "
                "solid=%.4f heq=%.4f veq=%.4f rough=%.2f luma=%.1f rings=%.3f\n",
                n, white / n, black / n, light / n, dark / n, ranked[0] / n, top4 / n, paint / n, counts.size(), hues,
                solid / n, hpairs > 0 ? heq / hpairs : 0.0, vpairs > 0 ? veq / vpairs : 0.0, hpairs > 0 ? rough / hpairs : 0.0,
                luma / n, ring_weight > 0 ? rings / ring_weight : 0.0);
    return 0;
}
