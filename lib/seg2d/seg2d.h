// SEG2D: a straight line segment between two VEC2D endpoints.
//
// The endpoints are separate heap records that the segment owns; a vector
// object keeps pointers to the very same records in its point list, so a
// change through either path is seen by both. A segment is drawn in the
// colour of `a`; the colour of `b` is carried but never drawn. Failures are
// silent ("SEG2D error" with the diagnostic switch off).
#pragma once
#include <cstdint>

#include "vec2d/vec2d.h"

struct IMG;

struct SEG2D {
    VEC2D* a;  // start point, its colour is the drawing colour
    VEC2D* b;  // end point
};

SEG2D* seg2d_new(void);                                     // (0, 0) to (1, 1), white
void seg2d_delete(SEG2D** segment);                         // frees both endpoints too
void seg2d_copy(const SEG2D* source, SEG2D* destination);   // coordinates and colours
void seg2d_translate(SEG2D* segment, const VEC2D* offset);  // note: offset last
void seg2d_scale(SEG2D* segment, const VEC2D* factor);
void seg2d_rotate(SEG2D* segment, int32_t angle);
void seg2d_draw(const SEG2D* segment, IMG* target);        // img_line in a's colour
