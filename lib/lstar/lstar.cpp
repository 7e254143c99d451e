// LSTAR: rotating line stars, the outlines of the star part.
//
// A star zigzags between the corners of its two rings with thick dithered
// lines that fade from one ring's colour to the other's. The corners are
// worked out as the outline is drawn, so drawing allocates nothing.
#include "lstar/lstar.h"

#include "base/base.h"
#include "imgfx/imgfx.h"
#include "lradial/lradial.h"

#include <cstdlib>

extern const MODULE_ID lstar_module = {"LSTAR", "20261215", "VORN4026", "any", "vector"};

static void lstar_fail(void) { base_report(false, "LSTAR error"); }

static bool lstar_ok(const LSTAR* star) { return star && star->first && star->second; }

// The corner of a ring at a 16.16 angle; products and sums wrap as 32-bit
// integers, the shift is arithmetic.
static void lstar_corner(const LSTAR* star, const LRADIAL* ring, int32_t angle, int32_t* x, int32_t* y)
{
    const int32_t i = (angle >> 16) & sine_mask;
    const uint32_t r = uint32_t(ring->radius);
    const int32_t dx = int32_t(uint32_t(sine[i]) * r) >> 15;
    const int32_t dy = int32_t(uint32_t(sine[(i + 256) & sine_mask]) * r) >> 15;
    *x = int32_t(uint32_t(star->centre_x) + uint32_t(dx));
    *y = int32_t(uint32_t(star->centre_y) + uint32_t(dy));
}

// Makes a star at (128, 128) with two random rings of 8 points each.
LSTAR* lstar_new(void)
{
    LSTAR* star = static_cast<LSTAR*>(std::calloc(1, sizeof(LSTAR)));
    if (!star) { lstar_fail(); return nullptr; }
    star->centre_x = 128;
    star->centre_y = 128;
    star->first = lradial_new();
    star->second = lradial_new();
    if (!star->first || !star->second) {
        lstar_delete(&star);
        lstar_fail();
        return nullptr;
    }
    lstar_set_count(star, 8);
    return star;
}

// Frees both rings and the record, and nulls the caller's handle.
void lstar_delete(LSTAR** star)
{
    if (!star || !*star) { lstar_fail(); return; }
    if ((*star)->first) lradial_delete(&(*star)->first);
    if ((*star)->second) lradial_delete(&(*star)->second);
    std::free(*star);
    *star = nullptr;
}

// Gives both rings n points; the second ring moves half a step further on
// from wherever it was, so earlier offsets remain.
void lstar_set_count(LSTAR* star, int32_t n)
{
    if (!lstar_ok(star) || n <= 0) { lstar_fail(); return; }
    lradial_set_count(star->first, n);
    lradial_set_count(star->second, n);
    star->second->phase = lradial_add_angle(star->second->phase, star->second->step / 2);
}

// Makes both rings turn together, the second half a step behind the first.
void lstar_sync(LSTAR* star)
{
    if (!lstar_ok(star)) { lstar_fail(); return; }
    star->second->phase = star->first->phase;
    star->second->speed = star->first->speed;
    star->second->phase = lradial_add_angle(star->second->phase, star->second->step / 2);
}

// Turns the first ring, then the second.
void lstar_step(LSTAR* star)
{
    if (!lstar_ok(star)) { lstar_fail(); return; }
    lradial_step(star->first);
    lradial_step(star->second);
}

// Draws the zigzag A0 B0 A1 B1 ... back to A0 (up to the step's truncation).
void lstar_draw(LSTAR* star, IMG* target, int32_t thickness)
{
    if (!lstar_ok(star) || !target) { lstar_fail(); return; }
    const LRADIAL* first = star->first;
    const LRADIAL* second = star->second;
    int32_t p1 = first->phase, p2 = second->phase;
    int32_t ax, ay, bx, by;
    lstar_corner(star, first, p1, &ax, &ay);
    for (int32_t n = 0; n < first->count; n++) {
        lstar_corner(star, second, p2, &bx, &by);
        imgfx_thick_line(target, ax, ay, first->color, bx, by, second->color, thickness);
        p1 = lradial_add_angle(p1, first->step);
        p2 = lradial_add_angle(p2, second->step);
        lstar_corner(star, first, p1, &ax, &ay);
        imgfx_thick_line(target, bx, by, second->color, ax, ay, first->color, thickness);
    }
}
