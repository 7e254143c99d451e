// MUSIC: the three arrangements checked against where their copies must
// land (one-value sounds make every copy a single impulse), the six draws
// in order, and the blend against its multiply-add-divide form.
#include "list/list.h"
#include "music/music.h"
#include "rand/rand.h"
#include "sample/sample.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Gives the music sounds of a single value, so that each copy in an arrangement shows up as one
// impulse with a predictable place and level. The six random draws are replayed for a seed and
// turned into a map from position to value, which is compared with the same kind of map read from
// the real arrangement. The random generator is shared state, so a test reseeds it right before a
// call whose draws it checks. The sounds stay with the test, while the MUSIC releases its output
// and arrangement.
constexpr int32_t L = 132300;

SAMPLE* make(int32_t length, int32_t fill = 0)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, length);
    for (int32_t i = 0; i < length; i++) s->values[i] = fill;
    return s;
}

struct Draws {
    int32_t r[6];
};

// Leaves the generator just after the sixth draw, so the caller's next rand_next gives the
// seventh.
Draws draws_for(unsigned seed)
{
    rand_seed(seed);
    Draws d;
    for (int32_t& r : d.r) r = rand_next();
    return d;
}

// The first seed whose sixth draw gives c.
unsigned seed_for_c(int32_t c, unsigned from)
{
    for (unsigned seed = from;; seed++)
        if (draws_for(seed).r[5] % 4 == c) return seed;
}

// The values index the table of arranging functions in the test below, so both must keep the same
// order.
enum Style { plain, faded, odd };

// Where each copy ends up and at what level, worked out copy by copy.
std::map<int32_t, int32_t> expected_impulses(Style style, const Draws& d, const std::vector<int32_t>& sound_levels)
{
    const int32_t c = d.r[5] % 4;
    const int32_t level = sound_levels[d.r[0] % int32_t(sound_levels.size())];
    // The third draw after the sound's adds a sixteenth and the fourth an eighth, not the other
    // way round. With only r[1] and r[4] odd the offset is 66150 + 16537 = 82687.
    const int32_t offset = (d.r[1] % 2) * (L >> 1) + (d.r[2] % 2) * (L >> 2) + (d.r[3] % 2) * (L >> 4) +
                           (d.r[4] % 2) * (L >> 3);
    int32_t copies = 1 << c, spacing = L / copies;
    if (style == odd) {
        // For c = 0 this gives 5 copies spaced 22050 apart, and for c = 3 it gives 7 copies spaced
        // 16537. Dividing by one more than the number of copies leaves a gap in the ring of
        // copies.
        copies = c == 0 ? 5 : (1 << c) - 1;
        spacing = L / (copies + 1);
    }
    // The fade's ramp, read off by fading 32768s.
    SAMPLE* ramp = make(L, 32768);
    sound_fade_out(ramp);
    std::vector<int64_t> position, value;
    // Each round puts a new copy at 0, fades all copies laid so far where they now stand, and then
    // moves them on. The first copy is therefore faded once per round, at a different place each
    // time. With two plain copies 66150 apart, the first wraps back to 0 and the second ends at
    // 66150.
    for (int32_t k = 0; k < copies; k++) {
        position.push_back(0);
        value.push_back(level);
        if (style == faded)
            for (size_t j = 0; j < position.size(); j++) value[j] = (value[j] * ramp->values[position[j]]) >> 15;
        for (int64_t& p : position) p = (p + spacing) % L;
    }
    sample_delete(&ramp);
    std::map<int32_t, int32_t> impulses;
    for (size_t j = 0; j < position.size(); j++) {
        // The level drops as copies grow: at c = 3 a value of 4000 becomes 1000. Zeros are left
        // out because impulses_of lists none.
        const int32_t v = int32_t((value[j] * (4 - c)) >> 2);
        if (v != 0) impulses[int32_t((position[j] + offset) % L)] += v;
    }
    return impulses;
}

std::map<int32_t, int32_t> impulses_of(const SAMPLE* s)
{
    std::map<int32_t, int32_t> found;
    for (int32_t i = 0; i < s->length; i++)
        if (s->values[i] != 0) found[i] = s->values[i];
    return found;
}

TEST(Music, NewHasASilentLoopAndNoArrangement)
{
    MUSIC* music = music_new();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->period, 300);
    ASSERT_NE(music->output, nullptr);
    EXPECT_EQ(music->output->length, L);
    EXPECT_EQ(sample_min(music->output), 0);
    EXPECT_EQ(sample_max(music->output), 0);
    EXPECT_EQ(music->sounds->count, 0);
    EXPECT_EQ(music->arrangement, nullptr);
    music_add_sound(music, nullptr);
    music_add_sound(nullptr, music->output);
    EXPECT_EQ(music->sounds->count, 0);
    music_delete(&music);
    EXPECT_EQ(music, nullptr);
}

TEST(Music, ArrangementsLayTheirCopiesWhereTheDrawsSay)
{
    const std::vector<int32_t> levels = {4000, 8000, 12000};
    MUSIC* music = music_new();
    std::vector<SAMPLE*> sounds;
    for (int32_t v : levels) {
        sounds.push_back(make(1, v));
        music_add_sound(music, sounds.back());
    }
    void (*const arrange[])(MUSIC*) = {music_arrange, music_arrange_faded, music_arrange_odd};
    unsigned seed = 1;
    for (Style style : {plain, faded, odd}) {
        for (int32_t c = 0; c < 4; c++) {
            // Two seeds for each count, so that sound index and offset vary.
            for (int n = 0; n < 2; n++) {
                // Starting after the last seed makes the second round for the same c use another
                // one.
                seed = seed_for_c(c, seed + 1);
                const Draws d = draws_for(seed);
                // Taken before reseeding; the arrangement must use exactly six numbers for the
                // next one to match it.
                const int32_t seventh = rand_next();
                rand_seed(seed);
                arrange[style](music);
                EXPECT_EQ(rand_next(), seventh) << "exactly six draws";
                ASSERT_NE(music->arrangement, nullptr);
                ASSERT_EQ(music->arrangement->length, L);
                EXPECT_EQ(impulses_of(music->arrangement), expected_impulses(style, d, levels))
                    << "style " << style << " c " << c << " seed " << seed;
            }
        }
    }
    music_delete(&music);
    // Deleting the music leaves the added sounds alone, so the test releases them itself.
    for (SAMPLE*& s : sounds) sample_delete(&s);
}

TEST(Music, ArrangementFollowsTheLoopAndEmptySetStaysSilent)
{
    MUSIC* music = music_new();
    SAMPLE* sound = make(1, 4000);
    // Without sounds: the arrangement is made, cleared and stays silent,
    // and the six draws are still taken.
    rand_seed(5);
    for (int i = 0; i < 6; i++) rand_next();
    const int32_t seventh = rand_next();
    rand_seed(5);
    music_arrange(music);
    EXPECT_EQ(rand_next(), seventh);
    ASSERT_NE(music->arrangement, nullptr);
    EXPECT_TRUE(impulses_of(music->arrangement).empty());
    // A loop of another length gets an arrangement of that length.
    music_add_sound(music, sound);
    // Only the output's length changes here; the arrangement made earlier has to take the new
    // length on the next call.
    sample_set_length(music->output, 1000);
    music_arrange_odd(music);
    EXPECT_EQ(music->arrangement->length, 1000);
    EXPECT_FALSE(impulses_of(music->arrangement).empty());
    music_arrange(nullptr);
    music_delete(&music);
    sample_delete(&sound);
}

TEST(Music, BlendIsMultiplyAddDivide)
{
    MUSIC* music = music_new();
    SAMPLE* before = make(L);
    // No arrangement yet: nothing changes.
    music->output->values[0] = 77;
    music_blend(music, 127);
    EXPECT_EQ(music->output->values[0], 77);

    music->arrangement = make(L);
    rand_seed(3);
    for (int32_t i = 0; i < L; i++) {
        // Wide values, so that the product and the sum wrap.
        music->output->values[i] = int32_t(uint32_t(rand_next()) * 2654435761u);
        music->arrangement->values[i] = int32_t(uint32_t(rand_next()) * 40503u);
    }
    // An odd negative value shows the rounding: with n = 2, (-101 * 1 + 0) / 2 is -50, while a
    // right shift would give -51.
    music->output->values[0] = -101;
    music->arrangement->values[0] = 0;
    for (int32_t i = 0; i < L; i++) before->values[i] = music->output->values[i];

    // Counts below 2 must leave the loop as it is, which also spares a division by zero.
    for (int32_t n : {0, 1, -3}) {
        music_blend(music, n);
        ASSERT_EQ(std::vector<int32_t>(music->output->values, music->output->values + L),
                  std::vector<int32_t>(before->values, before->values + L))
            << n;
    }
    // The reference goes through the same steps as the output, so both carry over from one n to
    // the next. The 2 must come first, because the check for -50 needs the untouched -101.
    for (int32_t n : {2, 127, 160}) {
        sample_mul(before, n - 1);
        sample_add(before, music->arrangement);
        sample_div(before, n);
        music_blend(music, n);
        ASSERT_EQ(std::vector<int32_t>(music->output->values, music->output->values + L),
                  std::vector<int32_t>(before->values, before->values + L))
            << n;
        if (n == 2) {
            EXPECT_EQ(music->output->values[0], -50);
        }
    }
    music_blend(nullptr, 2);
    music_delete(&music);
    sample_delete(&before);
}

}  // namespace
