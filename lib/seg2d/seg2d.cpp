// SEG2D: line segments between two owned points, moved, scaled, turned and
// drawn as a whole.
#include "seg2d/seg2d.h"

#include "base/base.h"
#include "img/img.h"

#include <cstdlib>

extern const MODULE_ID seg2d_module = {"SEG2D", "20261215", "VORN4026", "any", "vector"};

static void seg2d_fail(void) { base_report(false, "SEG2D error"); }

static bool seg2d_ok(const SEG2D* segment) { return segment && segment->a && segment->b; }

// Makes a white segment from (0, 0) to (1, 1) with two new endpoints.
SEG2D* seg2d_new(void)
{
    SEG2D* segment = static_cast<SEG2D*>(std::calloc(1, sizeof(SEG2D)));
    if (!segment) { seg2d_fail(); return nullptr; }
    segment->a = vec2d_new();
    segment->b = vec2d_new();
    if (!segment->a || !segment->b) {
        std::free(segment->a);
        std::free(segment->b);
        std::free(segment);
        seg2d_fail();
        return nullptr;
    }
    segment->b->x = 1;
    segment->b->y = 1;
    return segment;
}

// Frees both endpoints and the record, and nulls the caller's handle.
void seg2d_delete(SEG2D** segment)
{
    if (!segment || !*segment) { seg2d_fail(); return; }
    std::free((*segment)->a);
    std::free((*segment)->b);
    std::free(*segment);
    *segment = nullptr;
}

// Copies both endpoints, colours included, into the destination's endpoints.
void seg2d_copy(const SEG2D* source, SEG2D* destination)
{
    if (!seg2d_ok(source) || !seg2d_ok(destination)) { seg2d_fail(); return; }
    vec2d_copy(source->a, destination->a);
    vec2d_copy(source->b, destination->b);
}

// Moves both endpoints by the offset.
void seg2d_translate(SEG2D* segment, const VEC2D* offset)
{
    if (!seg2d_ok(segment) || !offset) { seg2d_fail(); return; }
    vec2d_add(offset, segment->a);
    vec2d_add(offset, segment->b);
}

// Multiplies both endpoints by the per-axis factor.
void seg2d_scale(SEG2D* segment, const VEC2D* factor)
{
    if (!seg2d_ok(segment) || !factor) { seg2d_fail(); return; }
    vec2d_scale(segment->a, factor);
    vec2d_scale(segment->b, factor);
}

// Turns both endpoints about the origin.
void seg2d_rotate(SEG2D* segment, int32_t angle)
{
    if (!seg2d_ok(segment)) { seg2d_fail(); return; }
    vec2d_rotate(segment->a, angle);
    vec2d_rotate(segment->b, angle);
}

// Draws the line from a to b in a's colour; the image clips it pixel by pixel.
void seg2d_draw(const SEG2D* segment, IMG* target)
{
    if (!seg2d_ok(segment) || !target) { seg2d_fail(); return; }
    img_line(target, segment->a->x, segment->a->y, segment->b->x, segment->b->y, segment->a->color);
}
