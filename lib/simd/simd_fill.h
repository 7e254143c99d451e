// SIMD_FILL: the span fill's vector form, inline, since every span of every
// ellipse calls it and a call would cost more than a short span.
//
// Only WebAssembly has one: there the plain fills store a word at a time.
// A run of four or more is stored four pixels at a time, from the first
// 16-byte boundary on, two stores a turn, so that no store straddles two
// cache lines; the first and last four are stored where they fall, over
// their neighbours. A long run of a colour of four equal bytes (black) goes
// to the bulk fill, which the engine hands to the C library (a call that
// short runs would not repay). Elsewhere the kernel does nothing and the
// caller's fill (the C library's) runs.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// Whether the kernel takes every run, short ones too: the caller then hands
// it runs it would otherwise store pixel by pixel.
#if defined(__wasm_simd128__)
constexpr bool simd_fill_takes_all = true;
#else
constexpr bool simd_fill_takes_all = false;
#endif

// Stores `color` into p[0, count) and answers true, or answers false having
// stored nothing (a run of fewer than four, or no vector form here).
inline bool simd_fill_span(uint32_t* p, size_t count, uint32_t color)
{
#if defined(__wasm_simd128__)
    if (count < 4) return false;
    if (count >= 256 && color == (color & 0xFF) * 0x01010101u) {
        __builtin_memset(p, int(color & 0xFF), count * sizeof(uint32_t));
        return true;
    }
    const v128_t four = wasm_i32x4_splat(int32_t(color));
    uint32_t* last = p + count - 4;
    uint32_t* q = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t(15));
    wasm_v128_store(p, four);
    for (; q + 4 < last; q += 8) {
        wasm_v128_store(q, four);
        wasm_v128_store(q + 4, four);
    }
    if (q < last) wasm_v128_store(q, four);
    wasm_v128_store(last, four);
    return true;
#else
    (void)p, (void)count, (void)color;
    return false;
#endif
}
