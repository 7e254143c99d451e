// SOUND: the one-second sine table and its phase stepping, the square
// wave's periods and kept tail, noise drawn from the last index down, and
// the fade that must equal the ramp drawn with sample_line.
#include "sample/sample.h"
#include "rand/rand.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

SAMPLE* make(int32_t length, int32_t fill = 0)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, length);
    for (int32_t i = 0; i < length; i++) s->values[i] = fill;
    return s;
}

std::vector<int32_t> values(const SAMPLE* s) { return std::vector<int32_t>(s->values, s->values + s->length); }

TEST(Sine, OneHertzIsTheQuarterWaveTable)
{
    SAMPLE* s = make(44100);
    sound_sine(s, 1);
    const double h = 1.5707963705062866;  // pi / 2 in single precision
    for (int32_t i = 0; i <= 11025; i++) {
        const int32_t v = int32_t(std::sin(double(i) * h / 11025.0) * 32767.0);
        ASSERT_EQ(s->values[i], v) << i;
        ASSERT_EQ(s->values[22050 - i], v) << i;
        ASSERT_EQ(s->values[22050 + i], -v) << i;
        if (i > 0) {
            ASSERT_EQ(s->values[44100 - i], -v) << i;
        }
    }
    EXPECT_EQ(s->values[11025], 32766);
    EXPECT_EQ(sample_max(s), 32766);
    EXPECT_EQ(sample_min(s), -32766);
    sample_delete(&s);
}

TEST(Sine, StepsLikeTheFixedPointPhase)
{
    SAMPLE* table = make(44100);
    sound_sine(table, 1);
    SAMPLE* s = make(44100 * 2 + 7, 5);
    for (int32_t f : {11025, 32, 440, 1976, 3951, 21436}) {
        sound_sine(s, f);
        int32_t phase = 0;
        for (int32_t i = 0; i < s->length; i++) {
            ASSERT_EQ(s->values[i], table->values[phase >> 15]) << f << " at " << i;
            phase += f * 32768;
            if (phase >= 1445068800) phase -= 1445068800;
        }
    }
    SAMPLE* eight = make(8);
    sound_sine(eight, 11025);
    EXPECT_EQ(values(eight), (std::vector<int32_t>{0, 32766, 0, -32766, 0, 32766, 0, -32766}));
    sample_delete(&eight);
    sample_delete(&s);
    sample_delete(&table);
}

TEST(Square, WholePeriodsWithShortNegativeHalfAndKeptTail)
{
    struct Case {
        int32_t frequency;
        int32_t length;
        std::vector<int32_t> expected;
    };
    const int32_t H = 32767, L = -32768, K = 7;  // K: kept from before
    const Case cases[] = {
        {11025, 10, {H, H, 0, 0, H, H, 0, 0, K, K}},
        {4410, 23, {H, H, H, H, H, 0, L, L, L, 0, H, H, H, H, H, 0, L, L, L, 0, K, K, K}},
        // A period of 7.35 values (240844 / 32768): the two periods differ.
        {6000, 16, {H, H, H, 0, L, L, 0, H, H, H, H, 0, L, 0, K, K}},
    };
    for (const Case& c : cases) {
        SAMPLE* s = make(c.length, K);
        sound_square(s, c.frequency);
        EXPECT_EQ(values(s), c.expected) << c.frequency;
        sample_delete(&s);
    }
}

TEST(Square, VeryShortPeriodsStayInTheBufferAndZeroChangesNothing)
{
    SAMPLE* s = make(11025, 7);
    sound_square(s, 28160);  // 1.57 values a period
    for (int32_t v : values(s)) ASSERT_TRUE(v == 32767 || v == 0 || v == -32768 || v == 7);
    // Period 0 covers index 0 only (mid 0, end 1): its 0 at mid and the 0
    // after it; period 1 starts at index 1 with one positive value.
    EXPECT_EQ(std::vector<int32_t>(s->values, s->values + 5), (std::vector<int32_t>{0, 32767, 0, 0, 32767}));
    sample_delete(&s);
    SAMPLE* t = make(10, 7);
    sound_square(t, 0);
    sound_square(t, -5);
    EXPECT_EQ(values(t), std::vector<int32_t>(10, 7));
    sample_delete(&t);
}

TEST(Noise, LevelsAreDrawnFromTheLastIndexDown)
{
    struct Case {
        int32_t rate;
        int32_t hold;  // values per level after the first, which stands alone
    };
    for (Case c : {Case{22050, 2}, Case{44100, 1}, Case{11025, 4}}) {
        const int32_t length = 41;
        SAMPLE* s = make(length);
        rand_seed(99);
        sound_noise(s, c.rate);
        const int32_t next_draw = rand_next();
        rand_seed(99);
        std::vector<int32_t> levels;
        for (int32_t i = 0; i < length + 1; i++) levels.push_back((rand_next() & 0xffff) - 32768);
        // The first level lasts until acc first drops below 0: one value at
        // 22050, none at 44100 (drawn, then replaced at once).
        const int32_t first = 22050 / c.rate;
        int32_t drawn = 1;
        for (int32_t k = 0; k < length; k++) {
            const int32_t i = length - 1 - k;
            const int32_t level = k < first ? 0 : 1 + (k - first) / c.hold;
            ASSERT_EQ(s->values[i], levels[level]) << "rate " << c.rate << " index " << i;
            drawn = level + 1;
        }
        // Nothing more was drawn than the levels used.
        rand_seed(99);
        for (int32_t i = 0; i < drawn; i++) rand_next();
        EXPECT_EQ(rand_next(), next_draw) << c.rate;
        sample_delete(&s);
    }
}

// The fade as first described: a ramp drawn by sample_line, multiplied in.
void reference_fade(SAMPLE* s)
{
    SAMPLE* ramp = make(s->length);
    sample_line(ramp, 0, 32767, s->length - 1, 0);
    sample_mul_sample(s, ramp);
    sample_shr(s, 15);
    sample_delete(&ramp);
}

TEST(FadeOut, EqualsTheRampDrawnBySampleLine)
{
    rand_seed(7);
    for (int32_t length : {1, 2, 5, 4410, 11025, 22050, 32767, 32768, 32769, 44100, 132300}) {
        SAMPLE* a = make(length);
        for (int32_t i = 0; i < length; i++) a->values[i] = (rand_next() & 0x1ffff) - 65536;
        SAMPLE* b = make(length);
        for (int32_t i = 0; i < length; i++) b->values[i] = a->values[i];
        for (int pass = 0; pass < 3; pass++) {
            sound_fade_out(a);
            reference_fade(b);
            ASSERT_EQ(values(a), values(b)) << "length " << length << " pass " << pass;
        }
        sample_delete(&a);
        sample_delete(&b);
    }
}

TEST(FadeOut, RampEndsAtZeroOrOneByLength)
{
    // Fading 32768s leaves the ramp itself.
    struct Case {
        int32_t length;
        int32_t last;
    };
    for (Case c : {Case{11025, 1}, Case{22050, 0}, Case{44100, 0}}) {
        SAMPLE* s = make(c.length, 32768);
        sound_fade_out(s);
        EXPECT_EQ(s->values[0], 32767) << c.length;
        EXPECT_EQ(s->values[c.length - 1], c.last) << c.length;
        sample_delete(&s);
    }
    SAMPLE* full = make(44100, 32767);
    sound_fade_out(full);
    EXPECT_EQ(full->values[0], 32766);
    EXPECT_EQ(full->values[44099], 0);
    sample_delete(&full);
}

TEST(Sound, NullSamplesAndEmptyBuffersChangeNothing)
{
    sound_sine(nullptr, 440);
    sound_square(nullptr, 440);
    sound_noise(nullptr, 440);
    sound_fade_out(nullptr);
    // A buffer cut to length 0 keeps its storage and what it held: no
    // generator may write there, as lengthening it again shows.
    const std::vector<int32_t> kept(16, 12345);
    const struct {
        const char* name;
        void (*run)(SAMPLE*);
    } generators[] = {
        {"sine", [](SAMPLE* s) { sound_sine(s, 440); }},
        {"square", [](SAMPLE* s) { sound_square(s, 440); }},
        {"noise", [](SAMPLE* s) { sound_noise(s, 440); }},
        {"fade", [](SAMPLE* s) { sound_fade_out(s); }},
    };
    for (const auto& g : generators) {
        SAMPLE* s = make(int32_t(kept.size()), kept[0]);
        sample_set_length(s, 0);
        g.run(s);
        EXPECT_EQ(s->length, 0) << g.name;
        sample_set_length(s, int32_t(kept.size()));
        EXPECT_EQ(values(s), kept) << g.name;
        sample_delete(&s);
    }
}

}  // namespace
