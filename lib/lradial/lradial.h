// LRADIAL: one ring of a line star, a rotating set of equally spaced
// directions with one radius and one colour.
//
// Angles are 16.16 fixed point in 1024ths of a turn (angle >> 16 is the sine
// table index, angle & 0xffff its fraction) and are kept within 0..0x3ffffff
// by masking after every addition. Callers change the fields directly
// between calls (the star part flips `speed` to turn a ring backwards).
#pragma once
#include <cstdint>

// The 16.16 angle mask: the sine table's mask shifted up over a 16-bit fraction.
constexpr int32_t lradial_angle_mask = (1023 << 16) | 0xffff;

// Adds two 16.16 angles and masks the sum. Wrapping at 2^32 keeps the masked
// result exact, the mask being 2^26 - 1.
inline int32_t lradial_add_angle(int32_t angle, int32_t delta)
{
    return int32_t((uint32_t(angle) + uint32_t(delta)) & uint32_t(lradial_angle_mask));
}

struct LRADIAL {
    uint32_t color;  // colour of this ring's points, each channel 0x80..0xff
    int32_t count;   // number of directions
    int32_t step;    // 16.16 angle between neighbouring directions
    int32_t phase;   // 16.16 angle of direction 0
    int32_t speed;   // 16.16 angle added to phase by every lradial_step
    int32_t radius;  // distance of the ring's points from the centre
};

// Random speed, radius and colour (three rand_next() calls in that order), 16 directions.
LRADIAL* lradial_new(void);
void lradial_delete(LRADIAL** radial);
// count = n, step = a full turn / n (truncating); n <= 0 fails.
void lradial_set_count(LRADIAL* radial, int32_t n);
// phase += speed, masked.
void lradial_step(LRADIAL* radial);
