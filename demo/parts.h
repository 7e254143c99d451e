// VORN4026: the parts of the cycle, each as its steps, and the cycle itself.
//
// Every entry of the cycle is a set-up, an optional flash to black, a frame
// loop of at most `budget` passes (the drawing step, the rate display, the
// overlay, finishing, music when fed, keys and pacing) and a teardown. The
// driver runs entries through demo_run_part; the benchmarks and tests drive
// the same steps one by one.
#pragma once
#include "demo.h"

#include <cstdint>
#include <iterator>

struct RASTER;

namespace demo {

// The frame budget of the letter rows, the stars, the benchmarks and the
// transitions: 15 seconds at 50 frames a second.
constexpr int32_t part_budget = 750;

// One part of the cycle: its steps in the order they run.
struct demo_part {
    const char* name;
    void (*setup)(void);       // random parameters, the part's look, its own objects
    bool flash;                // flash to black after the set-up (the wave mesh flashes inside its own)
    demo_draw_step draw;       // one frame's drawing; false leaves the loop before anything is shown
    demo_overlay overlay;      // the letters over the frame (and the letter pictures' mosaic)
    void (*teardown)(void);    // undoes the set-up's changes to shared assets; null when none
    int32_t budget;            // most passes of the frame loop
    bool feeds_music;          // one frame of music each pass
    void (*release)(void);     // frees what the part keeps from run to run; null when nothing
};

extern const demo_part rows_part;
extern const demo_part mesh_part;
extern const demo_part letters_part;
extern const demo_part ellipses_part;
extern const demo_part stars_part;
extern const demo_part filled_ellipses_part;
extern const demo_part transition_part;

// The cycle: six visual parts, each followed by a transition.
inline constexpr const demo_part* part_cycle[] = {
    &rows_part,            &transition_part,
    &mesh_part,            &transition_part,
    &letters_part,         &transition_part,
    &ellipses_part,        &transition_part,
    &stars_part,           &transition_part,
    &filled_ellipses_part, &transition_part,
};
inline constexpr int32_t cycle_length = int32_t(std::size(part_cycle));

// Runs one entry: set-up, flash, frame loop, teardown.
void demo_run_part(const demo_part& part);

// Part state that lives from run to run.
extern RASTER* letters_raster;  // the letter pictures' bars, made on the first run
extern int32_t letters_phase;   // the letter pictures' bobbing phase
extern int32_t ellipse_count;   // the ellipse benchmark's counter
extern int32_t filled_count;    // the filled-ellipse benchmark's counter

// The entries by name; each runs its part once.
void demo_part_rows(void);
void demo_part_mesh(void);
void demo_part_letters(void);
void demo_part_ellipses(void);
void demo_part_filled_ellipses(void);
void demo_part_stars(void);
void demo_transition(void);

}  // namespace demo
