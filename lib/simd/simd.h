// SIMD: the vector forms of the per-frame pixel loops, written once.
//
// Each kernel works through a span of 0x00RRGGBB pixels as many at a time as
// the vector unit holds; what it leaves, the caller finishes with its plain
// loop, which is also the reference every kernel equals bit for bit. The kernels are compiled for every vector
// unit the build can target (SSSE3, SSE4, AVX2 and AVX-512 on x86-64, NEON
// and SVE on arm64, SIMD128 in WebAssembly) and the best one the processor
// has is taken at run time; a processor with none takes the portable form.
// The top byte of every result is 0.
#pragma once
#include <cstddef>
#include <cstdint>

// The arithmetic of the colour tints, in place, each channel saturating,
// and the keyed copy of a row between two images (black source pixels keep
// the destination's). Each answers how many pixels it did from the start.
size_t simd_add_saturate(uint32_t* pixels, size_t count, uint32_t color);
size_t simd_sub_saturate(uint32_t* pixels, size_t count, uint32_t color);
size_t simd_keyed_row(const uint32_t* source, uint32_t* destination, size_t count);
// How many pixels at the start of two spans are equal, in whole vectors: it
// stops at the first vector that holds a difference.
size_t simd_same_run(const uint32_t* a, const uint32_t* b, size_t count);

// The flash limiter's detector in a frame that shows no transition: each
// pixel of `in` that differs from `shown` steps its detector (four words a
// pixel: luminance extreme, red anchor's distance from red, its u | v << 16,
// direction | red << 8) with the measures of its colour from `table` (five
// words an entry, at ((colour & 0xFFFFFF) * 0x9E3779B1) >> (32 - table_bits):
// colour, luminance, distance from red, u | v << 16, red). A step that makes no
// transition is kept and the pixel shown; one that does changes nothing and
// adds to `held`. Answers the pixels done, in whole vectors, stopping before
// a vector with a colour the table lacks.
struct SIMD_DETECT {
    const uint32_t* in;
    uint32_t* shown;
    uint32_t* state;
    const uint32_t* table;
    uint32_t table_bits;
    int32_t step_min;           // the least change of luminance that is a transition
    int32_t dark_below;         // the darker side lies below it
    uint32_t red_step_squared;  // a red change is a distance squared above it
};
size_t simd_detect_hold(const SIMD_DETECT* detect, size_t count, int64_t* held);

// The blur's and the glare's rows: columns [0, out_width) of `count` rows of
// `out` (`out_stride` apart) from as many rows of `width` columns (out_width
// <= width) one after the other, columns outside them black. The
// blur takes one radius from 0 to simd_blur_radius for all channels, the
// glare shifts from 0 to 15. They answer false, writing nothing, for other
// values, rows narrower than a vector or wider than simd_row_max, or where no
// vector target runs; the caller's plain loop then does the rows.
constexpr int32_t simd_blur_radius = 7;
constexpr size_t simd_row_max = 4096;
bool simd_blur_rows(const uint32_t* rows, size_t width, size_t count, uint32_t* out, size_t out_stride,
                    size_t out_width, int32_t radius);
bool simd_glare_rows(const uint32_t* rows, size_t width, size_t count, uint32_t* out, size_t out_stride,
                     size_t out_width, int32_t shift);

// The targets built in, best first, for the tests: simd_targets fills up to
// `max` entries and answers how many there are; simd_use restricts the
// kernels to one target the processor has (0: the best again) and answers
// false, changing nothing, for one it lacks.
struct SIMD_TARGET {
    int64_t bits;
    const char* name;
    bool supported;  // by this processor
};
size_t simd_targets(SIMD_TARGET* list, size_t max);
bool simd_use(int64_t bits);
const char* simd_current(void);
