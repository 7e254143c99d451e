// IMG: picture lifecycle, pixel access, whole-image colour arithmetic, the
// PNM reader for the built-in pictures, keyed blits, spans, lines and
// ellipses. Every drawing operation clips once and then writes the raw rows.
#include "img/img.h"

#include "base/base.h"
#include "simd/simd.h"
#include "simd/simd_fill.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

extern const MODULE_ID img_module = {"IMG", "20261215", "VORN4026", "any", "raster"};

static constexpr bool img_diagnostics = false;

static void img_fail(void) { base_report(img_diagnostics, "IMG error"); }

// Rectangle fills report as the image-effects module does.
static void img_fail_rect(void) { base_report(false, "IMGFX error"); }

// Stores one colour into a run of pixels: the vector kernel where there is
// one (WebAssembly, simd_fill.h), else, where wchar_t is a 32-bit unit (not
// on Windows, where it has 16 bits), the C library's wmemset, the fastest
// 32-bit fill at hand for long runs.
static void img_fill_span(uint32_t* p, size_t count, uint32_t color)
{
    if (simd_fill_span(p, count, color)) return;
#if defined(__wasm__) || WCHAR_MAX <= 0xFFFF
    for (size_t i = 0; i < count; i++) p[i] = color;
#else
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(color), count);
#endif
}

// Makes a black 16 x 16 image at position 0, 0.
IMG* img_new(void)
{
    IMG* image = static_cast<IMG*>(std::calloc(1, sizeof(IMG)));
    if (!image) { img_fail(); return nullptr; }
    image->pixels = static_cast<uint32_t*>(std::calloc(16 * 16, sizeof(uint32_t)));
    if (!image->pixels) { std::free(image); img_fail(); return nullptr; }
    image->width = 16;
    image->height = 16;
    return image;
}

// Frees the pixels and the record, and nulls the caller's handle.
void img_delete(IMG** image)
{
    if (!image || !*image) { img_fail(); return; }
    std::free((*image)->pixels);
    std::free(*image);
    *image = nullptr;
}

// Replaces the pixels by a black picture of the new size; x and y stay.
void img_resize(IMG* image, int32_t width, int32_t height)
{
    if (!image) { img_fail(); return; }
    // A negative size makes an empty image without pixels.
    if (width < 0 || height < 0) { width = 0; height = 0; }
    std::free(image->pixels);
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    image->pixels = count ? static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))) : nullptr;
    image->width = width;
    image->height = height;
}

// Copies all pixels between two images of the same size.
void img_copy(IMG* source, IMG* destination)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { img_fail(); return; }
    if (source->width != destination->width || source->height != destination->height) {
        img_fail();
        return;
    }
    std::memcpy(destination->pixels, source->pixels,
                static_cast<size_t>(source->width) * source->height * sizeof(uint32_t));
}

// Sets every pixel to the colour.
void img_fill(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    img_fill_span(image->pixels, static_cast<size_t>(image->width) * image->height, color);
}

// Fills the clipped rectangle with top-left corner (x, y).
void img_fill_rect(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color)
{
    if (!image || !image->pixels) { img_fail_rect(); return; }
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + w, y1 = int64_t(y) + h;
    if (x1 <= 0 || y1 <= 0 || x0 >= image->width || y0 >= image->height) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > image->width) x1 = image->width;
    if (y1 > image->height) y1 = image->height;
    if (x1 <= x0 || y1 <= y0) return;
    if (x0 == 0 && x1 == image->width) {
        img_fill_span(image->pixels + y0 * image->width, size_t(y1 - y0) * image->width, color);
        return;
    }
    for (int64_t row = y0; row < y1; row++) img_fill_span(image->pixels + row * image->width + x0, size_t(x1 - x0), color);
}

// Stores one pixel; points outside the image are ignored.
void img_put_pixel(IMG* image, int32_t x, int32_t y, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->pixels[static_cast<size_t>(y) * image->width + x] = color;
}

// Reads one pixel; points outside answer 0.
uint32_t img_get_pixel(IMG* image, int32_t x, int32_t y)
{
    if (!image) { img_fail(); return 0; }
    if (!image->pixels || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    return image->pixels[static_cast<size_t>(y) * image->width + x];
}

// Per-channel saturating arithmetic on three packed bytes, with whole-word
// operations only, for the pixels the vector kernels leave. H holds each
// channel's top bit; no carry or borrow crosses a channel.
static constexpr uint32_t channel_high = 0x808080, channel_low = 0x7F7F7F;

static inline uint32_t rgb_add_saturate(uint32_t a, uint32_t b)
{
    uint32_t sum = ((a & channel_low) + (b & channel_low)) ^ ((a ^ b) & channel_high);
    uint32_t overflow = ((a & b) | ((a | b) & ~sum)) & channel_high;
    return (sum | ((overflow >> 7) * 0xFF)) & 0xFFFFFF;
}

static inline uint32_t rgb_sub_saturate(uint32_t a, uint32_t b)
{
    uint32_t diff = ((a | channel_high) - (b & channel_low)) ^ ((a ^ ~b) & channel_high);
    uint32_t borrow = ((~a & b) | (~(a ^ b) & diff)) & channel_high;
    return diff & ~((borrow >> 7) * 0xFF) & 0xFFFFFF;
}

// Adds the colour to every pixel, each channel saturating at 255.
void img_add_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const uint32_t c = color & 0xFFFFFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = simd_add_saturate(p, count, c); i < count; i++) p[i] = rgb_add_saturate(p[i] & 0xFFFFFF, c);
}

// Subtracts the colour from every pixel, each channel stopping at 0.
void img_sub_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const uint32_t c = color & 0xFFFFFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = simd_sub_saturate(p, count, c); i < count; i++) p[i] = rgb_sub_saturate(p[i] & 0xFFFFFF, c);
}

// ---------------------------------------------------------------------------
// PNM pictures: P1 to P6 from memory, samples taken as they stand (maxval is
// read and not used), set bits and the digit 1 white.

// The largest side the bounded reader accepts.
static constexpr int64_t pnm_max_side = 16384;

// A read position in a PNM stream; a stream of unknown length has SIZE_MAX.
struct PnmReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

static bool pnm_more(const PnmReader* r) { return r->pos < r->size; }

static bool pnm_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads the digits at the read position (none gives 0); the value stops
// growing far above any size or sample, so long digit runs cannot overflow.
static int64_t pnm_number(PnmReader* r)
{
    int64_t value = 0;
    while (pnm_more(r) && pnm_digit(r->data[r->pos])) {
        if (value < (int64_t(1) << 40)) value = value * 10 + (r->data[r->pos] - '0');
        r->pos++;
    }
    return value;
}

// Moves to the next digit of ASCII pixel data; false when the data end first.
static bool pnm_skip_to_digit(PnmReader* r)
{
    while (pnm_more(r) && !pnm_digit(r->data[r->pos])) r->pos++;
    return pnm_more(r);
}

// ASCII samples above 255 stay at full intensity so the top byte keeps 0.
static uint32_t pnm_sample(int64_t value) { return value > 255 ? 255u : uint32_t(value); }

// Scans magic, comments, width, height and maxval, then the one byte that
// ends the header; false when the header is refused or the data end first.
static bool pnm_header(PnmReader* r, int32_t* variant, int64_t* width, int64_t* height)
{
    bool has_magic = false, has_width = false, has_height = false, has_maxval = false;
    *variant = 0;
    *width = 0;
    *height = 0;
    while (!(has_magic && has_width && has_height && has_maxval)) {
        while (pnm_more(r) && (r->data[r->pos] <= 0x20 || r->data[r->pos] >= 0x7F)) r->pos++;
        if (!pnm_more(r)) return false;
        const unsigned char c = r->data[r->pos];
        if (c == 'P' && !has_magic) {
            if (r->pos + 1 >= r->size) return false;
            const unsigned char digit = r->data[r->pos + 1];
            r->pos += 2;
            if (digit < '1' || digit > '6') return false;
            *variant = digit - '0';
            has_magic = true;
            if (*variant == 1 || *variant == 4) has_maxval = true;
        } else if (c == '#') {
            while (pnm_more(r) && r->data[r->pos] != '\n') r->pos++;
            if (!pnm_more(r)) return false;
            r->pos++;
        } else {
            const size_t start = r->pos;
            const int64_t number = pnm_number(r);
            if (!has_width) {
                // Packed rows hold whole bytes, so a P4 width counts the spare
                // bits of the last byte as pixels. P1 keeps its width: its rows
                // are digits and the usual P1 files would otherwise shear.
                *width = *variant == 4 ? (number + 7) / 8 * 8 : number;
                has_width = true;
            } else if (!has_height) {
                *height = number;
                has_height = true;
            } else if (!has_maxval) {
                has_maxval = true;
            } else if (r->pos == start) {
                r->pos++;  // a stray byte while the magic is still missing
            }
        }
    }
    if (!pnm_more(r)) return false;
    r->pos++;
    return true;
}

// Decodes width x height pixels in row order; false when the data end first.
static bool pnm_pixels(PnmReader* r, int32_t variant, IMG* image)
{
    uint32_t* p = image->pixels;
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    const size_t left = r->size - r->pos;
    switch (variant) {
    case 1:
        for (size_t i = 0; i < count; i++) {
            if (!pnm_skip_to_digit(r)) return false;
            p[i] = r->data[r->pos++] == '0' ? 0u : 0xFFFFFFu;
        }
        return true;
    case 2:
        for (size_t i = 0; i < count; i++) {
            if (!pnm_skip_to_digit(r)) return false;
            p[i] = pnm_sample(pnm_number(r)) * 0x010101u;
        }
        return true;
    case 3:
        for (size_t i = 0; i < count; i++) {
            uint32_t rgb = 0;
            for (int channel = 0; channel < 3; channel++) {
                if (!pnm_skip_to_digit(r)) return false;
                rgb = rgb << 8 | pnm_sample(pnm_number(r));
            }
            p[i] = rgb;
        }
        return true;
    case 4: {
        if (left < count / 8) return false;
        const unsigned char* s = r->data + r->pos;
        for (size_t i = 0; i < count; i += 8) {
            const unsigned bits = *s++;
            for (int b = 0; b < 8; b++) p[i + b] = (bits << b & 0x80) ? 0xFFFFFFu : 0u;
        }
        r->pos += count / 8;
        return true;
    }
    case 5: {
        if (left < count) return false;
        const unsigned char* s = r->data + r->pos;
        for (size_t i = 0; i < count; i++) p[i] = s[i] * 0x010101u;
        r->pos += count;
        return true;
    }
    default: {
        if (left / 3 < count) return false;
        const unsigned char* s = r->data + r->pos;
        for (size_t i = 0; i < count; i++, s += 3) p[i] = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
        r->pos += count * 3;
        return true;
    }
    }
}

// The fewest data bytes that can hold the picture's samples.
static size_t pnm_least_bytes(int32_t variant, size_t count)
{
    if (variant == 4) return count / 8;
    if (variant == 3 || variant == 6) return count * 3;
    return count;
}

// Reads one picture with sides up to max_side.
static IMG* pnm_read(PnmReader* r, int64_t max_side)
{
    int32_t variant = 0;
    int64_t width = 0, height = 0;
    bool header = pnm_header(r, &variant, &width, &height);
    // A width read before a P4 magic missed its rounding; packed rows hold
    // whole bytes, so round it here as well.
    if (variant == 4) width = (width + 7) / 8 * 8;
    if (!header || width <= 0 || height <= 0 || width > max_side || height > max_side) {
        img_fail();
        return nullptr;
    }
    // A header promising more samples than bytes follow is refused before
    // anything is allocated for it.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (r->size - r->pos < pnm_least_bytes(variant, count)) { img_fail(); return nullptr; }
    IMG* image = img_new();
    if (!image) return nullptr;
    img_resize(image, int32_t(width), int32_t(height));
    if (!image->pixels || !pnm_pixels(r, variant, image)) {
        img_delete(&image);
        img_fail();
        return nullptr;
    }
    return image;
}

// Decodes a PNM picture from a buffer that holds all of it.
IMG* img_from_pnm(const unsigned char* buffer)
{
    if (!buffer) { img_fail(); return nullptr; }
    PnmReader reader = {buffer, SIZE_MAX, 0};
    return pnm_read(&reader, INT32_MAX);
}

// Decodes a PNM picture from size bytes, never reading past them.
IMG* img_from_pnm_bytes(const unsigned char* data, size_t size)
{
    if (!data) { img_fail(); return nullptr; }
    PnmReader reader = {data, size, 0};
    return pnm_read(&reader, pnm_max_side);
}

// ---------------------------------------------------------------------------
// Keyed blits.

// Clips a blit's rectangle: the source side first, then the destination
// side, in 64 bits so that no sum of coordinates and sizes overflows.
bool img_clip_blit(const IMG* source, const IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, IMG_BLIT_AREA* area)
{
    const int64_t sw = source->width, sh = source->height;
    const int64_t dw = destination->width, dh = destination->height;
    int64_t x = sx, y = sy, tx = dx, ty = dy, cw = w, ch = h;
    if (tx >= dw || tx + cw < 0 || ty >= dh || ty + ch < 0) return false;
    if (x >= sw || x + cw < 0 || y >= sh || y + ch < 0) return false;
    if (x < 0) { cw += x; tx -= x; x = 0; }
    if (y < 0) { ch += y; ty -= y; y = 0; }
    if (x + cw > sw) cw = sw - x;
    if (y + ch > sh) ch = sh - y;
    if (tx < 0) { cw += tx; x -= tx; tx = 0; }
    if (ty < 0) { ch += ty; y -= ty; ty = 0; }
    if (tx + cw > dw) cw = dw - tx;
    if (ty + ch > dh) ch = dh - ty;
    if (cw <= 0 || ch <= 0) return false;
    *area = {x, y, tx, ty, cw, ch};
    return true;
}

// Copies the w x h rectangle at (sx, sy) of the source to (dx, dy) of the
// destination, skipping black source pixels.
void img_blit_keyed(IMG* source, IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { img_fail(); return; }
    IMG_BLIT_AREA a;
    if (!img_clip_blit(source, destination, sx, sy, dx, dy, w, h, &a)) return;
    const int64_t sw = source->width, dw = destination->width;
    const int64_t x = a.sx, y = a.sy, tx = a.dx, ty = a.dy, cw = a.w, ch = a.h;
    const uint32_t* s = source->pixels + y * sw + x;
    uint32_t* d = destination->pixels + ty * dw + tx;
    // Distinct images go through the vector kernel; a blit within one image
    // keeps the plain order, in which a pixel written may be read again.
    const bool vectors = source->pixels != destination->pixels;
    for (int64_t row = 0; row < ch; row++, s += sw, d += dw) {
        for (int64_t col = vectors ? int64_t(simd_keyed_row(s, d, size_t(cw))) : 0; col < cw; col++) {
            const uint32_t v = s[col];
            if (v) d[col] = v;
        }
    }
}

// Keyed blit of the whole source at its own position.
void img_draw(IMG* source, IMG* destination)
{
    if (!source || !destination) { img_fail(); return; }
    img_blit_keyed(source, destination, 0, 0, source->x, source->y, source->width, source->height);
}

// ---------------------------------------------------------------------------
// Spans and lines.

// Runs shorter than this are stored pixel by pixel (a call to the C library
// costs more), unless the vector kernel takes them all.
static constexpr int64_t span_fill_least = simd_fill_takes_all ? 0 : 32;

// Fills columns c0 to c1 of row y, clipped; the ends may lie anywhere.
static void span(IMG* image, int64_t y, int64_t c0, int64_t c1, uint32_t color)
{
    if (y < 0 || y >= image->height) return;
    if (c0 < 0) c0 = 0;
    if (c1 >= image->width) c1 = int64_t(image->width) - 1;
    uint32_t* p = image->pixels + y * image->width;
    if (c1 - c0 >= span_fill_least) { img_fill_span(p + c0, size_t(c1 - c0 + 1), color); return; }
    for (int64_t x = c0; x <= c1; x++) p[x] = color;
}

// Fills rows r0 to r1 of column x, clipped.
static void column(IMG* image, int64_t x, int64_t r0, int64_t r1, uint32_t color)
{
    if (x < 0 || x >= image->width) return;
    if (r0 < 0) r0 = 0;
    if (r1 >= image->height) r1 = int64_t(image->height) - 1;
    const int64_t stride = image->width;
    uint32_t* p = image->pixels + r0 * stride + x;
    for (int64_t y = r0; y <= r1; y++, p += stride) *p = color;
}

// Stores one pixel when it lies inside.
static void dot(IMG* image, int64_t x, int64_t y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->pixels[y * image->width + x] = color;
}

// Draws row y from column min(x0, x1) to max(x0, x1).
void img_hline(IMG* image, int32_t y, int32_t x0, int32_t x1, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    if (x0 > x1) { const int32_t t = x0; x0 = x1; x1 = t; }
    span(image, y, x0, x1, color);
}

// Products of two coordinate spans can need more than 64 bits.
typedef __int128 img_wide;

// Steps i of a line walk whose coordinate c + step * i lies in [0, extent).
static void clip_steps(int64_t c, int64_t step, int64_t extent, int64_t* lo, int64_t* hi)
{
    if (step > 0) { *lo = -c; *hi = extent - 1 - c; }
    else { *lo = c - extent + 1; *hi = c; }
}

// Narrows the steps lo..hi of a line walk of major length len >= 2 to those
// whose major coordinate p0 + sp i and minor coordinate q0 + sq k(i) both
// land inside; false when none do.
static bool line_steps(int64_t p0, int64_t sp, int64_t p_extent, int64_t q0, int64_t sq, int64_t q_extent,
                       int64_t len, int64_t minor, int64_t* lo, int64_t* hi)
{
    const int64_t e0 = len >> 1;
    int64_t a = 0, b = 0;
    clip_steps(p0, sp, p_extent, &a, &b);
    if (a > *lo) *lo = a;
    if (b < *hi) *hi = b;
    if (minor == 0) return q0 >= 0 && q0 < q_extent && *lo <= *hi;
    int64_t kmin = 0, kmax = 0;
    clip_steps(q0, sq, q_extent, &kmin, &kmax);
    if (kmax < 0) return false;
    if (kmin > 0) {
        const img_wide first = (img_wide(kmin - 1) * len + e0 + minor - 1) / minor;
        if (first > *lo) *lo = first > *hi ? *hi + 1 : int64_t(first);
    }
    const img_wide last = (img_wide(kmax) * len + e0 - 1) / minor;
    if (last < *hi) *hi = last < *lo ? *lo - 1 : int64_t(last);
    return *lo <= *hi;
}

// Draws the straight line from (x0, y0) to (x1, y1), both ends included.
//
// The walk steps the major coordinate every pixel and the minor one whenever
// its error runs out. After i steps the minor coordinate has moved
// k(i) = floor((i m - e0) / L) + 1 times (0 while i m < e0), for major length
// L >= 2, minor length m and start error e0 = L / 2, so the steps that land
// inside the image are found in closed form and only those are walked.
void img_line(IMG* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const int64_t ddx = int64_t(x1) - x0, ddy = int64_t(y1) - y0;
    const int64_t ax = ddx < 0 ? -ddx : ddx, ay = ddy < 0 ? -ddy : ddy;
    if (ax <= 1 && ay <= 1) {  // both ends, or one pixel
        dot(image, x0, y0, color);
        dot(image, x1, y1, color);
        return;
    }
    const bool x_major = ax > ay;
    const int64_t len = x_major ? ax : ay, minor = x_major ? ay : ax;
    const int64_t p0 = x_major ? x0 : y0, q0 = x_major ? y0 : x0;
    const int64_t sp = (x_major ? ddx : ddy) < 0 ? -1 : 1;
    const int64_t sq = (x_major ? ddy : ddx) < 0 ? -1 : 1;
    const int64_t p_extent = x_major ? image->width : image->height;
    const int64_t q_extent = x_major ? image->height : image->width;
    const int64_t e0 = len >> 1;

    int64_t lo = 0, hi = len;
    const bool inside = uint64_t(x0) < uint64_t(image->width) && uint64_t(x1) < uint64_t(image->width) &&
                        uint64_t(y0) < uint64_t(image->height) && uint64_t(y1) < uint64_t(image->height);
    if (!inside && !line_steps(p0, sp, p_extent, q0, sq, q_extent, len, minor, &lo, &hi)) return;

    int64_t k = 0, err = e0;
    if (lo > 0) {
        const img_wide t = img_wide(lo) * minor - e0;
        k = t < 0 ? 0 : int64_t(t / len) + 1;
        err = int64_t(e0 - img_wide(lo) * minor + img_wide(k) * len);
    }
    const int64_t x = x_major ? p0 + sp * lo : q0 + sq * k;
    const int64_t y = x_major ? q0 + sq * k : p0 + sp * lo;
    const int64_t stride = image->width;
    const int64_t major_step = x_major ? sp : sp * stride;
    const int64_t minor_step = x_major ? sq * stride : sq;
    uint32_t* pixels = image->pixels;
    int64_t at = y * stride + x;
    for (int64_t n = hi - lo;; n--) {
        pixels[at] = color;
        if (n == 0) break;
        at += major_step;
        err -= minor;
        if (err <= 0) { err += len; at += minor_step; }
    }
}

// ---------------------------------------------------------------------------
// Ellipses.
//
// The walk over one quadrant starts at (0, ry) and takes, of the step down
// (V), the diagonal step (D) and the step right (H), the one whose point has
// the smallest |x^2 B + y^2 A - AB| (A = rx^2, B = ry^2), ties going to V and
// then to D. For y >= 1 comparing those errors comes down to two tests,
//   V at (x, y) when 2A (y-1)^2 + B (2x^2 + 2x + 1) >= 2AB,
//   H at (x, y) when 2B (x+1)^2 + A (2y^2 - 2y + 1) <  2AB,
// so a run of V steps ends on a row and a run of H steps on a column that a
// square root gives, and the walk goes run by run. On row 0 it always runs
// right to rx. Each column's row closest to the curve lies on the walk, which
// lets a walk start just before the part that can be seen. Radii up to 32767
// keep every term in 64 bits; larger ones use 128.

// Smallest k >= 0 with m k^2 >= n, for m > 0 (any m when n <= 0).
template <typename T, typename F>
static int64_t least_root(T n, T m)
{
    if (n <= 0) return 0;
    T k = T(std::ceil(std::sqrt(F(n) / F(m))));
    while (k > 0 && m * (k - 1) * (k - 1) >= n) k--;
    while (m * k * k < n) k++;
    return int64_t(k);
}

// Largest k >= 0 with m k^2 <= n, for m > 0 and n >= 0.
template <typename T, typename F>
static int64_t greatest_root(T n, T m)
{
    T k = T(std::floor(std::sqrt(F(n) / F(m))));
    while (k > 0 && m * k * k > n) k--;
    while (m * (k + 1) * (k + 1) <= n) k++;
    return int64_t(k);
}

// Offsets 0..radius whose mirror c + o or c - o lies in [0, extent).
static bool visible_offsets(int64_t c, int64_t extent, int64_t radius, int64_t* lo, int64_t* hi)
{
    if (c < 0) { *lo = -c; *hi = extent - 1 - c; }
    else if (c >= extent) { *lo = c - extent + 1; *hi = c; }
    else { *lo = 0; *hi = c > extent - 1 - c ? c : extent - 1 - c; }
    if (*hi > radius) *hi = radius;
    return *lo <= *hi;
}

// One ellipse walk; the outline draws each run mirrored into the four
// quadrants, the filled form draws each row once, when the walk leaves it.
template <typename T, typename F, bool filled>
static void ellipse_walk(IMG* image, int64_t cx, int64_t cy, int64_t rx, int64_t ry, uint32_t color)
{
    int64_t xa = 0, xb = 0, ya = 0, yb = 0;
    if (!visible_offsets(cx, image->width, rx, &xa, &xb)) return;
    if (!visible_offsets(cy, image->height, ry, &ya, &yb)) return;
    const T a = T(rx) * rx, b = T(ry) * ry, ab2 = 2 * a * b;

    // The row of column x closest to the curve, the upper one on a tie.
    auto closest_row = [&](int64_t x) -> int64_t {
        const T k = b * (a - T(x) * x);
        const T y = greatest_root<T, F>(k, a);
        return a * (y + 1) * (y + 1) - k <= k - a * y * y ? int64_t(y) + 1 : int64_t(y);
    };
    auto row = [&](int64_t y, int64_t xr) {
        span(image, cy + y, cx - xr, cx + xr, color);
        if (y) span(image, cy - y, cx - xr, cx + xr, color);
    };
    auto down = [&](int64_t x, int64_t y0, int64_t y1) {  // column x, rows y0 <= y1
        column(image, cx + x, cy + y0, cy + y1, color);
        column(image, cx + x, cy - y1, cy - y0, color);
        if (x) {
            column(image, cx - x, cy + y0, cy + y1, color);
            column(image, cx - x, cy - y1, cy - y0, color);
        }
    };
    auto across = [&](int64_t y, int64_t x0, int64_t x1) {  // row y, columns x0 <= x1
        span(image, cy + y, cx + x0, cx + x1, color);
        span(image, cy + y, cx - x1, cx - x0, color);
        if (y) {
            span(image, cy - y, cx + x0, cx + x1, color);
            span(image, cy - y, cx - x1, cx - x0, color);
        }
    };

    // Start on the walk just before the first point that can show: before
    // the first column (from the left edge of what can be seen) whose closest
    // row is no higher than the highest row that can be seen.
    int64_t x = 0, y = ry;
    const int64_t from = filled ? 0 : xa;
    if (a > 0 && from + (ry - yb) > 64) {
        int64_t lo = from, hi = rx;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (closest_row(mid) <= yb) hi = mid;
            else lo = mid + 1;
        }
        if (lo > 0) { x = lo - 1; y = closest_row(x); }
    }

    for (;;) {
        if (y < ya || (!filled && x > xb)) return;
        if (y == 0) {
            if (filled) row(0, rx);
            else across(0, x, rx);
            return;
        }
        const T tx = x, ty = y;
        const T column_term = b * (2 * tx * tx + 2 * tx + 1);
        if (2 * a * (ty - 1) * (ty - 1) + column_term >= ab2) {
            const int64_t end = least_root<T, F>(ab2 - column_term, 2 * a);
            if (filled) {
                const int64_t top = y < yb ? y : yb;
                for (int64_t r = end + 1 > ya ? end + 1 : ya; r <= top; r++) row(r, x);
            } else {
                down(x, end + 1, y);
            }
            y = end;
            continue;
        }
        const T row_term = a * (2 * ty * ty - 2 * ty + 1);
        if (2 * b * (tx + 1) * (tx + 1) + row_term < ab2) {
            const int64_t end = least_root<T, F>(ab2 - row_term, 2 * b) - 1;
            if (!filled) across(y, x, end - 1);
            x = end;
            continue;
        }
        if (filled) {
            if (y <= yb) row(y, x);
        } else {
            across(y, x, x);
        }
        x++;
        y--;
    }
}

// The same walk point by point, for radii up to 1024 whose walks are short:
// the two tests are kept as running sums, and an ellipse wholly inside the
// image is drawn without any clipping.
template <bool filled>
static void ellipse_points(IMG* image, int64_t cx, int64_t cy, int64_t rx, int64_t ry, uint32_t color)
{
    const int64_t a = rx * rx, b = ry * ry, ab2 = 2 * a * b;
    const int64_t w = image->width, h = image->height;
    int64_t x = 0, y = ry;
    int64_t v = 2 * a * (y - 1) * (y - 1) + b - ab2;     // V when v >= 0
    int64_t hz = 2 * b + a * (2 * y * y - 2 * y + 1) - ab2;  // H when hz < 0
    const bool inside = cx - rx >= 0 && cx + rx < w && cy - ry >= 0 && cy + ry < h;
    uint32_t* top = inside ? image->pixels + (cy - y) * w + cx : nullptr;
    uint32_t* bottom = inside ? image->pixels + (cy + y) * w + cx : nullptr;
    while (y > 0) {
        if (!filled) {
            if (inside) {
                top[x] = color;
                top[-x] = color;
                bottom[x] = color;
                bottom[-x] = color;
            } else {
                const bool right = uint64_t(cx + x) < uint64_t(w), left = uint64_t(cx - x) < uint64_t(w);
                if (uint64_t(cy + y) < uint64_t(h)) {
                    uint32_t* row = image->pixels + (cy + y) * w;
                    if (right) row[cx + x] = color;
                    if (left) row[cx - x] = color;
                }
                if (uint64_t(cy - y) < uint64_t(h)) {
                    uint32_t* row = image->pixels + (cy - y) * w;
                    if (right) row[cx + x] = color;
                    if (left) row[cx - x] = color;
                }
            }
        }
        // Down when v >= 0, right when v < 0 and hz < 0, else diagonally:
        // the row changes unless the step is right, the column unless it is
        // down. Both terms are taken from the point left, and chosen
        // without branches, which the walk's turns would keep mispredicting.
        const bool row_step = v >= 0 || hz >= 0, column_step = v < 0;
        if (filled && row_step) {
            span(image, cy + y, cx - x, cx + x, color);
            span(image, cy - y, cx - x, cx + x, color);
        }
        const int64_t row_mask = -int64_t(row_step), column_mask = -int64_t(column_step);
        v += (b * (4 * x + 4) & column_mask) + (2 * a * (3 - 2 * y) & row_mask);
        hz += (2 * b * (2 * x + 3) & column_mask) + (a * (4 - 4 * y) & row_mask);
        x += column_step;
        y -= row_step;
        if (inside) {
            top += w & row_mask;
            bottom -= w & row_mask;
        }
    }
    // Row 0 runs right to rx.
    if (filled) span(image, cy, cx - rx, cx + rx, color);
    else {
        span(image, cy, cx + x, cx + rx, color);
        span(image, cy, cx - rx, cx - x, color);
    }
}

// Short walks go point by point, long ones run by run, with 64-bit terms
// when the radii allow it.
template <bool filled>
static void ellipse(IMG* image, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color)
{
    const int64_t ax = rx < 0 ? -int64_t(rx) : rx, ay = ry < 0 ? -int64_t(ry) : ry;
    int64_t lo = 0, hi = 0;
    if (!visible_offsets(cx, image->width, ax, &lo, &hi) || !visible_offsets(cy, image->height, ay, &lo, &hi)) return;
    if (ax <= 1024 && ay <= 1024) ellipse_points<filled>(image, cx, cy, ax, ay, color);
    else if (ax <= 32767 && ay <= 32767) ellipse_walk<int64_t, double, filled>(image, cx, cy, ax, ay, color);
    else ellipse_walk<img_wide, long double, filled>(image, cx, cy, ax, ay, color);
}

// Outlines the axis-aligned ellipse with centre (cx, cy) and radii rx, ry.
void img_ellipse(IMG* image, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    ellipse<false>(image, cx, cy, rx, ry, color);
}

// Fills the same ellipse, one span per row.
void img_fill_ellipse(IMG* image, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    ellipse<true>(image, cx, cy, rx, ry, color);
}
