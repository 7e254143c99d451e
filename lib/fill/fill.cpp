// FILL: the stepwise flood fill behind the part transitions.
//
// One step paints the frontier, last point first, and gathers the matching
// neighbours of each painted point in the order right, down, left, up. A
// point is painted when it is taken, not when it is gathered, so a pixel
// reached from two sides in one step is gathered twice and the second copy
// no longer matches when its turn comes; the count a step answers includes
// such repeats. The steps work on the pixel rows and the point storage
// directly, with no calls per pixel.
#include "fill/fill.h"

#include "array/array.h"
#include "base/base.h"
#include "img/img.h"

#include <cstdlib>

extern const MODULE_ID fill_module = {"FILL", "20261215", "VORN4026", "any", "vector"};

static void fill_fail(void) { base_report(false, "FILL error"); }

static constexpr int32_t fill_point_size = 2 * sizeof(int32_t);

// The points gathered in one step, appended straight into the ARRAY's
// storage; array_push grows it when it is full.
struct fill_sink {
    ARRAY* array;
    int32_t length;
    int32_t capacity;
    uint8_t* data;
};

// Appends through array_push, which doubles the full storage; kept out of
// line so the common case below stays small. On exhausted memory the point
// is lost.
static __attribute__((noinline)) void fill_gather_grow(fill_sink* sink, int32_t x, int32_t y)
{
    const int32_t point[2] = {x, y};
    sink->array->length = sink->length;
    array_push(sink->array, point);
    sink->length = sink->array->length;
    sink->capacity = sink->array->capacity;
    sink->data = sink->array->data;
}

static inline void fill_gather(fill_sink* sink, int32_t x, int32_t y)
{
    if (sink->length == sink->capacity) [[unlikely]] {
        fill_gather_grow(sink, x, y);
        return;
    }
    int32_t* point = reinterpret_cast<int32_t*>(sink->data) + 2 * size_t(sink->length);
    point[0] = x;
    point[1] = y;
    sink->length++;
}

// The pattern's colour over target point (x, y): the pattern tiled from the
// target's origin shifted by the offsets; a negative remainder lies outside
// the pattern and gives 0. Sums are taken in 64 bits so no offset overflows.
static inline uint32_t fill_pattern_color(const FILL* fill, int32_t x, int32_t y)
{
    const IMG* pattern = fill->pattern;
    const int64_t px = (int64_t(x) + fill->pattern_x) % pattern->width;
    const int64_t py = (int64_t(y) + fill->pattern_y) % pattern->height;
    if (px < 0 || py < 0) return 0;
    return pattern->pixels[py * pattern->width + px];
}

// One generation in the solid or the pattern mode.
static inline int32_t fill_generation(FILL* fill, bool patterned)
{
    ARRAY* frontier = fill->frontier;
    if (frontier->length == 0 && fill->next->length == 0) return 0;
    IMG* target = fill->target;
    const int32_t width = target->width, height = target->height;
    uint32_t* pixels = target->pixels;
    const uint32_t old_color = fill->old_color;
    uint32_t color = fill->fill_color;
    fill_sink sink = {fill->next, fill->next->length, fill->next->capacity, fill->next->data};
    const int32_t* points = reinterpret_cast<const int32_t*>(frontier->data);
    for (int32_t i = frontier->length - 1; i >= 0; i--) {
        const int32_t x = points[2 * i], y = points[2 * i + 1];
        const bool inside = uint32_t(x) < uint32_t(width) && uint32_t(y) < uint32_t(height);
        uint32_t* p = inside ? pixels + size_t(y) * width + x : nullptr;
        if ((inside ? *p : 0) != old_color) continue;
        if (patterned) color = fill_pattern_color(fill, x, y);
        if (inside) *p = color;
        // A point painted in the colour it replaces still matches; gathering
        // around it would bring it back for ever.
        if (color == old_color) continue;
        if (inside) {
            if (x + 1 < width && p[1] == old_color) fill_gather(&sink, x + 1, y);
            if (y + 1 < height && p[width] == old_color) fill_gather(&sink, x, y + 1);
            if (x > 0 && p[-1] == old_color) fill_gather(&sink, x - 1, y);
            if (y > 0 && p[-width] == old_color) fill_gather(&sink, x, y - 1);
            continue;
        }
        // A seed outside the image reaches in only through its neighbours.
        const int64_t around[4][2] = {
            {int64_t(x) + 1, y}, {x, int64_t(y) + 1}, {int64_t(x) - 1, y}, {x, int64_t(y) - 1}};
        for (const auto& n : around) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
            if (pixels[n[1] * width + n[0]] == old_color) fill_gather(&sink, int32_t(n[0]), int32_t(n[1]));
        }
    }
    fill->next->length = sink.length;
    frontier->length = 0;
    fill->fill_color = color;
    fill->frontier = fill->next;
    fill->next = frontier;
    return fill->frontier->length;
}

// Whether a step has what it needs: a started fill, a target with pixels and
// two distinct point arrays.
static bool fill_ready(const FILL* fill)
{
    return fill && fill->started && fill->target && fill->target->pixels && fill->frontier && fill->next &&
           fill->frontier != fill->next && fill->frontier->element_size == fill_point_size &&
           fill->next->element_size == fill_point_size;
}

// Makes an idle fill with no images and no point arrays.
FILL* fill_new(void)
{
    FILL* fill = static_cast<FILL*>(std::calloc(1, sizeof(FILL)));
    if (!fill) { fill_fail(); return nullptr; }
    return fill;
}

// Frees the point arrays and the record, and nulls the caller's handle; the
// images stay with their owners.
void fill_delete(FILL** fill)
{
    if (!fill || !*fill) { fill_fail(); return; }
    if ((*fill)->frontier) array_delete(&(*fill)->frontier);
    if ((*fill)->next) array_delete(&(*fill)->next);
    std::free(*fill);
    *fill = nullptr;
}

// Makes a point array, or empties the one there is.
static void fill_reset_points(ARRAY** points)
{
    if (*points) { (*points)->length = 0; return; }
    *points = array_new();
    if (*points) array_set_element_size(*points, fill_point_size);
}

// Starts a fill at (x, y) that replaces the colour found there; any fill in
// progress is abandoned.
void fill_start(FILL* fill, int32_t x, int32_t y, uint32_t color)
{
    if (!fill || !fill->target) { fill_fail(); return; }
    fill->started = true;
    fill->old_color = img_get_pixel(fill->target, x, y);
    fill->fill_color = color;
    fill_reset_points(&fill->frontier);
    fill_reset_points(&fill->next);
    const int32_t seed[2] = {x, y};
    if (fill->frontier) array_push(fill->frontier, seed);
}

// Paints one generation in the solid colour.
int32_t fill_step(FILL* fill)
{
    if (!fill_ready(fill)) { fill_fail(); return 0; }
    return fill_generation(fill, false);
}

// Paints one generation in the pattern's colours.
int32_t fill_step_pattern(FILL* fill)
{
    if (!fill_ready(fill)) { fill_fail(); return 0; }
    const IMG* pattern = fill->pattern;
    // An empty pattern has no colour to tile (and no size to divide by).
    if (!pattern || !pattern->pixels || pattern->width <= 0 || pattern->height <= 0) { fill_fail(); return 0; }
    return fill_generation(fill, true);
}
