// VEC2D: integer points with a colour, and their moves, scales and turns.
//
// The one module whose failures are printed: a missing record prints
// "VEC2D error" on standard output and changes nothing.
#include "vec2d/vec2d.h"

#include "base/base.h"

#include <cstdlib>

extern const MODULE_ID vec2d_module = {"VEC2D", "20261215", "VORN4026", "any", "vector"};

static void vec2d_fail(void) { base_report(true, "VEC2D error"); }

// Makes the point (0, 0) in white.
VEC2D* vec2d_new(void)
{
    VEC2D* vector = static_cast<VEC2D*>(std::calloc(1, sizeof(VEC2D)));
    if (!vector) { vec2d_fail(); return nullptr; }
    vector->color = 0xffffff;
    return vector;
}

// Frees the record and nulls the caller's handle.
void vec2d_delete(VEC2D** vector)
{
    if (!vector || !*vector) { vec2d_fail(); return; }
    std::free(*vector);
    *vector = nullptr;
}

// Gives the destination the source's coordinates and colour.
void vec2d_copy(const VEC2D* source, VEC2D* destination)
{
    if (!source || !destination) { vec2d_fail(); return; }
    *destination = *source;
}

// Moves the target by the offset; the colours stay.
void vec2d_add(const VEC2D* offset, VEC2D* target)
{
    if (!offset || !target) { vec2d_fail(); return; }
    target->x = int32_t(uint32_t(target->x) + uint32_t(offset->x));
    target->y = int32_t(uint32_t(target->y) + uint32_t(offset->y));
}

// Multiplies each coordinate by the factor's coordinate on the same axis.
void vec2d_scale(VEC2D* target, const VEC2D* factor)
{
    if (!target || !factor) { vec2d_fail(); return; }
    target->x = int32_t(uint32_t(target->x) * uint32_t(factor->x));
    target->y = int32_t(uint32_t(target->y) * uint32_t(factor->y));
}

// Turns the point about the origin; angle 0 leaves it exactly as it is.
void vec2d_rotate(VEC2D* target, int32_t angle)
{
    if (!target) { vec2d_fail(); return; }
    if (angle == 0) return;
    vec2d_turn(&target->x, &target->y, sine[angle & sine_mask], sine[(uint32_t(angle) + 256) & sine_mask]);
}
