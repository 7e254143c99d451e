// FLASH: the transition detector, the analyser and the limiter over it.
//
// All arithmetic is in integers, so every platform finds the same
// transitions and the limiter shows the same pictures everywhere.
// Luminance is in units of 2^-20 of full white; chromaticity in units of
// 2^-16.
//
// Choices of ours where the definitions leave room:
// - R, G and B of the saturated-red test are linear light, as in relative
//   luminance.
// - Black has no chromaticity of its own: it takes white's (D65), so a red
//   going to black and back is a red flash.
// - A red transition runs from an anchor: the state at the pixel's last red
//   transition. While the anchor is a saturated red it stays put (a red
//   fading out slowly is measured from the red it left); while it is not,
//   it follows the colour whenever that lies farther from the red primary,
//   so a red flicker through in-between colours still counts.
// - The first frame of a pixel sets its state and is no transition; until
//   its first transition a pixel is measured from that first value.
// - The limiter's second is both 50 frames and one second on the pacing
//   clock, whichever holds more: a recording counts frames, a window time,
//   and frames may come faster than 50 a second (SPACE ends a frame unpaced).
#include "flash/flash.h"

#include "base/base.h"
#include "img/img.h"
#include "simd/simd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern const MODULE_ID flash_module = {"FLASH", "20270103", "VORN4026", "any", "analysis"};

static void flash_fail(void) { base_report(false, "FLASH error"); }

// One pixel's detector: its luminance extreme since the last transition and
// the direction of that transition, and the anchor of its red transitions.
struct FLASH_PIXEL {
    int32_t extreme;
    int32_t far;       // the red anchor's distance from the red primary, squared
    uint16_t u, v;     // the red anchor's chromaticity
    int8_t direction;  // +1 after a rise, -1 after a fall, 0 before the first
    uint8_t red;       // the red anchor is a saturated red
    uint8_t unused[2];
};

namespace {

constexpr int32_t full = 1 << 20;
constexpr int32_t step_min = (full + 9) / 10;    // a tenth of full luminance, rounded up
constexpr int32_t dark_below = (full * 4 + 4) / 5;  // 0.80, rounded up: darker states lie below it
// (0.2 * 2^16)^2 rounded down: a distance squared above it is more than 0.2.
constexpr int64_t red_step_squared = 171798691;
constexpr uint32_t never_recent = 0x80000000u;  // a frame distance no pixel's stamps start nearer than
constexpr int64_t second_us = 1000000;
// Frames whose times the limiter remembers: faster than this many a second,
// frames count by their number alone.
constexpr uint32_t frame_ring = 1024;

struct Tables {
    int32_t luminance[3][256];  // each channel's share of relative luminance
    int32_t linear[256];        // linear light, 0 to 65535
    int32_t white_u, white_v;   // chromaticity of white, which black takes
    int32_t red_u, red_v;       // chromaticity of the red primary
};

// The exact sRGB transfer function.
double srgb_linear(int32_t level)
{
    const double c = level / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE 1976 u' and v' of linear R, G and B (0 to 65535), 2^16 = 1 (both
// stay below 0.7). The sums are exact and the division rounds the same
// everywhere.
void chromaticity(int64_t r, int64_t g, int64_t b, int32_t* u, int32_t* v)
{
    const int64_t x = 4124 * r + 3576 * g + 1805 * b;
    const int64_t y = 2126 * r + 7152 * g + 722 * b;
    const int64_t z = 193 * r + 1192 * g + 9505 * b;
    const double d = double(x + 15 * y + 3 * z);
    *u = int32_t(double(4 * x * 65536) / d + 0.5);
    *v = int32_t(double(9 * y * 65536) / d + 0.5);
}

Tables make_tables(void)
{
    Tables t = {};
    static const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int32_t i = 0; i < 256; i++) {
        const double l = srgb_linear(i);
        for (int32_t c = 0; c < 3; c++) t.luminance[c][i] = int32_t(std::lround(weight[c] * l * full));
        t.linear[i] = int32_t(std::lround(l * 65535));
    }
    chromaticity(65535, 65535, 65535, &t.white_u, &t.white_v);
    chromaticity(65535, 0, 0, &t.red_u, &t.red_v);
    return t;
}

const Tables tables = make_tables();

// What the detector needs of a colour.
struct Color {
    int32_t luminance;
    int32_t far;  // distance from the red primary, squared
    uint16_t u, v;
    bool red;
};

inline int64_t distance_squared(int32_t u0, int32_t v0, int32_t u1, int32_t v1)
{
    const int64_t du = u0 - u1, dv = v0 - v1;
    return du * du + dv * dv;
}

// The measures of the colours seen last, by a hash of the colour: most
// frames repaint with few colours, and a hit costs a multiply and a load.
struct Measured {
    uint32_t color;  // 0xFFFFFFFF: empty (no colour has a top byte)
    Color m;
};
constexpr uint32_t cache_bits = 12;
Measured cache[1u << cache_bits];
const bool cache_emptied = [] {
    for (Measured& e : cache) e.color = 0xFFFFFFFFu;
    return true;
}();

Color measure_afresh(uint32_t c)
{
    const int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    Color m;
    m.luminance = tables.luminance[0][r] + tables.luminance[1][g] + tables.luminance[2][b];
    const int32_t lr = tables.linear[r], lg = tables.linear[g], lb = tables.linear[b];
    const int32_t sum = lr + lg + lb;
    m.red = sum > 0 && 5 * lr >= 4 * sum;
    int32_t u = tables.white_u, v = tables.white_v;
    if (sum > 0) chromaticity(lr, lg, lb, &u, &v);
    m.u = uint16_t(u);
    m.v = uint16_t(v);
    m.far = int32_t(distance_squared(u, v, tables.red_u, tables.red_v));
    return m;
}

inline Color measure(uint32_t c)
{
    Measured& e = cache[((c & 0xFFFFFF) * 0x9E3779B1u) >> (32 - cache_bits)];
    if (e.color != (c & 0xFFFFFF)) e = Measured{c & 0xFFFFFF, measure_afresh(c)};
    return e.m;
}

// A pixel's first value: no transition yet.
inline void start(FLASH_PIXEL& p, uint32_t c)
{
    const Color m = measure(c);
    p = FLASH_PIXEL{m.luminance, m.far, m.u, m.v, 0, uint8_t(m.red), {0, 0}};
}

// The bits of what one step of a pixel found.
constexpr uint32_t general_bit = 1, red_bit = 2;  // a general, a red transition
constexpr uint32_t rise_bit = 4;                  // the general one is a rise

// One more value of a pixel: updates its detector and answers the
// transitions it makes, with their directions. The same value again
// changes nothing, so unchanged pixels may be skipped.
inline uint32_t step(FLASH_PIXEL& p, uint32_t c)
{
    const Color m = measure(c);
    uint32_t kinds = 0;
    const int32_t l = m.luminance;
    const bool rise = l - p.extreme >= step_min && p.extreme < dark_below;
    const bool fall = p.extreme - l >= step_min && l < dark_below;
    if (p.direction <= 0 && rise) {
        kinds |= general_bit | rise_bit;
        p.direction = 1;
        p.extreme = l;
    } else if (p.direction >= 0 && fall) {
        kinds |= general_bit;
        p.direction = -1;
        p.extreme = l;
    } else if ((p.direction > 0 && l > p.extreme) || (p.direction < 0 && l < p.extreme)) {
        p.extreme = l;
    }
    const bool red_step = (p.red || m.red) && distance_squared(p.u, p.v, m.u, m.v) > red_step_squared;
    // The anchor moves to the colour on a red transition, within or into
    // red, and away from red.
    if (red_step || m.red || (!p.red && m.far > p.far)) {
        p.u = m.u, p.v = m.v, p.far = m.far, p.red = m.red;
        kinds |= red_step ? red_bit : 0;
    }
    return kinds;
}

bool fits(int32_t width, int32_t height, const IMG* picture)
{
    return picture && picture->pixels && picture->width == width && picture->height == height;
}

}  // namespace

// ---------------------------------------------------------------------------
// The analyser.

FLASH* flash_new(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) { flash_fail(); return nullptr; }
    FLASH* flash = static_cast<FLASH*>(std::calloc(1, sizeof(FLASH)));
    const size_t count = size_t(width) * height;
    if (flash) {
        flash->pixels = static_cast<FLASH_PIXEL*>(std::calloc(count, sizeof(FLASH_PIXEL)));
        flash->history = static_cast<uint64_t*>(std::calloc(count * 2, sizeof(uint64_t)));
    }
    if (!flash || !flash->pixels || !flash->history) {
        if (flash) flash_delete(&flash);
        flash_fail();
        return nullptr;
    }
    flash->width = width;
    flash->height = height;
    return flash;
}

void flash_delete(FLASH** flash)
{
    if (!flash || !*flash) { flash_fail(); return; }
    std::free((*flash)->pixels);
    std::free((*flash)->history);
    std::free(*flash);
    *flash = nullptr;
}

// Each pixel's transitions of the last 64 frames are bits of a word; the
// window's are the lowest 50, and half their number is its flashes. The
// picture's own transitions are kept the same way.
bool flash_add(FLASH* flash, const IMG* picture)
{
    if (!flash || !fits(flash->width, flash->height, picture)) { flash_fail(); return false; }
    const size_t count = size_t(flash->width) * flash->height;
    const uint32_t* in = picture->pixels;
    constexpr uint64_t window = (uint64_t(1) << flash_window_frames) - 1;
    int64_t rising = 0, falling = 0, red = 0;
    int32_t most[2] = {};
    const bool first = flash->frames == 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t kinds = 0;
        if (first) start(flash->pixels[i], in[i]);
        else kinds = step(flash->pixels[i], in[i]);
        rising += (kinds & (general_bit | rise_bit)) == (general_bit | rise_bit);
        falling += (kinds & (general_bit | rise_bit)) == general_bit;
        red += (kinds & red_bit) != 0;
        uint64_t* h = flash->history + 2 * i;
        for (int32_t k = 0; k < 2; k++) {
            h[k] = (h[k] << 1) | ((kinds >> k) & 1);
            most[k] = std::max(most[k], __builtin_popcountll(h[k] & window) / 2);
        }
    }
    // "25% or more" of the picture. Where about as much of it darkens as
    // brightens, something moves over it and the picture as a whole stays:
    // it rises when a quarter rises together, half as much again as falls.
    const int64_t quarter = int64_t((count + 3) / 4);
    int32_t general = 0;
    if (rising >= quarter && 2 * rising >= 3 * falling) general = 1;
    if (falling >= quarter && 2 * falling >= 3 * rising) general = -1;
    // Like a pixel's, the picture's general transitions alternate, and its
    // red ones (to or from red: they have no direction) count as they come.
    const bool turned[2] = {general != 0 && general != flash->direction, red >= quarter};
    if (general) flash->direction = general;
    for (int32_t k = 0; k < 2; k++) {
        flash->transitions[k] = (flash->transitions[k] << 1) | uint64_t(turned[k]);
        flash->second.area_flashes[k] = __builtin_popcountll(flash->transitions[k] & window) / 2;
        flash->second.most_flashes[k] = most[k];
        flash->second.over[k] = flash->second.area_flashes[k] > flash_threshold;
    }
    flash->frames++;
    return true;
}

// ---------------------------------------------------------------------------
// The limiter.

FLASH_LIMIT* flash_limit_new(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) { flash_fail(); return nullptr; }
    FLASH_LIMIT* limit = static_cast<FLASH_LIMIT*>(std::calloc(1, sizeof(FLASH_LIMIT)));
    const size_t count = size_t(width) * height;
    if (limit) {
        limit->shown = img_new();
        if (limit->shown) img_resize(limit->shown, width, height);
        limit->pixels = static_cast<FLASH_PIXEL*>(std::calloc(count, sizeof(FLASH_PIXEL)));
        limit->stamps = static_cast<uint32_t*>(std::calloc(count * flash_limit_transitions, sizeof(uint32_t)));
        limit->next_stamp = static_cast<uint8_t*>(std::calloc(count, 1));
        limit->frame_times = static_cast<int64_t*>(std::calloc(frame_ring, sizeof(int64_t)));
    }
    if (!limit || !limit->shown || !limit->shown->pixels || !limit->pixels || !limit->stamps || !limit->next_stamp ||
        !limit->frame_times) {
        if (limit) flash_limit_delete(&limit);
        flash_fail();
        return nullptr;
    }
    limit->width = width;
    limit->height = height;
    return limit;
}

void flash_limit_delete(FLASH_LIMIT** limit)
{
    if (!limit || !*limit) { flash_fail(); return; }
    FLASH_LIMIT* l = *limit;
    if (l->shown) img_delete(&l->shown);
    std::free(l->pixels);
    std::free(l->stamps);
    std::free(l->next_stamp);
    std::free(l->frame_times);
    std::free(l);
    *limit = nullptr;
}

namespace {

// What one call of the limiter works with.
struct Pass {
    FLASH_LIMIT* limit;
    uint32_t frame;
    int64_t now;
    int64_t held;
    bool slot;  // transitions may be shown in this frame
};

// The first picture is shown whole; every stamp starts as far back as can be.
void limit_start(FLASH_LIMIT* limit, const IMG* picture, uint32_t frame)
{
    const size_t count = size_t(limit->width) * limit->height;
    std::memcpy(limit->shown->pixels, picture->pixels, count * 4);
    for (size_t i = 0; i < count; i++) start(limit->pixels[i], picture->pixels[i]);
    for (size_t i = 0; i < count * flash_limit_transitions; i++) limit->stamps[i] = frame - never_recent;
    for (uint32_t i = 0; i < frame_ring; i++) limit->frame_times[i] = INT64_MIN / 2;
}

// Whether a transition at this stamp still counts: within the last 50
// frames, or shown less than a second ago.
inline bool recent(const Pass& pass, uint32_t stamp)
{
    const uint32_t age = pass.frame - stamp;
    if (age < uint32_t(flash_window_frames)) return true;
    return age < frame_ring && pass.now - pass.limit->frame_times[stamp % frame_ring] < second_us;
}

// One changed pixel: shown as it comes unless that makes a transition for
// which its budget is spent; then what it showed stays.
inline void limit_pixel(Pass& pass, size_t i, uint32_t c, uint32_t* out)
{
    FLASH_LIMIT* limit = pass.limit;
    FLASH_PIXEL next = limit->pixels[i];
    if (step(next, c)) {
        uint32_t* stamps = limit->stamps + i * flash_limit_transitions;
        uint8_t& oldest = limit->next_stamp[i];
        if (!pass.slot || recent(pass, stamps[oldest])) {
            pass.held++;
            return;
        }
        stamps[oldest] = pass.frame;
        oldest = uint8_t((oldest + 1) % flash_limit_transitions);
    }
    limit->pixels[i] = next;
    out[i] = c;
}

enum class Opened { refused, started, open };

// Checks the call and opens its pass; the first picture only starts the
// detectors.
Opened limit_open(FLASH_LIMIT* limit, const IMG* picture, int64_t frame, int64_t now_us, Pass* pass)
{
    if (!limit || !fits(limit->width, limit->height, picture)) { flash_fail(); return Opened::refused; }
    *pass = Pass{limit, uint32_t(frame), now_us, 0, frame % flash_limit_slot == 0};
    const bool first = limit->presented++ == 0;
    if (first) limit_start(limit, picture, pass->frame);
    limit->frame_times[pass->frame % frame_ring] = now_us;
    limit->held = 0;
    return first ? Opened::started : Opened::open;
}

}  // namespace

// The vector detector reads the colour measures and the detectors as words.
static_assert(sizeof(Measured) == 20 && offsetof(Measured, m) == 4 && offsetof(Color, far) == 4 &&
                  offsetof(Color, u) == 8 && offsetof(Color, v) == 10 && offsetof(Color, red) == 12,
              "a colour's measure is five words: colour, luminance, distance, u | v << 16, red");
static_assert(sizeof(FLASH_PIXEL) == 16 && offsetof(FLASH_PIXEL, far) == 4 && offsetof(FLASH_PIXEL, u) == 8 &&
                  offsetof(FLASH_PIXEL, v) == 10 && offsetof(FLASH_PIXEL, direction) == 12 &&
                  offsetof(FLASH_PIXEL, red) == 13,
              "a detector is four words: extreme, distance, u | v << 16, direction | red << 8");

// Whole vectors of unchanged pixels are passed over; in the frames that show
// no transition the vectors step the changed ones too. What is left (a
// vector with a colour not yet measured, the frames that may show
// transitions, the last pixels) is limited a short run at a time.
IMG* flash_limit_apply(FLASH_LIMIT* limit, const IMG* picture, int64_t frame, int64_t now_us)
{
    Pass pass;
    const Opened opened = limit_open(limit, picture, frame, now_us, &pass);
    if (opened != Opened::open) return opened == Opened::started ? limit->shown : nullptr;
    const size_t count = size_t(limit->width) * limit->height;
    const uint32_t* in = picture->pixels;
    uint32_t* out = limit->shown->pixels;
    constexpr size_t run = 64;
    uint32_t* state = reinterpret_cast<uint32_t*>(limit->pixels);
    SIMD_DETECT detect = {in, out, state, reinterpret_cast<const uint32_t*>(cache), cache_bits, step_min, dark_below,
                          uint32_t(red_step_squared)};
    for (size_t i = 0; i < count;) {
        i += simd_same_run(in + i, out + i, count - i);
        // A vector with a colour not yet measured: the colours of the run
        // are measured, and the vectors go on.
        for (int32_t tries = 0; !pass.slot && tries < 2 && i < count; tries++) {
            if (tries) {
                for (size_t j = i; j < std::min(count, i + run); j++) measure(in[j]);
            }
            detect.in = in + i, detect.shown = out + i, detect.state = state + 4 * i;
            i += simd_detect_hold(&detect, count - i, &pass.held);
        }
        const size_t end = std::min(count, i + run);
        for (; i < end; i++)
            if (in[i] != out[i]) limit_pixel(pass, i, in[i], out);
    }
    limit->held = pass.held;
    return limit->shown;
}

IMG* flash_limit_apply_plain(FLASH_LIMIT* limit, const IMG* picture, int64_t frame, int64_t now_us)
{
    Pass pass;
    const Opened opened = limit_open(limit, picture, frame, now_us, &pass);
    if (opened != Opened::open) return opened == Opened::started ? limit->shown : nullptr;
    const size_t count = size_t(limit->width) * limit->height;
    for (size_t i = 0; i < count; i++) limit_pixel(pass, i, picture->pixels[i], limit->shown->pixels);
    limit->held = pass.held;
    return limit->shown;
}
