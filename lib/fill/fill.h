// FILL: a 4-connected flood fill that spreads one generation per step.
//
// fill_start takes the colour at the seed as the colour to replace; every
// step paints the points gathered by the previous one and gathers their
// neighbours inside the target that still have that colour. A step answers
// the number of points gathered (repeats included), 0 once the fill is done.
// The pattern mode paints the colours of `pattern` tiled over the target
// from its origin shifted by the offsets. A point whose paint colour equals
// the colour replaced gathers nothing, so every fill ends. The images are
// not owned; callers set `target`, `pattern` and the offsets directly.
#pragma once
#include <cstdint>

struct ARRAY;
struct IMG;

struct FILL {
    IMG* target;          // the image being filled, not owned
    IMG* pattern;         // colour source of the pattern mode, not owned
    int32_t pattern_x;    // offset of the pattern's tiling
    int32_t pattern_y;
    uint32_t old_color;   // the colour being replaced, read at the seed
    uint32_t fill_color;  // solid paint colour; the pattern mode leaves its last colour here
    bool started;         // set by fill_start; steps fail before it
    ARRAY* frontier;      // points (x, y as int32_t) to paint in this step
    ARRAY* next;          // points gathered for the following step
};

FILL* fill_new(void);
void fill_delete(FILL** fill);
// Starts over from (x, y) in `target`, which may lie outside the image.
void fill_start(FILL* fill, int32_t x, int32_t y, uint32_t color);
// One generation in `fill_color`; answers the points gathered for the next.
int32_t fill_step(FILL* fill);
// One generation in the pattern's colours; answers as fill_step.
int32_t fill_step_pattern(FILL* fill);
