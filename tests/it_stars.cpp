// The stars part on the headless platform: four stars in their own colours
// around the centre, on black trails or on white.
#include "demo.h"
#include "demo_started.h"
#include "rand/rand.h"

#include "img/img.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

struct Seen {
    int64_t first;
    std::set<uint32_t> colors;  // of the first frame
    uint32_t corner;            // pixel (0, 0) of the second frame, beyond every star
};

// Records the drawn `frame` (before blur) of the part's first two frames.
void seen_sink(const IMG*, int64_t index, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    const IMG* drawn = demo::frame;
    if (index - seen->first == 0) seen->colors.insert(drawn->pixels, drawn->pixels + drawn->width * drawn->height);
    if (index - seen->first == 1) seen->corner = drawn->pixels[0];
}

TEST(Stars, FourStarsInTheirRingColoursOnTheRunsBackground)
{
    // The seed fixes the look (white or fading) and each ring's colour, the
    // third number a ring draws.
    for (const uint32_t background : {0xFFFFFFu, 0x000000u}) {
        unsigned seed = 1;
        for (;; seed++) {
            rand_seed(seed);
            rand_next();
            if (uint32_t(rand_next() & 1) == (background ? 1u : 0u)) break;
        }
        rand_seed(seed);
        rand_next();
        rand_next();
        uint32_t ring_colors[8];
        for (uint32_t& color : ring_colors) {
            rand_next();
            rand_next();
            color = (uint32_t(rand_next()) & 0x7f7f7f) + 0x808080;
        }

        Seen seen{headless_frame_count(), {}, 1};
        headless_set_frame_sink(seen_sink, &seen);
        headless_push_key(seen.first + 1, ' ');
        rand_seed(seed);
        demo::demo_part_stars();
        headless_set_frame_sink(nullptr, nullptr);

        EXPECT_EQ(headless_frame_count() - seen.first, 2);
        // Each star's two colours show, the thick ones around the thin ones.
        for (int i = 0; i < 8; i++) EXPECT_TRUE(seen.colors.count(ring_colors[i])) << "star " << i / 2 << " ring " << i % 2;
        EXPECT_EQ(seen.corner, background);
        EXPECT_EQ(demo::blur_on, 1);
        EXPECT_EQ(demo::white_on, background ? 1 : 0);
        EXPECT_EQ(demo::fade_on, background ? 0 : 1);
    }
}

}  // namespace
