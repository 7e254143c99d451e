// IMGFX: effects over whole images and the coloured lines and additive blit.
//
// Blur and glare run on the 256 x 256 frame every frame, so their rows go
// through the vector kernels of the SIMD module; unusual radii and shifts,
// and every row where no vector unit runs, take the plain loops here, which
// the kernels equal bit for bit. Lines are walked only over the steps
// that can land in the image, so far-away ends and huge thicknesses cost no
// more than a visible line.
#include "imgfx/imgfx.h"

#include "base/base.h"
#include "img/img.h"
#include "simd/simd.h"

#include <cstddef>

extern const MODULE_ID imgfx_module = {"IMGFX", "20261215", "VORN4026", "any", "raster"};

static void imgfx_fail(void) { base_report(false, "IMGFX error"); }

static inline uint32_t red(uint32_t p) { return (p >> 16) & 0xFF; }
static inline uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }
static inline uint32_t blue(uint32_t p) { return p & 0xFF; }
static inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
static inline uint32_t at_most_255(uint32_t v) { return v > 255 ? 255 : v; }

static inline int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }
static inline int64_t min64(int64_t a, int64_t b) { return a < b ? a : b; }

// Two images that share no pixels (blur and glare read what they do not write).
static bool distinct(const IMG* a, const IMG* b) { return a != b && a->pixels != b->pixels; }

// Cuts the rectangle (x, y, w, h) to the image, as the rectangle fill does.
// Gives the half-open ranges [x0, x1) x [y0, y1); false when nothing is left.
static bool clip_rect(const IMG* image, int64_t x, int64_t y, int64_t w, int64_t h, int64_t* x0,
                      int64_t* y0, int64_t* x1, int64_t* y1)
{
    if (x + w <= 0 || y + h <= 0 || x >= image->width || y >= image->height) return false;
    *x0 = max64(x, 0);
    *y0 = max64(y, 0);
    *x1 = min64(x + w, image->width);
    *y1 = min64(y + h, image->height);
    return *x1 > *x0 && *y1 > *y0;
}

// Fills the clipped rectangle with top-left corner (x, y).
void imgfx_fill_rect(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color)
{
    img_fill_rect(image, x, y, w, h, color);
}

// Turns every pixel into its negative.
void imgfx_invert(IMG* image)
{
    if (!image || !image->pixels) { imgfx_fail(); return; }
    uint32_t* p = image->pixels;
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    for (size_t i = 0; i < count; i++) p[i] = ~p[i] & 0xFFFFFF;
}

// ---------------------------------------------------------------------------
// Blur: each output pixel is the average of its row window, columns outside
// the image counting as black; the window sums are exact integers, so the
// running sums here and the direct sums of the vector kernel agree.

// Running sums along one row, one radius per channel; the plain path.
static void blur_row(const uint32_t* s, uint32_t* d, int32_t width, int32_t out_width, int32_t rr,
                     int32_t rg, int32_t rb)
{
    const uint32_t dr = 2u * uint32_t(rr) + 1u, dg = 2u * uint32_t(rg) + 1u, db = 2u * uint32_t(rb) + 1u;
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int64_t x = 0; x <= rr && x < width; x++) sr += red(s[x]);
    for (int64_t x = 0; x <= rg && x < width; x++) sg += green(s[x]);
    for (int64_t x = 0; x <= rb && x < width; x++) sb += blue(s[x]);
    for (int64_t x = 0; x < out_width; x++) {
        d[x] = rgb(sr / dr, sg / dg, sb / db);
        if (x + rr + 1 < width) sr += red(s[x + rr + 1]);
        if (x - rr >= 0) sr -= red(s[x - rr]);
        if (x + rg + 1 < width) sg += green(s[x + rg + 1]);
        if (x - rg >= 0) sg -= green(s[x - rg]);
        if (x + rb + 1 < width) sb += blue(s[x + rb + 1]);
        if (x - rb >= 0) sb -= blue(s[x - rb]);
    }
}

// Blurs each row of the source into the destination, every channel with its own radius.
void imgfx_blur(IMG* source, IMG* destination, int32_t red_radius, int32_t green_radius,
                int32_t blue_radius)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { imgfx_fail(); return; }
    if (!distinct(source, destination)) { imgfx_fail(); return; }
    if (red_radius < 0 || green_radius < 0 || blue_radius < 0) { imgfx_fail(); return; }
    const int32_t width = source->width, out_width = int32_t(min64(width, destination->width));
    const int32_t rows = int32_t(min64(source->height, destination->height));
    const bool one_radius = red_radius == green_radius && red_radius == blue_radius;
    if (one_radius && simd_blur_rows(source->pixels, size_t(width), size_t(rows), destination->pixels,
                                     size_t(destination->width), size_t(out_width), red_radius))
        return;
    for (int32_t y = rows - 1; y >= 0; y--) {
        const uint32_t* s = source->pixels + static_cast<size_t>(y) * width;
        uint32_t* d = destination->pixels + static_cast<size_t>(y) * destination->width;
        blur_row(s, d, width, out_width, red_radius, green_radius, blue_radius);
    }
}

// ---------------------------------------------------------------------------
// Glare: every pixel gains its four horizontal neighbours, each channel of a
// neighbour shifted right; the channel sums stop at 255.

// Shift counts of the red, green and blue fields, each taken modulo 32.
struct GlareShift {
    uint32_t r, g, b;
};

// The neighbours a pixel gains from.
static constexpr int glare_neighbours[4] = {-2, -1, 1, 2};

// One pixel of the glare, any shift, neighbours outside the row counting as black.
static inline uint32_t glare_pixel(const uint32_t* s, int32_t width, int32_t x, GlareShift k)
{
    const uint32_t c = s[x];
    uint32_t r = red(c), g = green(c), b = blue(c);
    for (int n : glare_neighbours) {
        if (x + n < 0 || x + n >= width) continue;
        const uint32_t p = s[x + n];
        r += (p & 0xFF0000) >> k.r;
        g += (p & 0xFF00) >> k.g;
        b += (p & 0xFF) >> k.b;
    }
    return rgb(at_most_255(r), at_most_255(g), at_most_255(b));
}

// Brightens each pixel of the source by its horizontal neighbours into the destination.
void imgfx_glare(IMG* source, IMG* destination, int8_t shift)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { imgfx_fail(); return; }
    if (!distinct(source, destination)) { imgfx_fail(); return; }
    const int32_t width = source->width, out_width = int32_t(min64(width, destination->width));
    const int32_t rows = int32_t(min64(source->height, destination->height));
    if (simd_glare_rows(source->pixels, size_t(width), size_t(rows), destination->pixels,
                        size_t(destination->width), size_t(out_width), shift))
        return;
    const GlareShift k = {uint32_t(16 + shift) & 31, uint32_t(8 + shift) & 31, uint32_t(shift) & 31};
    for (int32_t y = rows - 1; y >= 0; y--) {
        const uint32_t* s = source->pixels + static_cast<size_t>(y) * width;
        uint32_t* d = destination->pixels + static_cast<size_t>(y) * destination->width;
        for (int32_t x = 0; x < out_width; x++) d[x] = glare_pixel(s, width, x, k);
    }
}

// ---------------------------------------------------------------------------
// Mosaic.

// Average colour of the clipped block [x0, x1) x [y0, y1).
static uint32_t average_of(const IMG* image, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    uint64_t sr = 0, sg = 0, sb = 0;
    for (int64_t y = y0; y < y1; y++) {
        const uint32_t* row = image->pixels + y * image->width;
        for (int64_t x = x0; x < x1; x++) {
            const uint32_t p = row[x];
            sr += red(p);
            sg += green(p);
            sb += blue(p);
        }
    }
    const uint64_t area = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    return rgb(uint32_t(sr / area), uint32_t(sg / area), uint32_t(sb / area));
}

// Average colour of the block at (x, y), w x h, clipped to the image.
uint32_t imgfx_block_average(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || !image || !image->pixels) { imgfx_fail(); return 0; }
    int64_t x0, y0, x1, y1;
    // A block wholly outside the image has no pixels to average: black.
    if (!clip_rect(image, x, y, w, h, &x0, &y0, &x1, &y1)) return 0;
    return average_of(image, x0, y0, x1, y1);
}

// Replaces every block of a centred grid of bw x bh blocks by its average colour.
void imgfx_mosaic_average(IMG* image, int32_t block_width, int32_t block_height)
{
    if (block_width <= 0 || block_height <= 0 || !image || !image->pixels) { imgfx_fail(); return; }
    const int64_t width = image->width, height = image->height;
    const int64_t bw = block_width, bh = block_height;
    // An even number of blocks each way, overhanging both edges alike.
    const int64_t nx = ((width / bw) + 2) & ~int64_t(1), ny = ((height / bh) + 2) & ~int64_t(1);
    const int64_t ox = (width - bw * nx) / 2, oy = (height - bh * ny) / 2;
    for (int64_t y = oy; y < height; y += bh) {
        for (int64_t x = ox; x < width; x += bw) {
            int64_t x0, y0, x1, y1;
            if (!clip_rect(image, x, y, bw, bh, &x0, &y0, &x1, &y1)) continue;
            const uint32_t color = average_of(image, x0, y0, x1, y1);
            for (int64_t row = y0; row < y1; row++) {
                uint32_t* p = image->pixels + row * width;
                for (int64_t col = x0; col < x1; col++) p[col] = color;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Additive blit.

// Adds a rectangle of the source onto the destination, each channel saturating at 255.
void imgfx_blit_add(IMG* source, IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { imgfx_fail(); return; }
    IMG_BLIT_AREA a;
    if (!img_clip_blit(source, destination, sx, sy, dx, dy, w, h, &a)) return;
    const int64_t sw = source->width, dw = destination->width;
    const int64_t x = a.sx, y = a.sy, u = a.dx, v = a.dy, cw = a.w, ch = a.h;
    for (int64_t row = 0; row < ch; row++) {
        const uint32_t* s = source->pixels + (y + row) * sw + x;
        uint32_t* d = destination->pixels + (v + row) * dw + u;
        for (int64_t i = 0; i < cw; i++) {
            const uint32_t a = d[i], b = s[i];
            const uint32_t r = (a & 0xFF0000) + (b & 0xFF0000);
            const uint32_t g = (a & 0xFF00) + (b & 0xFF00);
            const uint32_t bl = (a & 0xFF) + (b & 0xFF);
            d[i] = (r > 0xFF0000 ? 0xFF0000 : r) | (g > 0xFF00 ? 0xFF00 : g) | (bl > 0xFF ? 0xFF : bl);
        }
    }
}

// ---------------------------------------------------------------------------
// Dithered and thick lines.
//
// The walk is the plain line's: along the major axis one step per pixel, the
// minor coordinate following an error term that starts at L >> 1 (L the major
// length). Pixel k is c1 exactly when k (k + 1) / 2 passes a multiple of L.
// Both counters have closed forms, so a walk can run unchecked from the first
// step that lands inside the image to the last: after n steps the minor axis
// has moved q = (n a + L - e0) / L times (a the minor length, e0 = L >> 1),
// the error is L - (n a + L - e0) mod L and the dither counter is
// L - (n (n - 1) / 2) mod L.
// Those hold whenever e0 >= 1, that is L >= 2.

// The first step at which the minor coordinate has moved `moves` times
// (1 <= moves <= a): the least k with k a + L - e0 >= moves L. Lines have
// 32-bit ends (the copies of a thick line are moved, not stretched), so
// L < 2^32 and the product fits.
static int64_t step_of_move(uint64_t moves, uint64_t length, uint64_t e0, uint64_t across)
{
    const uint64_t need = moves * length - (length - e0);
    return int64_t(need / across + (need % across != 0));
}

// A walk of L >= 2 steps set up to run unchecked: the steps first .. last,
// the counters and the coordinates at the first.
struct DitherWalk {
    bool x_major;
    int64_t length, across;            // L and a
    int64_t first, last;
    int64_t err, dither;
    int64_t major, minor;
    int64_t major_step, minor_step;    // +1 or -1; the minor's 0 when a is 0
};

// Sets up the walk from (x0, y0) to (x1, y1) over the steps whose point lies
// within x_low .. x_high and y_low .. y_high (the image, or wider for the
// copies of a thick line); false when there are none.
static bool dither_walk_start(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x_low, int64_t x_high,
                              int64_t y_low, int64_t y_high, DitherWalk* w)
{
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    const uint64_t ax = uint64_t(ddx < 0 ? -ddx : ddx), ay = uint64_t(ddy < 0 ? -ddy : ddy);
    w->x_major = ax > ay;
    const uint64_t length = w->x_major ? ax : ay, across = w->x_major ? ay : ax;
    w->major_step = w->x_major ? (ddx > 0 ? 1 : -1) : (ddy > 0 ? 1 : -1);
    w->minor_step = w->x_major ? (ddy > 0) - (ddy < 0) : (ddx > 0) - (ddx < 0);
    int64_t major = w->x_major ? x0 : y0, minor = w->x_major ? y0 : x0;
    const uint64_t e0 = length >> 1;

    // Steps whose major coordinate lies within its bounds.
    const int64_t major_low = w->x_major ? x_low : y_low, major_high = w->x_major ? x_high : y_high;
    int64_t first = w->major_step > 0 ? major_low - major : major - major_high;
    int64_t last = w->major_step > 0 ? major_high - major : major - major_low;
    first = max64(first, 0);
    last = min64(last, int64_t(length));
    // The minor coordinate only ever moves one way, so the steps where it
    // lies within [low, high] are a range too: it must have moved at least
    // `below` and at most `above` times, of the a moves the whole walk makes.
    const int64_t low = w->x_major ? y_low : x_low, high = w->x_major ? y_high : x_high;
    if (w->minor_step == 0) {
        if (minor < low || minor > high) return false;
    } else {
        const int64_t below = w->minor_step > 0 ? low - minor : minor - high;
        const int64_t above = w->minor_step > 0 ? high - minor : minor - low;
        if (above < 0 || (below > 0 && uint64_t(below) > across)) return false;
        if (below > 0) first = max64(first, step_of_move(uint64_t(below), length, e0, across));
        if (uint64_t(above) < across) last = min64(last, step_of_move(uint64_t(above) + 1, length, e0, across) - 1);
    }
    if (first > last) return false;

    w->err = int64_t(e0);
    w->dither = int64_t(length);
    if (first > 0) {
        const uint64_t n = uint64_t(first);
        const uint64_t v = n * across + length - e0;
        w->err = int64_t(length - v % length);
        minor += w->minor_step * int64_t(v / length);
        major += w->major_step * first;
        const uint64_t triangle = (n % 2 == 0) ? (n / 2) * (n - 1) : n * ((n - 1) / 2);
        w->dither = int64_t(length - triangle % length);
    }
    w->length = int64_t(length);
    w->across = int64_t(across);
    w->first = first;
    w->last = last;
    w->major = major;
    w->minor = minor;
    return true;
}

// Puts a pixel when it lies inside the image.
static inline void put_inside(IMG* image, int64_t x, int64_t y, uint32_t color)
{
    if (x >= 0 && y >= 0 && x < image->width && y < image->height) image->pixels[y * image->width + x] = color;
}

// One dithered line between 64-bit ends (shifted copies may pass the 32-bit range).
static void dither_walk(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1,
                        uint32_t c1)
{
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    if (ddx >= -1 && ddx <= 1 && ddy >= -1 && ddy <= 1) {  // a point, or the start and the end
        put_inside(image, x0, y0, c0);
        if (ddx != 0 || ddy != 0) put_inside(image, x1, y1, c1);
        return;
    }
    DitherWalk w;
    const int64_t width = image->width, height = image->height;
    if (!dither_walk_start(x0, y0, x1, y1, 0, width - 1, 0, height - 1, &w)) return;
    const int64_t l = w.length, a = w.across;
    const int64_t major_move = w.x_major ? w.major_step : w.major_step * width;
    const int64_t minor_move = w.x_major ? w.minor_step * width : w.minor_step;
    int64_t at = w.x_major ? w.minor * width + w.major : w.major * width + w.minor;
    int64_t err = w.err, dither = w.dither;
    uint32_t* pixels = image->pixels;
    for (int64_t k = w.first; k <= w.last; k++) {
        dither -= k;
        const bool end_colour = dither <= 0;
        pixels[at] = end_colour ? c1 : c0;
        if (end_colour) dither += l;
        at += major_move;
        err -= a;
        if (err <= 0) {
            err += l;
            at += minor_move;
        }
    }
}

// The copies of a line moved by lo .. hi - 1 along its minor axis, walked
// once: no two copies share a pixel, so each step writes its colour across
// the band (a run along a row for a steep line, down a column for a flat one).
template <bool Row>
static void dither_band(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1, uint32_t c1,
                        int64_t lo, int64_t hi)
{
    const int64_t width = image->width, height = image->height;
    const int64_t minor_low = -(hi - 1);  // copies of the walk's point reach the image from here
    DitherWalk w;
    if (Row ? !dither_walk_start(x0, y0, x1, y1, minor_low, width - 1 - lo, 0, height - 1, &w)
            : !dither_walk_start(x0, y0, x1, y1, 0, width - 1, minor_low, height - 1 - lo, &w))
        return;
    const int64_t l = w.length, a = w.across;
    const int64_t major_move = Row ? w.major_step * width : w.major_step;
    const int64_t stride = Row ? 1 : width;  // between neighbouring copies
    const int64_t minor_size = Row ? width : height;
    int64_t line = Row ? w.major * width : w.major;  // the major coordinate's row or column
    int64_t minor = w.minor, err = w.err, dither = w.dither;
    uint32_t* pixels = image->pixels;
    for (int64_t k = w.first; k <= w.last; k++) {
        dither -= k;
        const bool end_colour = dither <= 0;
        const uint32_t color = end_colour ? c1 : c0;
        if (end_colour) dither += l;
        const int64_t from = max64(minor + lo, 0), to = min64(minor + hi, minor_size);
        uint32_t* p = pixels + line + from * stride;
        for (int64_t j = from; j < to; j++, p += stride) *p = color;
        line += major_move;
        err -= a;
        if (err <= 0) {
            err += l;
            minor += w.minor_step;
        }
    }
}

// The copies of a line moved by (i, step_y i) for lo <= i < hi, each doubled
// one column right, walked once. At each step the copies' pixels form a run
// along the other diagonal. Pixels meet only where a double falls on its own
// copy's next pixel (on a line nearer the horizontal), which the double must
// overwrite, or on the next copy's next pixel (nearer the vertical), which
// must overwrite the double: so each step writes its copies, then the
// doubles of the step before or of its own respectively.
static void dither_diagonal(IMG* image, int64_t x0, int64_t y0, uint32_t c0, int64_t x1, int64_t y1, uint32_t c1,
                            int64_t step_y, int64_t lo, int64_t hi)
{
    const int64_t width = image->width, height = image->height, top = hi - 1;
    DitherWalk w;
    if (!dither_walk_start(x0, y0, x1, y1, -top - 1, width - 1 - lo, step_y > 0 ? -top : lo,
                           step_y > 0 ? height - 1 - lo : height - 1 + top, &w))
        return;
    uint32_t* pixels = image->pixels;
    const int64_t run_step = 1 + step_y * width;  // from copy i's pixel to copy i + 1's
    // The copies' pixels of the walk's point (x, y) that land inside.
    auto run = [&](int64_t x, int64_t y, uint32_t color) {
        int64_t from = max64(lo, -x), to = min64(top, width - 1 - x);
        from = max64(from, step_y > 0 ? -y : y - (height - 1));
        to = min64(to, step_y > 0 ? height - 1 - y : y);
        if (from > to) return;
        uint32_t* p = pixels + (y + step_y * from) * width + x + from;
        for (int64_t i = from; i <= to; i++, p += run_step) *p = color;
    };
    const int64_t l = w.length, a = w.across;
    int64_t x = w.x_major ? w.major : w.minor, y = w.x_major ? w.minor : w.major;
    const int64_t major_dx = w.x_major ? w.major_step : 0, major_dy = w.x_major ? 0 : w.major_step;
    const int64_t minor_dx = w.x_major ? 0 : w.minor_step, minor_dy = w.x_major ? w.minor_step : 0;
    int64_t err = w.err, dither = w.dither;
    int64_t before_x = 0, before_y = 0;
    uint32_t before_color = 0;
    for (int64_t k = w.first; k <= w.last; k++) {
        dither -= k;
        const bool end_colour = dither <= 0;
        const uint32_t color = end_colour ? c1 : c0;
        if (end_colour) dither += l;
        run(x, y, color);
        if (!w.x_major) {
            run(x + 1, y, color);
        } else {
            if (k > w.first) run(before_x + 1, before_y, before_color);
            before_x = x;
            before_y = y;
            before_color = color;
        }
        x += major_dx;
        y += major_dy;
        err -= a;
        if (err <= 0) {
            err += l;
            x += minor_dx;
            y += minor_dy;
        }
    }
    if (w.x_major) run(before_x + 1, before_y, before_color);
}

// Draws the line from (x0, y0) to (x1, y1), each pixel c0 or c1, c0 at the start and c1 at the end.
void imgfx_dither_line(IMG* image, int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1,
                       uint32_t c1)
{
    if (!image || !image->pixels) { imgfx_fail(); return; }
    dither_walk(image, x0, y0, c0, x1, y1, c1);
}

template <typename T>
static inline T floor_div(T a, T b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
template <typename T>
static inline T ceil_div(T a, T b) { return -floor_div(-a, b); }

// Narrows [lo, hi) to the offsets i whose copy, the line moved by
// (ax i + extra, ay i) with extra 0 .. twin, can reach the image. The copy's
// bounding box must meet the image, and so must its band along the line's
// normal n = (ddy, -ddx): every pixel of a walk lies within one major step of
// the exact line, so n . p stays within L + 1 of n . (x0, y0).
template <typename wide>
static void visible_offsets_in(const IMG* image, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            int64_t ax, int64_t ay, int64_t twin, int64_t* lo, int64_t* hi)
{
    const wide width = image->width, height = image->height;
    const int64_t ymin = min64(y0, y1), ymax = max64(y0, y1);
    wide first = *lo, last = *hi - 1;  // closed range of offsets
    // Bounding box (x0 <= x1, ax is 0 or 1, ay is -1, 0 or 1).
    if (ax == 1) {
        first = first > wide(-x1) - twin ? first : wide(-x1) - twin;
        last = last < width - 1 - x0 ? last : width - 1 - x0;
    }
    if (ay == 1) {
        first = first > wide(-ymax) ? first : wide(-ymax);
        last = last < height - 1 - ymin ? last : height - 1 - ymin;
    } else if (ay == -1) {
        first = first > wide(ymin) - height + 1 ? first : wide(ymin) - height + 1;
        last = last < wide(ymax) ? last : wide(ymax);
    }
    // Band along the normal.
    const wide nx = y1 - y0, ny = -(x1 - x0);
    const wide shift = nx * ax + ny * ay;
    if (shift != 0) {
        const wide corners[4] = {0, nx * (width - 1), ny * (height - 1), nx * (width - 1) + ny * (height - 1)};
        wide bmin = corners[0], bmax = corners[0];
        for (wide c : corners) {
            bmin = c < bmin ? c : bmin;
            bmax = c > bmax ? c : bmax;
        }
        const wide base = nx * x0 + ny * y0;
        const wide major = nx < 0 ? -nx : nx, other = ny < 0 ? -ny : ny;
        const wide slack = (major > other ? major : other) + 1;
        const wide extra_lo = nx * twin < 0 ? nx * twin : 0, extra_hi = nx * twin > 0 ? nx * twin : 0;
        // shift * i must lie in [low, high].
        const wide low = bmin - base - slack - extra_hi, high = bmax - base + slack - extra_lo;
        wide a, b;
        if (shift > 0) {
            a = ceil_div<wide>(low, shift);
            b = floor_div<wide>(high, shift);
        } else {
            a = ceil_div<wide>(high, shift);
            b = floor_div<wide>(low, shift);
        }
        first = first > a ? first : a;
        last = last < b ? last : b;
    }
    if (first > last) {
        *hi = *lo;
        return;
    }
    *lo = int64_t(first);
    *hi = int64_t(last) + 1;
}

// The products above need 128 bits only for ends far outside the image; for
// coordinates and sizes below 2^28 every term stays below 2^61, and 64 bits
// are much cheaper (in WebAssembly, 128-bit arithmetic is a library call).
static void visible_offsets(const IMG* image, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                            int64_t ax, int64_t ay, int64_t twin, int64_t* lo, int64_t* hi)
{
    constexpr int64_t near = int64_t(1) << 28;
    const bool small = x0 > -near && x0 < near && y0 > -near && y0 < near && x1 > -near && x1 < near &&
                       y1 > -near && y1 < near && image->width < near && image->height < near;
    if (small) visible_offsets_in<int64_t>(image, x0, y0, x1, y1, ax, ay, twin, lo, hi);
    else visible_offsets_in<__int128>(image, x0, y0, x1, y1, ax, ay, twin, lo, hi);
}

// Draws a band of dithered copies of the line, about t pixels wide.
void imgfx_thick_line(IMG* image, int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1,
                      uint32_t c1, int32_t thickness)
{
    if (!image || !image->pixels || thickness <= 0) return;
    int64_t ax0 = x0, ay0 = y0, ax1 = x1, ay1 = y1;
    if (ax0 > ax1) {
        int64_t t = ax0; ax0 = ax1; ax1 = t;
        t = ay0; ay0 = ay1; ay1 = t;
        uint32_t c = c0; c0 = c1; c1 = c;
    }
    const int64_t ddx = ax1 - ax0, dy = ay1 - ay0, ay = dy < 0 ? -dy : dy;
    int64_t t = thickness, step_x, step_y, twin;
    if (2 * ddx <= ay) {  // steep: copies side by side
        step_x = 1; step_y = 0; twin = 0;
    } else if ((ddx >> 1) > ay) {  // flat: copies one above the other
        step_x = 0; step_y = 1; twin = 0;
    } else {  // diagonal: fewer copies, each doubled one column right to close the gaps
        t = (3 * t) / 4;
        step_x = 1; step_y = dy > 0 ? -1 : 1; twin = 1;
    }
    int64_t lo = (-t) / 2, hi = (t + 1) / 2;
    visible_offsets(image, ax0, ay0, ax1, ay1, step_x, step_y, twin, &lo, &hi);
    if (lo >= hi) return;
    // One walk draws all the copies; lines of one or two pixels go copy by copy.
    if (ddx >= 2 || ay >= 2) {
        if (twin) dither_diagonal(image, ax0, ay0, c0, ax1, ay1, c1, step_y, lo, hi);
        else if (step_x) dither_band<true>(image, ax0, ay0, c0, ax1, ay1, c1, lo, hi);
        else dither_band<false>(image, ax0, ay0, c0, ax1, ay1, c1, lo, hi);
        return;
    }
    for (int64_t i = lo; i < hi; i++) {
        const int64_t mx = step_x * i, my = step_y * i;
        dither_walk(image, ax0 + mx, ay0 + my, c0, ax1 + mx, ay1 + my, c1);
        if (twin) dither_walk(image, ax0 + mx + 1, ay0 + my, c0, ax1 + mx + 1, ay1 + my, c1);
    }
}
