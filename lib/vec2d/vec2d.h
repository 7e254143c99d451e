// VEC2D: an integer point (or offset, or per-axis factor) that carries a colour.
//
// All arithmetic wraps in 32-bit signed integers. Angles are 1024ths of a
// turn, used through angle & 1023; rotation reads the shared sine table in
// 1.15 fixed point, whose peak of 32766 makes a full turn shrink a point
// slightly: (7, 7) turned by 1024 becomes (6, 6). With y growing downward a
// positive angle turns clockwise. Failures print "VEC2D error".
#pragma once
#include <cstdint>

struct VEC2D {
    int32_t x;
    int32_t y;
    uint32_t color;  // 0x00RRGGBB; for a segment only the start point's is drawn
};

VEC2D* vec2d_new(void);                                // (0, 0), white
void vec2d_delete(VEC2D** vector);
void vec2d_copy(const VEC2D* source, VEC2D* destination);  // x, y and color
void vec2d_add(const VEC2D* offset, VEC2D* target);    // note: offset first
void vec2d_scale(VEC2D* target, const VEC2D* factor);  // per axis, no shift
void vec2d_rotate(VEC2D* target, int32_t angle);       // about the origin

// The rotation arithmetic itself, for loops that turn many points by one
// angle: s and c are the sine table's entries for the angle and a quarter
// turn further. vec2d_rotate is this plus its guards.
inline void vec2d_turn(int32_t* x, int32_t* y, int32_t s, int32_t c)
{
    uint32_t ux = uint32_t(*x), uy = uint32_t(*y);
    int32_t nx = int32_t(ux * uint32_t(c) - uy * uint32_t(s)) >> 15;
    int32_t ny = int32_t(ux * uint32_t(s) + uy * uint32_t(c)) >> 15;
    *x = nx;
    *y = ny;
}
