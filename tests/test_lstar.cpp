// Line stars: the two rings' set-up, the half-step offset between them,
// syncing, stepping and the zigzag outline.
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "lradial/lradial.h"
#include "lstar/lstar.h"
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Checks a star built from two rings whose points are joined in turn into a closed zigzag.
// Expected values come from replaying the random sequence, from phases worked out as parts of the
// full turn 0x4000000, and, for drawing, from a second image made line by line with
// imgfx_thick_line. New stars are random, so tests overwrite the ring fields they depend on before
// calling. Setting the count shifts the second ring's phase, which makes the order of those writes
// matter.
TEST(Lstar, NewHasTwoRandomRingsOfEightPointsHalfAStepApart)
{
    rand_seed(99);
    int r[7];
    for (int& v : r) v = rand_next();
    rand_seed(99);
    LSTAR* star = lstar_new();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(rand_next(), r[6]);  // six draws, none after the rings
    EXPECT_EQ(star->centre_x, 128);
    EXPECT_EQ(star->centre_y, 128);
    const LRADIAL* rings[2] = {star->first, star->second};
    // Ring k owns draws 3k to 3k + 2, taken as speed, radius and colour, so the second ring starts
    // with r[3].
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(rings[k]->speed, (r[3 * k] & 0x7ffff) + 0x8000);
        EXPECT_EQ(rings[k]->radius, r[3 * k + 1] % 128 + 32);
        EXPECT_EQ(rings[k]->color, uint32_t(r[3 * k + 2] & 0x7f7f7f) + 0x808080);
        EXPECT_EQ(rings[k]->count, 8);
        EXPECT_EQ(rings[k]->step, 0x800000);
    }
    EXPECT_EQ(star->first->phase, 0);
    EXPECT_EQ(star->second->phase, 0x400000);
    lstar_delete(&star);
    EXPECT_EQ(star, nullptr);
}

TEST(Lstar, SetCountAddsHalfAStepToTheSecondRingAndSyncRealigns)
{
    LSTAR* star = lstar_new();
    // A third of the turn is 0x1555555 and half of that is 0xaaaaaa. It is added to the 0x400000
    // the second ring already had, giving 0xeaaaaa.
    lstar_set_count(star, 3);
    EXPECT_EQ(star->first->step, 0x1555555);
    EXPECT_EQ(star->second->step, 0x1555555);
    EXPECT_EQ(star->first->phase, 0);
    EXPECT_EQ(star->second->phase, 0xeaaaaa);  // the earlier half step stays

    // A refused count must not add its half step either, or the second ring would drift with each
    // bad call.
    for (int32_t bad : {0, -3}) {
        lstar_set_count(star, bad);
        EXPECT_EQ(star->first->count, 3);
        EXPECT_EQ(star->second->phase, 0xeaaaaa);
    }

    // Rings turning opposite ways: after sync both turn with the first.
    star->first->phase = 0x3f00000;
    star->first->speed = 0x12345;
    star->second->speed = -0x54321;
    // Sync copies the first ring's speed and places the second half a step ahead of the first,
    // dropping its old phase: 0x3f00000 + 0xaaaaaa is 0x49aaaaa, which the mask wraps to 0x9aaaaa.
    lstar_sync(star);
    EXPECT_EQ(star->second->speed, 0x12345);
    EXPECT_EQ(star->second->phase, (0x3f00000 + 0xaaaaaa) & lradial_angle_mask);
    lstar_step(star);
    EXPECT_EQ(star->first->phase, 0x3f12345);
    EXPECT_EQ(star->second->phase, (0x3f00000 + 0xaaaaaa + 0x12345) & lradial_angle_mask);
    lstar_delete(&star);
}

TEST(Lstar, StepTurnsEachRingByItsOwnSpeed)
{
    LSTAR* star = lstar_new();
    star->first->speed = -0x10000;
    star->second->speed = 0x3c000;
    lstar_step(star);
    EXPECT_EQ(star->first->phase, 0x3ff0000);  // wrapped below 0
    EXPECT_EQ(star->second->phase, 0x43c000);
    lstar_delete(&star);
}

// The outline from a hand-worked star: first ring radius 64 at the four
// quarter turns, second ring radius 32 half a step on, both 4 points.
TEST(Lstar, DrawZigzagsBetweenTheRingsAndLeavesThePhases)
{
    // Corners relative to the centre; angle 0 points down, growing angles
    // turn toward +x, and negative offsets round down.
    const int32_t a[5][2] = {{0, 63}, {63, 0}, {0, -64}, {-64, 0}, {0, 63}};
    // These are 32 at an eighth of a turn, about 22.6, rounded down to 22 or -23. The table above
    // repeats its first corner so that a[k + 1] closes the outline at k = 3.
    const int32_t b[4][2] = {{22, 22}, {22, -23}, {-23, -23}, {-23, 22}};
    const uint32_t ca = 0xF08080, cb = 0x80F0A0;
    struct Case {
        int32_t cx, cy, thickness;
    };
    // The star at (20, 240) reaches x -44 and y 303, so it covers drawing past the image's edges.
    const Case cases[] = {{128, 128, 16}, {128, 128, 5}, {20, 240, 12}, {128, 128, 0}};
    for (const Case& c : cases) {
        LSTAR* star = lstar_new();
        star->centre_x = c.cx;
        star->centre_y = c.cy;
        // The count comes first because it moves the second ring's phase; the phase written below
        // then stands, half of the 0x1000000 step.
        lstar_set_count(star, 4);
        star->first->radius = 64;
        star->first->color = ca;
        star->first->phase = 0;
        star->second->radius = 32;
        star->second->color = cb;
        star->second->phase = 0x800000;

        IMG* drawn = img_new();
        img_resize(drawn, 256, 256);
        lstar_draw(star, drawn, c.thickness);
        EXPECT_EQ(star->first->phase, 0);
        EXPECT_EQ(star->second->phase, 0x800000);

        IMG* expected = img_new();
        img_resize(expected, 256, 256);
        // The lines follow the outline's own order and direction, since thick lines overlap at the
        // corners and the images are compared byte by byte.
        for (int k = 0; k < 4; k++) {
            imgfx_thick_line(expected, c.cx + a[k][0], c.cy + a[k][1], ca, c.cx + b[k][0], c.cy + b[k][1], cb,
                             c.thickness);
            imgfx_thick_line(expected, c.cx + b[k][0], c.cy + b[k][1], cb, c.cx + a[k + 1][0],
                             c.cy + a[k + 1][1], ca, c.thickness);
        }
        EXPECT_EQ(std::memcmp(drawn->pixels, expected->pixels, 256 * 256 * 4), 0)
            << "centre " << c.cx << "," << c.cy << " thickness " << c.thickness;
        img_delete(&drawn);
        img_delete(&expected);
        lstar_delete(&star);
    }
}

TEST(Lstar, MissingRecordsFailAndChangeNothing)
{
    IMG* image = img_new();
    LSTAR* star = lstar_new();
    lstar_draw(star, nullptr, 4);
    lstar_draw(nullptr, image, 4);
    lstar_step(nullptr);
    lstar_sync(nullptr);
    lstar_set_count(nullptr, 5);

    // The ring is kept aside and put back before the delete, so that the star releases it. With
    // one ring missing, the other must not turn or change its count either.
    LRADIAL* second = star->second;
    star->second = nullptr;  // a caller took the ring away
    lstar_step(star);
    lstar_sync(star);
    lstar_set_count(star, 5);
    lstar_draw(star, image, 4);
    EXPECT_EQ(star->first->phase, 0);
    EXPECT_EQ(star->first->count, 8);
    for (int32_t i = 0; i < 256; i++) EXPECT_EQ(image->pixels[i], 0u);
    star->second = second;

    lstar_delete(&star);
    lstar_delete(&star);
    lstar_delete(nullptr);
    img_delete(&image);
}

}  // namespace
