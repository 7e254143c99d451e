// LSTAR: a rotating star outline around a centre point.
//
// The outline is a closed zigzag of thick lines alternating between the
// points of two rings (LRADIAL): even corners on `first`, odd corners on
// `second`. Each ring turns at its own speed. A ring's point at angle p is
// (centre_x + sine[i] * radius >> 15, centre_y + sine[i + 256] * radius >> 15)
// with i = p >> 16, so angle 0 points straight down. Drawing never changes
// the phases; lstar_step turns both rings.
#pragma once
#include <cstdint>

struct IMG;
struct LRADIAL;

struct LSTAR {
    int32_t centre_x;  // centre in the target image, 128, 128 when new
    int32_t centre_y;
    LRADIAL* first;    // owned: ring of the even corners
    LRADIAL* second;   // owned: ring of the odd corners, half a step behind
};

// Centre (128, 128), two new rings (first, then second), 8 points per ring.
LSTAR* lstar_new(void);
void lstar_delete(LSTAR** star);
// n points on each ring, then turns `second` on by half its step; n <= 0 fails.
void lstar_set_count(LSTAR* star, int32_t n);
// `second` takes `first`'s phase and speed, then moves half a step on.
void lstar_sync(LSTAR* star);
// Turns both rings by their speeds.
void lstar_step(LSTAR* star);
// Draws the 2 x first.count lines of the outline with the given thickness.
void lstar_draw(LSTAR* star, IMG* target, int32_t thickness);
