// IMGFX: effects over whole images and the coloured lines and additive blit.
//
// Blur and glare run on the 256 x 256 frame every frame, so they work on raw
// rows: sixteen or eight pixels at a time through AVX-512 or AVX2 when the
// processor has them, four through SSE2, each row read from a copy with black
// columns at both ends so that the edges need no checks; unusual radii and
// shifts take a plain per-pixel path. Lines are walked only over the steps
// that can land in the image, so far-away ends and huge thicknesses cost no
// more than a visible line.
#include "imgfx/imgfx.h"

#include "base/base.h"
#include "img/img.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IMGFX_WIDE 1
#endif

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
// Row kernels shared by the blur and the glare.
//
// A span kernel computes columns [0, n) of a row from `s`, reading up to its
// reach of columns before 0 and after n - 1 without checks: sixteen columns
// at a time where AVX-512 runs, then eight with AVX2, four with SSE2, then one
// by one. It reads a copy of the row with black columns either side, so that
// the columns at the ends take the same path as the others.

#if IMGFX_WIDE
// The wider vector units this processor runs, asked once.
struct WideVectors {
    bool avx2, avx512;
};

static WideVectors wide_vectors(void)
{
    static const WideVectors wide = [] {
        __builtin_cpu_init();
        return WideVectors{__builtin_cpu_supports("avx2") != 0,
                           __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0};
    }();
    return wide;
}
#endif

// Columns [0, out_width) of a row of `width` columns through a span kernel of
// reach at most 8, reading a copy of the row with 8 black columns either side
// (rows over 1024 columns go in pieces). The whole copy is written before the
// kernel reads it: wide loads right after narrower stores to the same place
// would stall. Reading the row in place instead is slower, not faster: its
// loads then meet the stores into the other frame, whose addresses match in
// their low bits.
template <int32_t Reach, class Span>
static void row_through(const uint32_t* row, int32_t width, uint32_t* out, int32_t out_width, const Span& span)
{
    static_assert(Reach <= 8, "the padded row holds 8 columns either side");
    constexpr int32_t pad = 8, chunk = 1024;
    uint32_t padded[pad + chunk + pad];
    for (int64_t x = 0; x < out_width; x += chunk) {
        const int32_t n = int32_t(min64(chunk, out_width - x));
        // padded[i] holds column x - pad + i.
        const int64_t first = x - pad, from = max64(first, 0), to = min64(width, x + n + pad);
        std::memset(padded, 0, static_cast<size_t>(from - first) * sizeof(uint32_t));
        std::memcpy(padded + (from - first), row + from, static_cast<size_t>(to - from) * sizeof(uint32_t));
        std::memset(padded + (to - first), 0, static_cast<size_t>(n + 2 * pad - (to - first)) * sizeof(uint32_t));
        span(padded + pad, out + x, n);
    }
}

// ---------------------------------------------------------------------------
// Blur: each output pixel is the average of its row window, columns outside
// the image counting as black; the window sums are exact integers, so the
// running sums of the general path and the direct sums of the fast path agree.

// Running sums along one row, one radius per channel; the general path.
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

// floor(s / d) as (s * ceil(65536 / d)) >> 16, one 16-bit multiply-high,
// checked exact for every window sum s from 0 to 255 d.
static constexpr uint32_t reciprocal_for(uint32_t d)
{
    const uint32_t m = (65536 + d - 1) / d;
    for (uint32_t s = 0; s <= 255 * d; s++)
        if (((s * m) >> 16) != s / d) return 0;
    return m;
}

// The fast blur handles equal radii 0 to blur_fast_radius; radius 0 (d = 1,
// multiplier 65536) only goes through the per-pixel forms, the vector forms
// copy instead.
static constexpr int32_t blur_fast_radius = 7;
static constexpr uint32_t blur_reciprocal[blur_fast_radius + 1] = {
    65536, reciprocal_for(3), reciprocal_for(5), reciprocal_for(7), reciprocal_for(9), reciprocal_for(11),
    reciprocal_for(13), reciprocal_for(15)};
static constexpr bool every_reciprocal_exact(void)
{
    for (uint32_t m : blur_reciprocal)
        if (m == 0) return false;
    return true;
}
static_assert(every_reciprocal_exact(), "every fast blur radius needs an exact reciprocal");

// One pixel of the fast blur whose whole window is readable.
template <int R>
static inline uint32_t blur_window(const uint32_t* p)
{
    const uint32_t m = blur_reciprocal[R];
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int k = -R; k <= R; k++) {
        sr += red(p[k]);
        sg += green(p[k]);
        sb += blue(p[k]);
    }
    return rgb((sr * m) >> 16, (sg * m) >> 16, (sb * m) >> 16);
}

// The vector blur, several pixels at a time. Per pixel, the 32-bit sum of the
// window's pixels holds blue + 256 green + 65536 red (+ the top bytes higher
// up) with the carries in place, and the sums of the masked blue and red
// bytes (16-bit lanes) are exact, so their difference shifted down by 8 is the
// green sum. Each sum is divided by one multiply-high; the top byte's lane is
// multiplied by 0.
#if defined(__wasm_simd128__)
// floor(s / d) for d = 2R + 1 as round((s - R) / d), whose fraction lies
// strictly between -1/2 and 1/2: one 16-bit rounding multiply by
// q = round(32768 / d), (a q + 16384) >> 15, where that is exact for every
// window sum s from 0 to 255 d (radii up to 5); 0 where it is not.
static constexpr int16_t blur_q15_for(int32_t r)
{
    const int32_t d = 2 * r + 1, q = (32768 + d / 2) / d;
    for (int32_t s = 0; s <= 255 * d; s++)
        if ((((s - r) * q + 16384) >> 15) != s / d) return 0;
    return int16_t(q);
}

// The blur's division on WebAssembly, which has no 16-bit multiply-high:
// blue (bits 0-15 of even), red (bits 16-31 of even) and green (bits 0-15 of
// odd), each at most 15 * 255, divided in place.
template <int R>
static inline __m128i blur_divide_wasm(__m128i even, __m128i odd)
{
    constexpr int16_t q = blur_q15_for(R);
    if constexpr (q != 0) {
        const v128_t factor = wasm_i16x8_const_splat(q), half = wasm_i16x8_const_splat(R);
        const v128_t blue_red = wasm_i16x8_q15mulr_sat(wasm_i16x8_sub(v128_t(even), half), factor);
        const v128_t green = wasm_i16x8_q15mulr_sat(wasm_i16x8_sub(v128_t(odd), half), factor);
        return __m128i(wasm_v128_or(blue_red, wasm_i32x4_shl(wasm_v128_and(green, wasm_i32x4_const_splat(0xFFFF)), 8)));
    } else {
        // Each sum times the reciprocal in a 32-bit lane, where the product
        // fits, keeping the product's top 16 bits.
        const v128_t factor = wasm_i32x4_splat(int32_t(blur_reciprocal[R]));
        const v128_t low = wasm_i32x4_const_splat(0xFFFF);
        const v128_t blue = wasm_u32x4_shr(wasm_i32x4_mul(wasm_v128_and(v128_t(even), low), factor), 16);
        const v128_t red = wasm_v128_andnot(wasm_i32x4_mul(wasm_u32x4_shr(v128_t(even), 16), factor), low);
        const v128_t green = wasm_v128_and(wasm_u32x4_shr(wasm_i32x4_mul(wasm_v128_and(v128_t(odd), low), factor), 8),
                                           wasm_i32x4_const_splat(0xFF00));
        return __m128i(wasm_v128_or(wasm_v128_or(blue, red), green));
    }
}
#endif

template <int R>
static int32_t blur_sse2(const uint32_t* s, uint32_t* d, int32_t x, int32_t n)
{
#if defined(__SSE2__)
    const __m128i rgb_bits = _mm_set1_epi32(0x00FFFFFF);
    const __m128i blue_red = _mm_set1_epi32(0x00FF00FF);
#if !defined(__wasm_simd128__)
    const __m128i blue_red_divide = _mm_set1_epi16(short(blur_reciprocal[R]));
    const __m128i green_divide = _mm_set1_epi32(int(blur_reciprocal[R] & 0xFFFF));
#endif
    for (; x + 4 <= n; x += 4) {
        __m128i v;
        if constexpr (R == 0) {
            v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), rgb_bits);
        } else {
            __m128i total = _mm_setzero_si128(), even = _mm_setzero_si128();
            for (int k = -R; k <= R; k++) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + k));
                total = _mm_add_epi32(total, w);
                even = _mm_add_epi16(even, _mm_and_si128(w, blue_red));
            }
            const __m128i odd = _mm_srli_epi32(_mm_sub_epi32(total, even), 8);
#if defined(__wasm_simd128__)
            v = blur_divide_wasm<R>(even, odd);
#else
            v = _mm_or_si128(_mm_mulhi_epu16(even, blue_red_divide),
                             _mm_slli_epi32(_mm_mulhi_epu16(odd, green_divide), 8));
#endif
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
    }
#else
    (void)s;
    (void)d;
    (void)n;
#endif
    return x;
}

#if IMGFX_WIDE
// blur_sse2, eight pixels at a time.
template <int R>
__attribute__((target("avx2"))) static int32_t blur_avx2(const uint32_t* s, uint32_t* d, int32_t x, int32_t n)
{
    const __m256i rgb_bits = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i blue_red = _mm256_set1_epi32(0x00FF00FF);
    const __m256i blue_red_divide = _mm256_set1_epi16(short(blur_reciprocal[R]));
    const __m256i green_divide = _mm256_set1_epi32(int(blur_reciprocal[R] & 0xFFFF));
    for (; x + 8 <= n; x += 8) {
        __m256i v;
        if constexpr (R == 0) {
            v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), rgb_bits);
        } else {
            __m256i total = _mm256_setzero_si256(), even = _mm256_setzero_si256();
            for (int k = -R; k <= R; k++) {
                const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + k));
                total = _mm256_add_epi32(total, w);
                even = _mm256_add_epi16(even, _mm256_and_si256(w, blue_red));
            }
            const __m256i odd = _mm256_srli_epi32(_mm256_sub_epi32(total, even), 8);
            v = _mm256_or_si256(_mm256_mulhi_epu16(even, blue_red_divide),
                                _mm256_slli_epi32(_mm256_mulhi_epu16(odd, green_divide), 8));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
    }
    return x;
}
#endif

#if IMGFX_WIDE
// blur_sse2, sixteen pixels at a time.
template <int R>
__attribute__((target("avx512f,avx512bw"))) static int32_t blur_avx512(const uint32_t* s, uint32_t* d, int32_t x,
                                                                       int32_t n)
{
    const __m512i rgb_bits = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i blue_red = _mm512_set1_epi32(0x00FF00FF);
    const __m512i blue_red_divide = _mm512_set1_epi16(short(blur_reciprocal[R]));
    const __m512i green_divide = _mm512_set1_epi32(int(blur_reciprocal[R] & 0xFFFF));
    for (; x + 16 <= n; x += 16) {
        __m512i v;
        if constexpr (R == 0) {
            v = _mm512_and_si512(_mm512_loadu_si512(s + x), rgb_bits);
        } else {
            __m512i total = _mm512_setzero_si512(), even = _mm512_setzero_si512();
            for (int k = -R; k <= R; k++) {
                const __m512i w = _mm512_loadu_si512(s + x + k);
                total = _mm512_add_epi32(total, w);
                even = _mm512_add_epi16(even, _mm512_and_si512(w, blue_red));
            }
            // The all-lanes masked shifts are the plain shifts (whose header
            // form trips a false uninitialised-value warning in GCC 12).
            const __mmask16 all = 0xFFFF;
            const __m512i odd = _mm512_maskz_srli_epi32(all, _mm512_sub_epi32(total, even), 8);
            v = _mm512_or_si512(_mm512_mulhi_epu16(even, blue_red_divide),
                                _mm512_maskz_slli_epi32(all, _mm512_mulhi_epu16(odd, green_divide), 8));
        }
        _mm512_storeu_si512(d + x, v);
    }
    return x;
}
#endif

// Span kernel of the fast blur with radius R.
template <int R>
struct BlurSpan {
    void operator()(const uint32_t* s, uint32_t* d, int32_t n) const
    {
        int32_t x = 0;
#if IMGFX_WIDE
        const WideVectors wide = wide_vectors();
        if (wide.avx512) x = blur_avx512<R>(s, d, x, n);
        if (wide.avx2) x = blur_avx2<R>(s, d, x, n);
#endif
        x = blur_sse2<R>(s, d, x, n);
        for (; x < n; x++) d[x] = blur_window<R>(s + x);
    }
};

// All rows of the fast blur with radius R, from the bottom up.
template <int R>
static void blur_rows(const IMG* source, IMG* destination, int32_t rows, int32_t out_width)
{
    const int32_t width = source->width;
    for (int32_t y = rows - 1; y >= 0; y--) {
        const uint32_t* s = source->pixels + static_cast<size_t>(y) * width;
        uint32_t* d = destination->pixels + static_cast<size_t>(y) * destination->width;
        row_through<R>(s, width, d, out_width, BlurSpan<R>{});
    }
}

using BlurRows = void (*)(const IMG*, IMG*, int32_t, int32_t);
static constexpr BlurRows blur_rows_for[blur_fast_radius + 1] = {
    blur_rows<0>, blur_rows<1>, blur_rows<2>, blur_rows<3>, blur_rows<4>, blur_rows<5>, blur_rows<6>, blur_rows<7>};

// Blurs each row of the source into the destination, every channel with its own radius.
void imgfx_blur(IMG* source, IMG* destination, int32_t red_radius, int32_t green_radius,
                int32_t blue_radius)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { imgfx_fail(); return; }
    if (!distinct(source, destination)) { imgfx_fail(); return; }
    if (red_radius < 0 || green_radius < 0 || blue_radius < 0) { imgfx_fail(); return; }
    const int32_t width = source->width, out_width = int32_t(min64(width, destination->width));
    const int32_t rows = int32_t(min64(source->height, destination->height));
    const int32_t r = red_radius;
    if (r == green_radius && r == blue_radius && r <= blur_fast_radius) {
        blur_rows_for[r](source, destination, rows, out_width);
        return;
    }
    for (int32_t y = rows - 1; y >= 0; y--)
        blur_row(source->pixels + static_cast<size_t>(y) * width,
                 destination->pixels + static_cast<size_t>(y) * destination->width, width, out_width,
                 red_radius, green_radius, blue_radius);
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

// One pixel of the glare for shifts 0 to 15, its neighbours readable: for
// these every field's shift count comes down to the channel shifted by s.
static inline uint32_t glare_window(const uint32_t* p, int shift)
{
    uint32_t r = red(p[0]), g = green(p[0]), b = blue(p[0]);
    for (int n : glare_neighbours) {
        r += red(p[n]) >> shift;
        g += green(p[n]) >> shift;
        b += blue(p[n]) >> shift;
    }
    return rgb(at_most_255(r), at_most_255(g), at_most_255(b));
}

// The vector glare for shifts 0 to 15: bytes shifted and masked, then added
// with saturation, which for these non-negative terms is the sum limited to 255.
#if defined(__wasm_simd128__)
// WebAssembly's compiler takes a vector shift by a count that is not a
// constant apart into scalars, so each shift has its own loop.
template <int Shift>
static int32_t glare_wasm(const uint32_t* s, uint32_t* d, int32_t x, int32_t n)
{
    const v128_t kept = wasm_i8x16_const_splat(int8_t(uint8_t(0xFF >> Shift)));
    const v128_t rgb_bits = wasm_i32x4_const_splat(0x00FFFFFF);
    for (; x + 4 <= n; x += 4) {
        const uint32_t* p = s + x;
        v128_t sum = wasm_v128_load(p);
        for (int k : glare_neighbours)
            sum = wasm_u8x16_add_sat(sum, wasm_v128_and(wasm_u16x8_shr(wasm_v128_load(p + k), Shift), kept));
        wasm_v128_store(d + x, wasm_v128_and(sum, rgb_bits));
    }
    return x;
}

template <int... Shift>
static constexpr auto glare_wasm_table(std::integer_sequence<int, Shift...>)
{
    return std::array<int32_t (*)(const uint32_t*, uint32_t*, int32_t, int32_t), sizeof...(Shift)>{
        glare_wasm<Shift>...};
}
static constexpr auto glare_wasm_for = glare_wasm_table(std::make_integer_sequence<int, 16>{});
#endif

static int32_t glare_sse2(const uint32_t* s, uint32_t* d, int32_t x, int32_t n, int shift)
{
#if defined(__wasm_simd128__)
    x = glare_wasm_for[shift](s, d, x, n);
#elif defined(__SSE2__)
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i kept = _mm_set1_epi8(char(0xFF >> shift));
    const __m128i rgb_bits = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= n; x += 4) {
        const uint32_t* p = s + x;
        __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        for (int k : glare_neighbours) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            sum = _mm_adds_epu8(sum, _mm_and_si128(_mm_srl_epi16(w, count), kept));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(sum, rgb_bits));
    }
#else
    (void)s;
    (void)d;
    (void)n;
    (void)shift;
#endif
    return x;
}

#if IMGFX_WIDE
// glare_sse2, eight pixels at a time.
__attribute__((target("avx2"))) static int32_t glare_avx2(const uint32_t* s, uint32_t* d, int32_t x, int32_t n,
                                                          int shift)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i kept = _mm256_set1_epi8(char(0xFF >> shift));
    const __m256i rgb_bits = _mm256_set1_epi32(0x00FFFFFF);
    for (; x + 8 <= n; x += 8) {
        const uint32_t* p = s + x;
        __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        for (int k : glare_neighbours) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
            sum = _mm256_adds_epu8(sum, _mm256_and_si256(_mm256_srl_epi16(w, count), kept));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_and_si256(sum, rgb_bits));
    }
    return x;
}
#endif

#if IMGFX_WIDE
// glare_sse2, sixteen pixels at a time.
__attribute__((target("avx512f,avx512bw"))) static int32_t glare_avx512(const uint32_t* s, uint32_t* d, int32_t x,
                                                                        int32_t n, int shift)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m512i kept = _mm512_set1_epi8(char(0xFF >> shift));
    const __m512i rgb_bits = _mm512_set1_epi32(0x00FFFFFF);
    for (; x + 16 <= n; x += 16) {
        const uint32_t* p = s + x;
        __m512i sum = _mm512_loadu_si512(p);
        for (int k : glare_neighbours) {
            const __m512i w = _mm512_loadu_si512(p + k);
            sum = _mm512_adds_epu8(sum, _mm512_and_si512(_mm512_srl_epi16(w, count), kept));
        }
        _mm512_storeu_si512(d + x, _mm512_and_si512(sum, rgb_bits));
    }
    return x;
}
#endif

// Span kernel of the glare for shifts 0 to 15.
struct GlareSpan {
    int shift;
    void operator()(const uint32_t* s, uint32_t* d, int32_t n) const
    {
        int32_t x = 0;
#if IMGFX_WIDE
        const WideVectors wide = wide_vectors();
        if (wide.avx512) x = glare_avx512(s, d, x, n, shift);
        if (wide.avx2) x = glare_avx2(s, d, x, n, shift);
#endif
        x = glare_sse2(s, d, x, n, shift);
        for (; x < n; x++) d[x] = glare_window(s + x, shift);
    }
};

// Brightens each pixel of the source by its horizontal neighbours into the destination.
void imgfx_glare(IMG* source, IMG* destination, int8_t shift)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { imgfx_fail(); return; }
    if (!distinct(source, destination)) { imgfx_fail(); return; }
    const int32_t width = source->width, out_width = int32_t(min64(width, destination->width));
    const int32_t rows = int32_t(min64(source->height, destination->height));
    const GlareShift k = {uint32_t(16 + shift) & 31, uint32_t(8 + shift) & 31, uint32_t(shift) & 31};
    const bool fast = shift >= 0 && shift <= 15;
    for (int32_t y = rows - 1; y >= 0; y--) {
        const uint32_t* s = source->pixels + static_cast<size_t>(y) * width;
        uint32_t* d = destination->pixels + static_cast<size_t>(y) * destination->width;
        if (fast) {
            row_through<2>(s, width, d, out_width, GlareSpan{shift});
        } else {
            for (int32_t x = 0; x < out_width; x++) d[x] = glare_pixel(s, width, x, k);
        }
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
