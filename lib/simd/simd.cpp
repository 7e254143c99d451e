// SIMD: the pixel kernels over Highway. This file is compiled once for each
// target: Highway includes it again per target (foreach_target.h), each pass
// building the kernels in that target's namespace; the part under HWY_ONCE,
// built once, picks the best target at run time. Where Highway comes as its
// headers alone (VORN_HWY_STATIC: WebAssembly, Windows) there is one
// target, chosen when compiled: SIMD128, or SSSE3 on x86-64-v2.
#include "simd/simd.h"

#include "base/base.h"

// Highway includes this file once per target; the record is defined once.
#ifndef SIMD_MODULE_DEFINED
#define SIMD_MODULE_DEFINED
extern const MODULE_ID simd_module = {"SIMD", "20261216", "VORN4026", "any", "raster"};
#endif

#if VORN_HWY
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simd/simd.cpp"
#if VORN_HWY_STATIC
#define HWY_COMPILE_ONLY_STATIC 1
#else
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#endif
#include <hwy/highway.h>

#include <algorithm>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane at a time is the plain loop's pace: the plain loops do it all.
size_t AddSaturate(uint32_t*, size_t, uint32_t) { return 0; }
size_t SubSaturate(uint32_t*, size_t, uint32_t) { return 0; }
size_t KeyedRow(const uint32_t*, uint32_t*, size_t) { return 0; }
size_t SameRun(const uint32_t*, const uint32_t*, size_t) { return 0; }
size_t DetectHold(const SIMD_DETECT*, size_t, int64_t*) { return 0; }
bool BlurRows(const uint32_t*, size_t, size_t, uint32_t*, size_t, size_t, int32_t) { return false; }
bool GlareRows(const uint32_t*, size_t, size_t, uint32_t*, size_t, size_t, int32_t) { return false; }
#else

using D = hn::ScalableTag<uint32_t>;
using D16 = hn::Repartition<uint16_t, D>;
using D8 = hn::Repartition<uint8_t, D>;

// Whether the target's vectors are one fixed 128-bit block (SSSE3, SSE4,
// NEON, SIMD128 and Highway's emulated one), which slides and widens whole.
#define SIMD_ONE_BLOCK (HWY_MAX_BYTES == 16 && !HWY_HAVE_SCALABLE)

// Saturating byte arithmetic gives exactly each channel's sum limited to 255
// or difference limited to 0; the top byte is cleared.
template <bool Add>
static size_t saturate(uint32_t* p, size_t count, uint32_t color)
{
    const D d;
    const D8 d8;
    const size_t n = hn::Lanes(d);
    const auto c = hn::BitCast(d8, hn::Set(d, color));
    const auto keep = hn::Set(d, 0xFFFFFFu);
    size_t i = 0;
    for (; i + n <= count; i += n) {
        const auto v = hn::BitCast(d8, hn::LoadU(d, p + i));
        const auto r = Add ? hn::SaturatedAdd(v, c) : hn::SaturatedSub(v, c);
        hn::StoreU(hn::And(hn::BitCast(d, r), keep), d, p + i);
    }
    return i;
}

size_t AddSaturate(uint32_t* p, size_t count, uint32_t color) { return saturate<true>(p, count, color); }
size_t SubSaturate(uint32_t* p, size_t count, uint32_t color) { return saturate<false>(p, count, color); }

// Every pixel is stored, the old one where the key (0) shows through. The
// copy is idempotent, so the last vector may overlap the one before it.
size_t KeyedRow(const uint32_t* s, uint32_t* d_row, size_t count)
{
    const D d;
    const size_t n = hn::Lanes(d);
    if (count < n) return 0;
    const auto key = hn::Zero(d);
    for (size_t i = 0;; i += n) {
        if (i + n > count) i = count - n;
        const auto v = hn::LoadU(d, s + i);
        hn::StoreU(hn::IfThenElse(hn::Eq(v, key), hn::LoadU(d, d_row + i), v), d, d_row + i);
        if (i + n == count) return count;
    }
}

// Whole vectors of equal pixels from the start.
size_t SameRun(const uint32_t* a, const uint32_t* b, size_t count)
{
    const D d;
    const size_t n = hn::Lanes(d);
    size_t i = 0;
    for (; i + n <= count; i += n)
        if (!hn::AllTrue(d, hn::Eq(hn::LoadU(d, a + i), hn::LoadU(d, b + i)))) break;
    return i;
}

// The detector's step, lane by lane as the plain one does it pixel by
// pixel; all its values fit 32 bits (luminance up to 2^20, u and v below
// 2^16, so each square of a difference too, and the sum is only compared
// once both squares are under the limit).
size_t DetectHold(const SIMD_DETECT* t, size_t count, int64_t* held)
{
    const D du;
    const hn::RebindToSigned<D> d;
    using V = hn::Vec<decltype(d)>;
    const size_t n = hn::Lanes(d);
    const auto* table = reinterpret_cast<const int32_t*>(t->table);
    const V low24 = hn::Set(d, 0xFFFFFF), low16 = hn::Set(d, 0xFFFF), low8 = hn::Set(d, 0xFF), zero = hn::Zero(d);
    const V one = hn::Set(d, 1), minus_one = hn::Set(d, -1), five = hn::Set(d, 5);
    // At least step_min: more than one less (Highway compares integers by < and > only).
    const V step_below = hn::Set(d, t->step_min - 1), dark_below = hn::Set(d, t->dark_below);
    const auto red_step = hn::Set(du, t->red_step_squared);
    const int shift = int(32 - t->table_bits);
    int64_t holding = 0;
    size_t i = 0;
    for (; i + n <= count; i += n) {
        const V c = hn::BitCast(d, hn::LoadU(du, t->in + i));
        const V was = hn::BitCast(d, hn::LoadU(du, t->shown + i));
        const auto changed = hn::Ne(c, was);
        if (hn::AllFalse(d, changed)) continue;
        const V key = hn::And(c, low24);
        const auto hash = hn::ShiftRightSame(hn::Mul(hn::BitCast(du, key), hn::Set(du, 0x9E3779B1u)), shift);
        const V at = hn::Mul(hn::BitCast(d, hash), five);
        const V entry = hn::GatherIndex(d, table, at);
        if (!hn::AllFalse(d, hn::AndNot(hn::Eq(entry, key), changed))) break;
        const V l = hn::GatherIndex(d, table, hn::Add(at, one));
        const V m_far = hn::GatherIndex(d, table, hn::Add(at, hn::Set(d, 2)));
        const V m_uv = hn::GatherIndex(d, table, hn::Add(at, hn::Set(d, 3)));
        const auto m_red = hn::Ne(hn::And(hn::GatherIndex(d, table, hn::Add(at, hn::Set(d, 4))), low8), zero);
        hn::Vec<D> w0, w1, w2, w3;
        hn::LoadInterleaved4(du, t->state + 4 * i, w0, w1, w2, w3);
        const V extreme = hn::BitCast(d, w0), p_far = hn::BitCast(d, w1), p_uv = hn::BitCast(d, w2);
        const V flags = hn::BitCast(d, w3);
        const V direction = hn::ShiftRight<24>(hn::ShiftLeft<24>(flags));
        const auto p_red = hn::Ne(hn::And(hn::ShiftRight<8>(flags), low8), zero);
        // Luminance: a rise, else a fall, else an extreme pushed further.
        const auto rise = hn::And(hn::And(hn::Lt(direction, one), hn::Gt(hn::Sub(l, extreme), step_below)),
                                  hn::Lt(extreme, dark_below));
        const auto fall = hn::AndNot(rise, hn::And(hn::And(hn::Gt(direction, minus_one), hn::Gt(hn::Sub(extreme, l), step_below)),
                                                   hn::Lt(l, dark_below)));
        const auto further = hn::Or(hn::And(hn::Gt(direction, zero), hn::Gt(l, extreme)),
                                    hn::And(hn::Lt(direction, zero), hn::Lt(l, extreme)));
        const V next_extreme = hn::IfThenElse(hn::Or(hn::Or(rise, fall), further), l, extreme);
        const V next_direction = hn::IfThenElse(rise, one, hn::IfThenElse(fall, minus_one, direction));
        // Red: the anchor's distance to the colour, and whether it moves.
        const auto du_ = hn::BitCast(du, hn::Abs(hn::Sub(hn::And(p_uv, low16), hn::And(m_uv, low16))));
        const V p_v = hn::BitCast(d, hn::ShiftRight<16>(hn::BitCast(du, p_uv)));
        const V m_v = hn::BitCast(d, hn::ShiftRight<16>(hn::BitCast(du, m_uv)));
        const auto dv_ = hn::BitCast(du, hn::Abs(hn::Sub(p_v, m_v)));
        const auto uu = hn::Mul(du_, du_), vv = hn::Mul(dv_, dv_);
        const auto far_apart = hn::Or(hn::Or(hn::Gt(uu, red_step), hn::Gt(vv, red_step)), hn::Gt(hn::Add(uu, vv), red_step));
        const auto red_change = hn::And(hn::Or(p_red, m_red), hn::RebindMask(d, far_apart));
        const auto moves = hn::Or(hn::Or(red_change, m_red), hn::AndNot(p_red, hn::Gt(m_far, p_far)));
        const auto transition = hn::Or(hn::Or(rise, fall), red_change);
        const auto keep = hn::AndNot(transition, changed);
        holding += int64_t(hn::CountTrue(d, hn::And(changed, transition)));
        const V next_red = hn::IfThenElse(moves, hn::IfThenElseZero(m_red, one), hn::IfThenElseZero(p_red, one));
        const V next_flags =
            hn::Or(hn::And(flags, hn::Set(d, int32_t(0xFFFF0000u))), hn::Or(hn::And(next_direction, low8), hn::ShiftLeft<8>(next_red)));
        w0 = hn::BitCast(du, hn::IfThenElse(keep, next_extreme, extreme));
        w1 = hn::BitCast(du, hn::IfThenElse(keep, hn::IfThenElse(moves, m_far, p_far), p_far));
        w2 = hn::BitCast(du, hn::IfThenElse(keep, hn::IfThenElse(moves, m_uv, p_uv), p_uv));
        w3 = hn::BitCast(du, hn::IfThenElse(keep, next_flags, flags));
        hn::StoreInterleaved4(w0, w1, w2, w3, du, t->state + 4 * i);
        hn::StoreU(hn::BitCast(du, hn::IfThenElse(keep, c, was)), du, t->shown + i);
    }
    *held += holding;
    return i;
}

// Runs `vectors(x)` for the vectors at x of columns [0, count), the last
// one overlapping the one before, which the callers allow (each column is
// a function of what is read only); count is at least a vector.
template <class Vectors>
HWY_INLINE void overlapping(size_t count, const Vectors& vectors)
{
    const size_t n = hn::Lanes(D());
    for (size_t x = 0;; x += n) {
        if (x + n > count) x = count - n;
        vectors(x);
        if (x + n == count) return;
    }
}

// The blur's wider windows (radius 3 and up) read a copy of the row with
// `pad` black columns either side, so every vector reads its window in
// place, the ends included. The copies are per-call buffers of at most
// simd_row_max columns.
constexpr size_t pad = 16;
static_assert(pad >= simd_blur_radius, "the black columns hold every column a window reaches");
constexpr size_t padded_row = simd_row_max + 2 * pad + HWY_MAX_BYTES / sizeof(uint32_t);

// Copies the row's columns to padded[pad ...], with black columns either
// side; the row holds at least a vector.
HWY_INLINE void pad_row(const uint32_t* row, size_t width, uint32_t* padded)
{
    const D d;
    const size_t n = hn::Lanes(d);
    for (size_t i = 0; i < pad; i += n) hn::StoreU(hn::Zero(d), d, padded + i);
    overlapping(width, [&](size_t x) { hn::StoreU(hn::LoadU(d, row + x), d, padded + pad + x); });
    for (size_t i = 0; i < pad; i += n) hn::StoreU(hn::Zero(d), d, padded + pad + width + i);
}

// Runs `each(y, from)` for the rows 0 .. count - 1 one after the other,
// `from` holding row y's columns as pad_row writes them. The next row's copy
// is written before a row is worked on, so that the row's unaligned loads
// meet stores long finished, not still under way.
template <class Each>
HWY_INLINE void padded_rows(const uint32_t* rows, size_t width, size_t count, const Each& each)
{
    HWY_ALIGN uint32_t padded[2][padded_row];
    if (count > 0) pad_row(rows, width, padded[0]);
    for (size_t y = 0; y < count; y++) {
        if (y + 1 < count) pad_row(rows + (y + 1) * width, width, padded[(y + 1) & 1]);
        each(y, padded[y & 1] + pad);
    }
}

// Lane slides across two registers, which this Highway lacks: `slide_on<K>`
// gives lanes K.. of `lo` followed by `hi` (lo moved down K lanes, hi's first
// K lanes after it), `slide_back<K>` the lanes K before (the last K of `lo`,
// then `hi` moved up K), for K from 1 to 2. Each target does it its own
// way; the generic form goes through memory.
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
template <int K>
HWY_INLINE hn::Vec<D> slide_on(hn::Vec<D> lo, hn::Vec<D> hi) { return {_mm512_alignr_epi32(hi.raw, lo.raw, K)}; }
template <int K>
HWY_INLINE hn::Vec<D> slide_back(hn::Vec<D> lo, hn::Vec<D> hi) { return {_mm512_alignr_epi32(hi.raw, lo.raw, 16 - K)}; }
#elif HWY_TARGET == HWY_AVX2
// Each 128-bit half slides with its neighbouring half alongside it.
template <int K>
HWY_INLINE hn::Vec<D> slide_on(hn::Vec<D> lo, hn::Vec<D> hi)
{
    return hn::CombineShiftRightBytes<4 * K>(D(), hn::ConcatLowerUpper(D(), hi, lo), lo);
}
template <int K>
HWY_INLINE hn::Vec<D> slide_back(hn::Vec<D> lo, hn::Vec<D> hi)
{
    return hn::CombineShiftRightBytes<16 - 4 * K>(D(), hi, hn::ConcatLowerUpper(D(), hi, lo));
}
#elif SIMD_ONE_BLOCK
template <int K>
HWY_INLINE hn::Vec<D> slide_on(hn::Vec<D> lo, hn::Vec<D> hi) { return hn::CombineShiftRightBytes<4 * K>(D(), hi, lo); }
template <int K>
HWY_INLINE hn::Vec<D> slide_back(hn::Vec<D> lo, hn::Vec<D> hi)
{
    return hn::CombineShiftRightBytes<16 - 4 * K>(D(), hi, lo);
}
#else
// Lanes `from` .. of the two vectors laid end to end in memory.
HWY_INLINE hn::Vec<D> slide_through_memory(hn::Vec<D> lo, hn::Vec<D> hi, size_t from)
{
    const D d;
    HWY_ALIGN uint32_t line[2 * HWY_MAX_BYTES / sizeof(uint32_t)];
    hn::Store(lo, d, line);
    hn::Store(hi, d, line + hn::Lanes(d));
    return hn::LoadU(d, line + from);
}
template <int K>
HWY_INLINE hn::Vec<D> slide_on(hn::Vec<D> lo, hn::Vec<D> hi) { return slide_through_memory(lo, hi, K); }
template <int K>
HWY_INLINE hn::Vec<D> slide_back(hn::Vec<D> lo, hn::Vec<D> hi) { return slide_through_memory(lo, hi, hn::Lanes(D()) - K); }
#endif

// Walks one row a vector at a time for the outputs [0, out_width): `each(cur,
// next)` answers the output vector from the row's vector there and the one
// after it (black past the end), keeping what it needs of those before. The
// last columns that fill no whole vector come through a zeroed copy, and a
// last partial vector of output goes out through another. The row holds at
// least one whole vector.
template <class Each>
HWY_INLINE void walk_row(const uint32_t* row, size_t width, uint32_t* out, size_t out_width, const Each& each)
{
    const D d;
    const size_t n = hn::Lanes(d), whole = width / n * n;
    HWY_ALIGN uint32_t tail[HWY_MAX_BYTES / sizeof(uint32_t)];
    HWY_ALIGN uint32_t last[HWY_MAX_BYTES / sizeof(uint32_t)];
    hn::Store(hn::Zero(d), d, tail);
    std::copy(row + whole, row + width, tail);
    const auto at = [&](size_t x) {
        return x < whole ? hn::LoadU(d, row + x) : x < width ? hn::Load(d, tail) : hn::Zero(d);
    };
    auto cur = at(0);
    size_t x = 0;
    // Inside the row the next vector loads in place and the output is
    // whole: no tests but the loop's own.
    for (; x + 2 * n <= whole && x + n <= out_width; x += n) {
        const auto next = hn::LoadU(d, row + x + n);
        hn::StoreU(each(cur, next), d, out + x);
        cur = next;
    }
    for (; x < out_width; x += n) {
        const auto next = at(x + n);
        const auto result = each(cur, next);
        if (x + n <= out_width) {
            hn::StoreU(result, d, out + x);
        } else {
            hn::Store(result, d, last);
            std::copy(last, last + (out_width - x), out + x);
        }
        cur = next;
    }
}

// floor(s / d) as (s * ceil(65536 / d)) >> 16 for d = 2R + 1, exact for
// every window sum s from 0 to 255 d up to R = 7 (checked below).
static constexpr uint32_t blur_reciprocal(int32_t r) { return (65536u + uint32_t(2 * r)) / uint32_t(2 * r + 1); }
static constexpr bool every_reciprocal_exact(void)
{
    for (int32_t r = 1; r <= simd_blur_radius; r++) {
        const uint32_t d = uint32_t(2 * r + 1), m = blur_reciprocal(r);
        for (uint32_t s = 0; s <= 255 * d; s++)
            if (((s * m) >> 16) != s / d) return false;
    }
    return true;
}
static_assert(every_reciprocal_exact(), "every blur radius needs an exact reciprocal");
static_assert(blur_reciprocal(1) < 32768 && 255 * (2 * simd_blur_radius + 1) < 32768,
              "the sums and reciprocals are positive 16-bit numbers, for WebAssembly's signed multiply-add");

// The blur divides each pixel's window sums. Per pixel, the 32-bit sum of
// the window's pixels (`total`) holds blue + 256 green + 65536 red (+ the top
// bytes higher up) with the carries in place, and the sums of the masked
// blue and red bytes (`even`, 16-bit lanes) are exact, so their difference
// shifted down by 8 is the green sum. Each sum is divided by one 16-bit
// multiply-high (in WebAssembly, by a pairwise multiply-add); the top
// byte's lane is multiplied by 0.
template <int R>
HWY_INLINE hn::Vec<D> blur_divide(hn::Vec<D> total, hn::Vec<D> even)
{
    const D d;
#if HWY_TARGET != HWY_WASM
    const D16 d16;
    const auto odd = hn::BitCast(d16, hn::ShiftRight<8>(hn::Sub(total, even)));
    const auto blue_red = hn::MulHigh(hn::BitCast(d16, even), hn::Set(d16, uint16_t(blur_reciprocal(R))));
    const auto green = hn::MulHigh(odd, hn::BitCast(d16, hn::Set(d, blur_reciprocal(R))));
    return hn::Or(hn::BitCast(d, blue_red), hn::ShiftLeft<8>(hn::BitCast(d, green)));
#else
    // No 16-bit multiply-high here, but a pairwise multiply-add: one lane of
    // each pair times the reciprocal, the other times 0, gives the whole
    // product in 32 bits.
    const hn::Repartition<int16_t, D> di16;
    const hn::Repartition<int32_t, D> di32;
    const auto product = [&](hn::Vec<D> sums, uint32_t factors) {
        auto unused = hn::Zero(di32);
        return hn::BitCast(d, hn::ReorderWidenMulAccumulate(di32, hn::BitCast(di16, sums),
                                                            hn::BitCast(di16, hn::Set(d, factors)), hn::Zero(di32),
                                                            unused));
    };
    const auto odd = hn::ShiftRight<8>(hn::Sub(total, even));
    const auto blue = hn::ShiftRight<16>(product(even, blur_reciprocal(R)));
    const auto red = hn::And(product(even, blur_reciprocal(R) << 16), hn::Set(d, 0xFF0000u));
    const auto green = hn::And(hn::ShiftRight<8>(product(odd, blur_reciprocal(R))), hn::Set(d, 0xFF00u));
    return hn::Or(hn::Or(blue, red), green);
#endif
}

// The blur with radius R, each window summed from the padded copy.
template <int R>
static void blur(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                 size_t out_width)
{
    const D d;
    const auto blue_red = hn::Set(d, 0x00FF00FFu);
    padded_rows(rows, width, count, [&](size_t y, const uint32_t* from) {
        uint32_t* out = outs + y * out_stride;
        overlapping(out_width, [&](size_t x) {
            const uint32_t* s = from + x;
            auto total = hn::Zero(d), even = hn::Zero(d);
            for (int k = -R; k <= R; k++) {
                const auto w = hn::LoadU(d, s + k);
                total = hn::Add(total, w);
                even = hn::Add(even, hn::And(w, blue_red));
            }
            hn::StoreU(blur_divide<R>(total, even), d, out + x);
        });
    });
}

// The blur with radius 1 or 2 from the registers as each row is walked:
// with the pair sums P[i] = v[i] + v[i + 1] (of the pixels and of their
// masked blue and red bytes), a window is P[i - 1] + v[i + 1] (radius 1)
// or P[i - 2] + P[i] + v[i + 2] (radius 2), the earlier pairs slid in from
// the vector before. The 32-bit adds of the masked bytes are their 16-bit
// adds: no lane's sum reaches 65536.
template <int R>
static void blur_walked(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                        size_t out_width)
{
    static_assert(R == 1 || R == 2, "the windows reach two lanes at most");
    const D d;
    const auto blue_red = hn::Set(d, 0x00FF00FFu);
    for (size_t y = 0; y < count; y++) {
        const uint32_t* row = rows + y * width;
        const auto first = hn::LoadU(d, row);
        auto masked = hn::And(first, blue_red);
        // The pairs of the black vector before the row: only its last lane,
        // black beside the first pixel, holds anything.
        auto pairs_before = slide_on<1>(hn::Zero(d), first), even_pairs_before = slide_on<1>(hn::Zero(d), masked);
        walk_row(row, width, outs + y * out_stride, out_width, [&](auto cur, auto next) {
            const auto masked_next = hn::And(next, blue_red);
            const auto right = slide_on<1>(cur, next), masked_right = slide_on<1>(masked, masked_next);
            const auto pairs = hn::Add(cur, right);
            const auto even_pairs = hn::Add(masked, masked_right);
            hn::Vec<D> total, even;
            if constexpr (R == 1) {
                total = hn::Add(slide_back<1>(pairs_before, pairs), right);
                even = hn::Add(slide_back<1>(even_pairs_before, even_pairs), masked_right);
            } else {
                total = hn::Add(hn::Add(slide_back<2>(pairs_before, pairs), pairs), slide_on<2>(cur, next));
                even = hn::Add(hn::Add(slide_back<2>(even_pairs_before, even_pairs), even_pairs),
                               slide_on<2>(masked, masked_next));
            }
            pairs_before = pairs;
            even_pairs_before = even_pairs;
            masked = masked_next;
            return blur_divide<R>(total, even);
        });
    }
}

#if SIMD_ONE_BLOCK
// On 128-bit vectors the blur of radius 1 or 2 runs on 16-bit channels
// instead, which needs no masks and divides with one multiply per channel
// pair. A vector of 16-bit lanes holds two pixels, so one pixel is half a
// vector, and a window of radius 2 is P[k - 1] + P[k] + W[k + 1] over the
// pixel pairs W and their pair sums P[k] = W[k] + (W[k] slid on a pixel).
// floor(s / d) is round((s - R) / d): (s - R) / d stays within R / d of the
// quotient, less than a half. The rounding multiply by 32768 / d gives it
// exactly for every sum up to 255 d (checked below); the top byte's lanes
// are summed too, and dropped at the end. Wider vectors keep the 32-bit
// form: they widen and narrow within 128-bit blocks, so a pixel's
// neighbour would lie across a block.
using DI16 = hn::Repartition<int16_t, D>;
static constexpr int16_t blur_q15(int32_t r) { return int16_t((32768 + r) / (2 * r + 1)); }
static constexpr bool every_q15_exact(void)
{
    for (int32_t r = 1; r <= 2; r++) {
        const int32_t d = 2 * r + 1, m = blur_q15(r);
        for (int32_t s = 0; s <= 255 * d; s++)
            if ((((s - r) * m + 16384) >> 15) != s / d) return false;
    }
    return true;
}
static_assert(every_q15_exact(), "the rounding multiply must give every quotient of radius 1 and 2");

// The two vectors' 16-bit lanes (each at most 255) as bytes, `lo` first.
HWY_INLINE hn::Vec<D> narrow_pair(hn::Vec<DI16> lo, hn::Vec<DI16> hi)
{
#if HWY_TARGET == HWY_WASM
    return hn::Vec<D>{wasm_u8x16_narrow_i16x8(lo.raw, hi.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
    return hn::Vec<D>{_mm_packus_epi16(lo.raw, hi.raw)};
#elif HWY_TARGET == HWY_NEON
    return hn::BitCast(D(), hn::Vec<D8>{vcombine_u8(vqmovun_s16(lo.raw), vqmovun_s16(hi.raw))});
#else
    const hn::Half<D8> half;
    return hn::BitCast(D(), hn::Combine(D8(), hn::DemoteTo(half, hi), hn::DemoteTo(half, lo)));
#endif
}

template <int R>
static void blur_channels(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                          size_t out_width)
{
    static_assert(R == 1 || R == 2, "the windows reach two pixels at most");
    const D d;
    const D8 d8;
    const DI16 di16;
    const hn::Repartition<uint16_t, D> du16;
    const auto zero8 = hn::Zero(d8);
    const auto low = [&](hn::Vec<D> v) { return hn::BitCast(di16, hn::ZipLower(hn::BitCast(d8, v), zero8)); };
    const auto high = [&](hn::Vec<D> v) { return hn::BitCast(di16, hn::ZipUpper(du16, hn::BitCast(d8, v), zero8)); };
    // One pixel on: the second pixel of `a`, then the first of `b`.
    const auto on = [&](hn::Vec<DI16> a, hn::Vec<DI16> b) { return hn::CombineShiftRightBytes<8>(di16, b, a); };
    const auto bias = hn::Set(di16, int16_t(R)), factor = hn::Set(di16, blur_q15(R));
    const auto rgb_bits = hn::Set(d, 0xFFFFFFu);
    const auto divide = [&](hn::Vec<DI16> sums) { return hn::MulFixedPoint15(hn::Sub(sums, bias), factor); };
    for (size_t y = 0; y < count; y++) {
        const uint32_t* row = rows + y * width;
        auto low_half = low(hn::LoadU(d, row));
        // Radius 2 carries the pair sums of the two pixels before, radius 1
        // the pixels one before; before the row both are black and the
        // first pixel.
        auto carried = on(hn::Zero(di16), low_half);
        walk_row(row, width, outs + y * out_stride, out_width, [&](auto cur, auto next) {
            const auto c0 = low_half, c1 = high(cur), n0 = low(next);
            const auto s0 = on(c0, c1), s1 = on(c1, n0);
            const auto p0 = hn::Add(c0, s0), p1 = hn::Add(c1, s1);
            hn::Vec<DI16> w0, w1;
            if constexpr (R == 1) {
                w0 = hn::Add(carried, p0);
                w1 = hn::Add(s0, p1);
                carried = s1;
            } else {
                w0 = hn::Add(hn::Add(carried, p0), c1);
                w1 = hn::Add(hn::Add(p0, p1), n0);
                carried = p1;
            }
            low_half = n0;
            return hn::And(narrow_pair(divide(w0), divide(w1)), rgb_bits);
        });
    }
}
#endif

// Radius 0 leaves each pixel as it is, without its top byte.
static void blur_none(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                      size_t out_width)
{
    const D d;
    const auto rgb_bits = hn::Set(d, 0xFFFFFFu);
    for (size_t y = 0; y < count; y++) {
        const uint32_t* row = rows + y * width;
        uint32_t* out = outs + y * out_stride;
        overlapping(out_width, [&](size_t x) { hn::StoreU(hn::And(hn::LoadU(d, row + x), rgb_bits), d, out + x); });
    }
}

bool BlurRows(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
              size_t out_width, int32_t radius)
{
    if (out_width < hn::Lanes(D())) return false;
    switch (radius) {
    case 0: blur_none(rows, width, count, outs, out_stride, out_width); return true;
#if SIMD_ONE_BLOCK
    case 1: blur_channels<1>(rows, width, count, outs, out_stride, out_width); return true;
    case 2: blur_channels<2>(rows, width, count, outs, out_stride, out_width); return true;
#else
    case 1: blur_walked<1>(rows, width, count, outs, out_stride, out_width); return true;
    case 2: blur_walked<2>(rows, width, count, outs, out_stride, out_width); return true;
#endif
    case 3: blur<3>(rows, width, count, outs, out_stride, out_width); return true;
    case 4: blur<4>(rows, width, count, outs, out_stride, out_width); return true;
    case 5: blur<5>(rows, width, count, outs, out_stride, out_width); return true;
    case 6: blur<6>(rows, width, count, outs, out_stride, out_width); return true;
    case 7: blur<7>(rows, width, count, outs, out_stride, out_width); return true;
    default: return false;
    }
}

// The glare with shift S: what each column gives its neighbours is its
// bytes shifted down within their 16-bit lanes and masked to their own
// channel, made once per vector as the row is walked and slid into place
// from the registers; the four gains are added with saturation, which for
// these non-negative terms is the sum limited to 255. The shift is a
// constant (a vector shift by a variable count is slow in WebAssembly).
template <int S>
static void glare(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                  size_t out_width)
{
    const D d;
    const D16 d16;
    const D8 d8;
    const auto kept = hn::Set(d8, uint8_t(0xFF >> S));
    const auto rgb_bits = hn::Set(d, 0xFFFFFFu);
    const auto gain = [&](auto v) {
        return hn::BitCast(d, hn::And(hn::BitCast(d8, hn::ShiftRight<S>(hn::BitCast(d16, v))), kept));
    };
    const auto add = [&](hn::Vec<D8> sum, hn::Vec<D> v) { return hn::SaturatedAdd(sum, hn::BitCast(d8, v)); };
    for (size_t y = 0; y < count; y++) {
        const uint32_t* row = rows + y * width;
        auto prev = hn::Zero(d), cur = gain(hn::LoadU(d, row));
        walk_row(row, width, outs + y * out_stride, out_width, [&](auto pixels, auto next_pixels) {
            const auto next = gain(next_pixels);
            auto sum = add(hn::BitCast(d8, pixels), slide_back<2>(prev, cur));
            sum = add(sum, slide_back<1>(prev, cur));
            sum = add(sum, slide_on<1>(cur, next));
            sum = add(sum, slide_on<2>(cur, next));
            prev = cur;
            cur = next;
            return hn::And(hn::BitCast(d, sum), rgb_bits);
        });
    }
}

template <int... S>
static void glare_for(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
                      size_t out_width, int32_t shift, std::integer_sequence<int, S...>)
{
    (void)((shift == S ? (glare<S>(rows, width, count, outs, out_stride, out_width), true) : false) || ...);
}

bool GlareRows(const uint32_t* rows, size_t width, size_t count, uint32_t* outs, size_t out_stride,
               size_t out_width, int32_t shift)
{
    if (out_width < hn::Lanes(D()) || shift < 0 || shift > 15) return false;
    glare_for(rows, width, count, outs, out_stride, out_width, shift, std::make_integer_sequence<int, 16>{});
    return true;
}

#endif  // HWY_TARGET == HWY_SCALAR
}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <hwy/targets.h>

HWY_EXPORT(AddSaturate);
HWY_EXPORT(SubSaturate);
HWY_EXPORT(KeyedRow);
HWY_EXPORT(SameRun);
HWY_EXPORT(DetectHold);
HWY_EXPORT(BlurRows);
HWY_EXPORT(GlareRows);

// Natively each call goes to the best target the processor has (asked once,
// at the first call); with the headers alone to the one compiled.
#if VORN_HWY_STATIC
#define SIMD_CALL(kernel) HWY_STATIC_DISPATCH(kernel)
#else
#define SIMD_CALL(kernel) HWY_DYNAMIC_DISPATCH(kernel)
#endif

// Adds the colour to each pixel of the whole vectors at the start of the span.
size_t simd_add_saturate(uint32_t* pixels, size_t count, uint32_t color)
{
    return SIMD_CALL(AddSaturate)(pixels, count, color);
}

// Subtracts the colour from each pixel of the whole vectors at the start of the span.
size_t simd_sub_saturate(uint32_t* pixels, size_t count, uint32_t color)
{
    return SIMD_CALL(SubSaturate)(pixels, count, color);
}

// Copies the non-black pixels of the row, the whole row when it holds a vector.
size_t simd_keyed_row(const uint32_t* source, uint32_t* destination, size_t count)
{
    return SIMD_CALL(KeyedRow)(source, destination, count);
}

// Counts the equal pixels of whole vectors at the start of the spans.
size_t simd_same_run(const uint32_t* a, const uint32_t* b, size_t count) { return SIMD_CALL(SameRun)(a, b, count); }

// Steps the detectors of whole vectors of changed pixels, holding their transitions.
size_t simd_detect_hold(const SIMD_DETECT* detect, size_t count, int64_t* held)
{
    if (!detect || !held || detect->table_bits == 0 || detect->table_bits > 31) return 0;
    return SIMD_CALL(DetectHold)(detect, count, held);
}

// Blurs the rows with one radius where the vectors can.
bool simd_blur_rows(const uint32_t* rows, size_t width, size_t count, uint32_t* out, size_t out_stride,
                    size_t out_width, int32_t radius)
{
    if (radius < 0 || radius > simd_blur_radius || out_width > width || width > simd_row_max) return false;
    return SIMD_CALL(BlurRows)(rows, width, count, out, out_stride, out_width, radius);
}

// Brightens the rows by their neighbours where the vectors can.
bool simd_glare_rows(const uint32_t* rows, size_t width, size_t count, uint32_t* out, size_t out_stride,
                     size_t out_width, int32_t shift)
{
    if (out_width > width || width > simd_row_max) return false;
    return SIMD_CALL(GlareRows)(rows, width, count, out, out_stride, out_width, shift);
}

#if !VORN_HWY_STATIC
// The one target the kernels are restricted to; 0 when none is.
static int64_t simd_forced = 0;

// Sets the targets taken as supported (0: those the processor has) and has
// the next call choose again.
static void simd_choose(int64_t forced)
{
    simd_forced = forced;
    hwy::SetSupportedTargetsForTest(forced);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}
#endif

// Lists the targets compiled in, best first (the lowest bit is the best).
size_t simd_targets(SIMD_TARGET* list, size_t max)
{
#if VORN_HWY_STATIC
    const int64_t supported = HWY_STATIC_TARGET;
#else
    const int64_t forced = simd_forced;
    simd_choose(0);
    const int64_t supported = hwy::SupportedTargets();
    simd_choose(forced);
#endif
    size_t n = 0;
    for (int64_t left = HWY_TARGETS; left != 0; left &= left - 1) {
        const int64_t bit = left & -left;
        if (n < max) list[n] = {bit, hwy::TargetName(bit), (supported & bit) != 0};
        n++;
    }
    return n;
}

// Restricts the kernels to one target the processor has, or to the best with 0.
bool simd_use(int64_t bits)
{
    if (bits != 0 && (bits & (bits - 1)) != 0) return false;
    if (bits != 0 && (bits & HWY_TARGETS) == 0) return false;
#if VORN_HWY_STATIC
    return true;
#else
    const int64_t forced = simd_forced;
    simd_choose(0);
    if (bits != 0 && (hwy::SupportedTargets() & bits) == 0) {
        simd_choose(forced);
        return false;
    }
    simd_choose(bits);
    return true;
#endif
}

// Names the target the kernels run on now.
const char* simd_current(void)
{
#if VORN_HWY_STATIC
    return hwy::TargetName(HWY_STATIC_TARGET);
#else
    const int64_t best = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(best & -best);
#endif
}
#endif  // HWY_ONCE

#else  // no Highway: every kernel leaves the whole span to the plain loops

size_t simd_add_saturate(uint32_t*, size_t, uint32_t) { return 0; }
size_t simd_sub_saturate(uint32_t*, size_t, uint32_t) { return 0; }
size_t simd_keyed_row(const uint32_t*, uint32_t*, size_t) { return 0; }
size_t simd_same_run(const uint32_t*, const uint32_t*, size_t) { return 0; }
size_t simd_detect_hold(const SIMD_DETECT*, size_t, int64_t*) { return 0; }
bool simd_blur_rows(const uint32_t*, size_t, size_t, uint32_t*, size_t, size_t, int32_t) { return false; }
bool simd_glare_rows(const uint32_t*, size_t, size_t, uint32_t*, size_t, size_t, int32_t) { return false; }
size_t simd_targets(SIMD_TARGET* list, size_t max)
{
    if (max > 0) list[0] = {0, "plain", true};
    return 1;
}
bool simd_use(int64_t bits) { return bits == 0; }
const char* simd_current(void) { return "plain"; }
#endif  // VORN_HWY
