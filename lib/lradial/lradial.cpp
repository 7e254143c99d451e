// LRADIAL: the rotating rings of directions that line stars are built from.
//
// A ring knows its angles and its radius; the star that owns it turns those
// into points around its centre.
#include "lradial/lradial.h"

#include "base/base.h"
#include "rand/rand.h"

#include <cstdlib>

extern const MODULE_ID lradial_module = {"LRADIAL", "20261215", "VORN4026", "any", "vector"};

static void lradial_fail(void) { base_report(false, "LRADIAL error"); }

// Makes a ring with a random speed, radius and light colour and 16 directions.
LRADIAL* lradial_new(void)
{
    LRADIAL* radial = static_cast<LRADIAL*>(std::calloc(1, sizeof(LRADIAL)));
    if (!radial) { lradial_fail(); return nullptr; }
    radial->speed = (rand_next() & 0x7ffff) + 0x8000;
    radial->radius = rand_next() % 128 + 32;
    radial->color = uint32_t(rand_next() & 0x7f7f7f) + 0x808080;
    lradial_set_count(radial, 16);
    return radial;
}

// Frees the ring and nulls the caller's handle.
void lradial_delete(LRADIAL** radial)
{
    if (!radial || !*radial) { lradial_fail(); return; }
    std::free(*radial);
    *radial = nullptr;
}

// Spreads n directions evenly over the turn; the step truncates.
void lradial_set_count(LRADIAL* radial, int32_t n)
{
    if (!radial || n <= 0) { lradial_fail(); return; }
    radial->count = n;
    radial->step = (1024 << 16) / n;
}

// Turns the ring by its speed.
void lradial_step(LRADIAL* radial)
{
    if (!radial) { lradial_fail(); return; }
    radial->phase = lradial_add_angle(radial->phase, radial->speed);
}
