// The rotating stars: four line stars around the screen's centre.
//
// The stars share their number of points and the turning directions of
// their rings but have their own radii, colours and speeds. They are drawn
// thickest first, each thinner outline over the thicker ones. Half of the
// runs fade into trails on black, the other half start every frame from
// white. Every run makes four new stars and its teardown deletes them.
#include "demo.h"
#include "parts.h"

#include "lradial/lradial.h"
#include "lstar/lstar.h"
#include "rand/rand.h"


namespace demo {

static constexpr int32_t star_count = 4;
static const int32_t star_thickness[star_count] = {16, 12, 8, 4};

static LSTAR* stars[star_count] = {};

// Picks the look, makes the four stars and sets their points and turning.
static void stars_setup(void)
{
    fade_color = uint32_t(rand_next() & 0x1f) * 0x010101 + 0x101010;
    blur_on = 1;
    glare_on = 0;
    if (rand_next() & 1) {
        white_on = 1;
        fade_on = 0;
    } else {
        white_on = 0;
        fade_on = 1;
    }
    for (LSTAR*& star : stars) star = lstar_new();
    const int32_t n = rand_next() % 17 + 13;
    for (LSTAR* star : stars) lstar_set_count(star, n);
    // One direction for all first rings and one for all second rings.
    const int32_t d1 = 2 * (rand_next() & 1) - 1;
    const int32_t d2 = 2 * (rand_next() & 1) - 1;
    for (LSTAR* star : stars) {
        if (!star) continue;
        star->first->speed *= d1;
        star->second->speed *= d2;
    }
    // Synced rings turn together and keep the outlines rigid; otherwise the
    // two rings drift apart and the outlines twist.
    if (rand_next() & 1)
        for (LSTAR* star : stars) lstar_sync(star);
}

// Turns the four stars and draws them, thickest first.
static bool stars_draw(void)
{
    for (LSTAR* star : stars) lstar_step(star);
    for (int32_t i = 0; i < star_count; i++) lstar_draw(stars[i], frame, star_thickness[i]);
    return true;
}

// Deletes the four stars.
static void stars_teardown(void)
{
    for (LSTAR*& star : stars)
        if (star) lstar_delete(&star);
}

// The stars part: set-up, flash, 750 frames with the bouncing letters,
// teardown.
const demo_part stars_part = {
    .name = "stars",
    .setup = stars_setup,
    .flash = true,
    .draw = stars_draw,
    .overlay = demo_letters_bounce,
    .teardown = stars_teardown,
    .budget = part_budget,
    .feeds_music = true,
    .release = nullptr,
};

// Runs the rotating stars once.
void demo_part_stars(void) { demo_run_part(stars_part); }

}  // namespace demo
