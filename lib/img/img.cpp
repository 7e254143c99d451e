// IMG: picture lifecycle, pixel access, whole-image colour arithmetic, the
// PNM reader for the built-in pictures, keyed blits, spans, lines and
// ellipses. Every drawing operation clips once and then writes the raw rows.
#include "img/img.h"

#include "base/base.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

extern const MODULE_ID img_module = {"IMG", "20261215", "VORN4026", "any", "raster"};

static constexpr bool img_diagnostics = false;

static void img_fail(void) { base_report(img_diagnostics, "IMG error"); }

// Rectangle fills report as the image-effects module does.
static void img_fail_rect(void) { base_report(false, "IMGFX error"); }

// Stores one colour into a run of pixels. wchar_t is a 32-bit unit here, and
// the C library's wmemset is the fastest 32-bit fill at hand.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wmemset fills 32-bit pixels");
static void img_fill_span(uint32_t* p, size_t count, uint32_t color)
{
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(color), count);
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

// Per-channel saturating arithmetic on three packed bytes, written with
// whole-word operations only so that the loops vectorise. H holds each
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

#if defined(__x86_64__)
// The whole-frame arithmetic runs every frame; on x86-64 it uses the
// processor's saturating byte instructions (AVX2 where present, else SSE2),
// which give exactly the channel results of the word formulas above.
#include <immintrin.h>

__attribute__((target("avx2"))) static size_t rgb_saturate_avx2(uint32_t* p, size_t count, uint32_t color, bool add)
{
    const __m256i c = _mm256_set1_epi32(int(color)), keep = _mm256_set1_epi32(0xFFFFFF);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        v = add ? _mm256_adds_epu8(v, c) : _mm256_subs_epu8(v, c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_and_si256(v, keep));
    }
    return i;
}

static size_t rgb_saturate_sse2(uint32_t* p, size_t count, uint32_t color, bool add)
{
    const __m128i c = _mm_set1_epi32(int(color)), keep = _mm_set1_epi32(0xFFFFFF);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        v = add ? _mm_adds_epu8(v, c) : _mm_subs_epu8(v, c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_and_si128(v, keep));
    }
    return i;
}

static size_t rgb_saturate_vector(uint32_t* p, size_t count, uint32_t color, bool add)
{
    static const bool have_avx2 = __builtin_cpu_supports("avx2");
    return have_avx2 ? rgb_saturate_avx2(p, count, color, add) : rgb_saturate_sse2(p, count, color, add);
}
#else
static size_t rgb_saturate_vector(uint32_t*, size_t, uint32_t, bool) { return 0; }
#endif

// Adds the colour to every pixel, each channel saturating at 255.
void img_add_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const uint32_t c = color & 0xFFFFFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = rgb_saturate_vector(p, count, c, true); i < count; i++) p[i] = rgb_add_saturate(p[i] & 0xFFFFFF, c);
}

// Subtracts the colour from every pixel, each channel stopping at 0.
void img_sub_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const uint32_t c = color & 0xFFFFFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = rgb_saturate_vector(p, count, c, false); i < count; i++) p[i] = rgb_sub_saturate(p[i] & 0xFFFFFF, c);
}
