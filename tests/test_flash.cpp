// The flash analyser on clips made to known verdicts, and the limiter: what
// it lets through never flashes more than twice a second, steady pixels stay
// sharp, and its fast form equals the plain one pixel for pixel.
#include "flash/flash.h"
#include "img/img.h"

#include "simd_targets.h"
#include "splitmix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr int32_t side = 20;        // 400 pixels: 20% is 80, 30% is 120
constexpr int32_t clip_frames = 150;  // three seconds at 50 frames a second

// A picture of the given size to fill.
IMG* picture_of(int32_t width, int32_t height)
{
    IMG* picture = img_new();
    img_resize(picture, width, height);
    return picture;
}

// The colour of pixel i in frame f of a clip.
using Clip = std::function<uint32_t(int32_t f, int32_t i)>;

// A square wave of `hz` cycles a second: on for the first half of each cycle.
bool square(int32_t f, double hz) { return int32_t(f * 2 * hz / flash_window_frames) % 2 == 0; }

struct Verdict {
    int32_t general_worst = 0, red_worst = 0;  // most flashes a quarter of the picture reached
    int32_t anywhere = 0;                      // most flashes any pixel made, either kind
    int32_t general_over = 0, red_over = 0;    // frames over the threshold
};

Verdict analyse(const Clip& clip)
{
    FLASH* flash = flash_new(side, side);
    IMG* picture = picture_of(side, side);
    Verdict v;
    for (int32_t f = 0; f < clip_frames; f++) {
        for (int32_t i = 0; i < side * side; i++) picture->pixels[i] = clip(f, i);
        EXPECT_TRUE(flash_add(flash, picture));
        const FLASH_SECOND& s = flash->second;
        v.general_worst = std::max(v.general_worst, s.area_flashes[flash_general]);
        v.red_worst = std::max(v.red_worst, s.area_flashes[flash_red]);
        v.anywhere = std::max({v.anywhere, s.most_flashes[0], s.most_flashes[1]});
        v.general_over += s.over[flash_general];
        v.red_over += s.over[flash_red];
    }
    img_delete(&picture);
    flash_delete(&flash);
    return v;
}

// A flicker between two colours over the first `share` pixels of the picture.
Clip flicker(double hz, uint32_t on, uint32_t off, int32_t share = side * side)
{
    return [=](int32_t f, int32_t i) { return i < share ? (square(f, hz) ? on : off) : off; };
}

TEST(FlashAnalyser, ClipsOfKnownVerdicts)
{
    // A grey as bright as the saturated red (both near 0.21), so that the
    // red flicker makes no luminance transitions.
    const uint32_t red = 0xFF0000, grey = 0x7F7F7F, white = 0xFFFFFF, black = 0;
    const struct {
        const char* name;
        Clip clip;
        int32_t general_worst, red_worst;
        bool general_fails, red_fails;
        int32_t anywhere;  // the most flashes of one pixel
    } cases[] = {
        {"2 Hz black/white", flicker(2, white, black), 2, 0, false, false, 2},
        {"3 Hz black/white", flicker(3, white, black), 3, 0, false, false, 3},
        {"4 Hz black/white", flicker(4, white, black), 4, 0, true, false, 4},
        {"4 Hz over 20%", flicker(4, white, black, side * side / 5), 0, 0, false, false, 4},
        {"4 Hz over 30%", flicker(4, white, black, side * side * 3 / 10), 4, 0, true, false, 4},
        {"4 Hz saturated red", flicker(4, red, grey), 0, 4, false, true, 4},
        // Black to white and back over the three seconds, one level a step:
        // one transition each way, more than a second apart.
        {"slow fade", [](int32_t f, int32_t) { return uint32_t(std::min(f, clip_frames - f) * 255 / 75) * 0x010101u; },
         0, 0, false, false, 0},
        {"steady picture", [](int32_t, int32_t i) { return uint32_t(i) * 0x9E3779u & 0xFFFFFF; }, 0, 0, false, false, 0},
        // Every pixel flickers at 4 Hz, but each at its own moment, as where
        // things move: never a quarter of the picture at once.
        {"4 Hz, each pixel in its own phase",
         [](int32_t f, int32_t i) { return square(f + i % 25, 4) ? white : black; }, 0, 0, false, false, 4},
        // A quarter and more of the picture turns to red and back at 4 Hz,
        // each time in a different place.
        {"4 Hz red, moving",
         [](int32_t f, int32_t i) {
             const int32_t cycle = f * 4 / flash_window_frames;
             return (i + 100 * cycle) % 400 < 120 && square(f, 4) ? red : grey;
         },
         0, 4, false,
         true, 2},
    };
    for (const auto& c : cases) {
        const Verdict v = analyse(c.clip);
        EXPECT_EQ(v.general_worst, c.general_worst) << c.name;
        EXPECT_EQ(v.red_worst, c.red_worst) << c.name;
        EXPECT_EQ(v.general_over > 0, c.general_fails) << c.name;
        EXPECT_EQ(v.red_over > 0, c.red_fails) << c.name;
        EXPECT_EQ(v.anywhere, c.anywhere) << c.name;
    }
}

TEST(FlashAnalyser, RefusesPicturesOfAnotherSize)
{
    FLASH* flash = flash_new(side, side);
    IMG* picture = picture_of(side + 1, side);
    EXPECT_FALSE(flash_add(flash, picture));
    EXPECT_FALSE(flash_add(flash, nullptr));
    EXPECT_EQ(flash->frames, 0);
    img_delete(&picture);
    flash_delete(&flash);
    EXPECT_EQ(flash_new(0, 5), nullptr);
}

// A picture of 64 x 64 pixels: a steady left half, and on the right a
// flicker at 10 Hz, noise among red, a slow fade, and where the vectors could
// go wrong: colours all new (many of them sharing a slot of the measures'
// table within one vector), the corners of the gamut (the largest changes of
// chromaticity) and a top byte that varies. The changes run in runs that
// start and end anywhere within a vector.
uint32_t busy(int32_t f, int32_t i, uint64_t noise)
{
    static const uint32_t corners[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF, 0xFFFFFF, 0x000000, 0xFF2000};
    const int32_t x = i % 64, y = i / 64;
    if (x < 32) return uint32_t(x * 8) << 8 | uint32_t(y * 4);
    if (y < 12) return square(f, 10) ? 0xFFFFFF : 0x000000;
    if (y < 24) return (x + y + f) % 3 == 0 ? uint32_t(noise) & 0xFFFFFF : 0xFF0000;
    if (y < 36) return uint32_t(noise) & 0xFFFFFF;
    if (y < 44) return corners[(x * 3 + y + f / (1 + x % 4)) % 7];
    if (y < 52) return (uint32_t(noise >> 32) & 0xFF000000u) | (square(f, 7) ? 0xFF0000 : 0x202020);
    return uint32_t(std::min(f, 255)) * 0x010101u;
}

TEST(FlashLimiter, KeepsEveryPixelToTwoFlashesASecondAndLeavesSteadyOnesSharp)
{
    on_every_simd_target([] {
        FLASH_LIMIT* fast = flash_limit_new(64, 64);
        FLASH_LIMIT* plain = flash_limit_new(64, 64);
        FLASH* flash = flash_new(64, 64);
        IMG* picture = picture_of(64, 64);
        uint64_t seed = 7;
        int64_t held = 0;
        for (int32_t f = 0; f < 300; f++) {
            for (int32_t i = 0; i < 64 * 64; i++) picture->pixels[i] = busy(f, i, splitmix_next(seed));
            // Frames 20 ms apart on the pacing clock.
            const IMG* a = flash_limit_apply(fast, picture, f, 1'000'000 + f * 20'000);
            const IMG* b = flash_limit_apply_plain(plain, picture, f, 1'000'000 + f * 20'000);
            ASSERT_TRUE(a && b);
            ASSERT_EQ(std::memcmp(a->pixels, b->pixels, 64 * 64 * 4), 0) << "frame " << f;
            ASSERT_EQ(std::memcmp(fast->pixels, plain->pixels, 64 * 64 * 16), 0) << "detectors, frame " << f;
            EXPECT_EQ(fast->held, plain->held);
            held += fast->held;
            ASSERT_TRUE(flash_add(flash, a));
            EXPECT_LE(flash->second.most_flashes[flash_general], 2) << "frame " << f;
            EXPECT_LE(flash->second.most_flashes[flash_red], 2) << "frame " << f;
            for (int32_t i = 0; i < 64 * 64; i += 64) EXPECT_EQ(a->pixels[i], picture->pixels[i]);
        }
        EXPECT_GT(held, 0);
        img_delete(&picture);
        flash_delete(&flash);
        flash_limit_delete(&plain);
        flash_limit_delete(&fast);
    });
}

TEST(FlashLimiter, ASecondOnThePacingClockHoldsFramesThatComeFast)
{
    // A 25 Hz flicker at 500 frames a second: by frame count alone five
    // transitions would be allowed every 50 frames, ten a second.
    FLASH_LIMIT* limit = flash_limit_new(1, 1);
    IMG* picture = picture_of(1, 1);
    int32_t changes = 0;
    uint32_t last = 0;
    for (int32_t f = 0; f < 500; f++) {
        picture->pixels[0] = f % 2 ? 0xFFFFFF : 0;
        const IMG* shown = flash_limit_apply(limit, picture, f, f * 2'000);
        if (f > 0 && shown->pixels[0] != last) changes++;
        last = shown->pixels[0];
    }
    EXPECT_EQ(changes, flash_limit_transitions);
    img_delete(&picture);
    flash_limit_delete(&limit);
}

}  // namespace
