// MUSIC: the ever-changing loop that the soundtrack plays.
//
// There are no notes, tracks or tempo: a re-arrangement picks one sound and
// lays copies of it around the loop, and blending drifts the playing loop
// towards the latest arrangement a small step at a time, so every change is
// heard as a cross-fade while the loop repeats.
#include "music/music.h"

#include "base/base.h"
#include "list/list.h"
#include "rand/rand.h"
#include "sample/sample.h"
#include "sound/sound.h"

#include <cstdlib>

extern const MODULE_ID music_module = {"MUSIC", "20261215", "VORN4026", "any", "sound"};

// The sequencer reports nothing: its failures are always silent.
static void music_fail(void) { base_report(false, "MUSIC error"); }

// Three seconds of sound.
static constexpr int32_t music_loop_length = 3 * sound_rate;

enum music_style { music_plain, music_faded, music_odd };

// Makes a MUSIC with an empty sound set and a silent loop.
MUSIC* music_new(void)
{
    MUSIC* music = static_cast<MUSIC*>(std::calloc(1, sizeof(MUSIC)));
    if (!music) { music_fail(); return nullptr; }
    music->period = 300;
    music->sounds = list_new();
    music->output = sample_new();
    if (music->output) sample_set_length(music->output, music_loop_length);
    if (!music->sounds || !music->output || music->output->length != music_loop_length) {
        if (music->sounds) list_delete(&music->sounds);
        if (music->output) sample_delete(&music->output);
        std::free(music);
        music_fail();
        return nullptr;
    }
    return music;
}

// Frees the loop, the arrangement and the list; the sounds stay their owner's.
void music_delete(MUSIC** music)
{
    if (!music || !*music) { music_fail(); return; }
    MUSIC* m = *music;
    if (m->output) sample_delete(&m->output);
    if (m->arrangement) sample_delete(&m->arrangement);
    if (m->sounds) list_delete(&m->sounds);
    std::free(m);
    *music = nullptr;
}

// Appends a sound to the set.
void music_add_sound(MUSIC* music, SAMPLE* sound)
{
    if (!music || !music->sounds || !sound) { music_fail(); return; }
    list_push(music->sounds, sound);
}

// Gives the music a cleared arrangement as long as its loop; false without one.
static bool music_fresh_arrangement(MUSIC* music)
{
    const int32_t length = music->output->length;
    if (music->arrangement && music->arrangement->length != length) sample_delete(&music->arrangement);
    if (!music->arrangement) {
        music->arrangement = sample_new();
        if (!music->arrangement) return false;
        sample_set_length(music->arrangement, length);
        if (music->arrangement->length != length) { sample_delete(&music->arrangement); return false; }
    }
    sample_clear(music->arrangement);
    return true;
}

// The shared frame of the three arrangements: the six draws, the copies,
// the level for their number and the shift round the loop.
static void music_arrange_style(MUSIC* music, music_style style)
{
    if (!music || !music->output || !music->output->values || !music->sounds) { music_fail(); return; }
    if (!music_fresh_arrangement(music)) { music_fail(); return; }
    SAMPLE* arrangement = music->arrangement;
    const int32_t length = arrangement->length;

    // Six draws, always all six and in this order.
    const int32_t r1 = rand_next();
    const int32_t r2 = rand_next();
    const int32_t r3 = rand_next();
    const int32_t r4 = rand_next();
    const int32_t r5 = rand_next();
    const int32_t r6 = rand_next();
    const int32_t offset = (r2 % 2) * (length >> 1) + (r3 % 2) * (length >> 2) + (r4 % 2) * (length >> 4) +
                           (r5 % 2) * (length >> 3);
    const int32_t c = r6 % 4;

    // An empty sound set leaves the arrangement silent.
    const int32_t count = music->sounds->count;
    SAMPLE* sound = count > 0 ? static_cast<SAMPLE*>(list_get(music->sounds, r1 % count)) : nullptr;
    if (!sound || length <= 0) return;

    int32_t copies = 1 << c;
    int32_t spacing = length / copies;
    if (style == music_odd) {
        copies = (1 << c) - 1;
        if (copies == 0) copies = 5;
        spacing = length / (copies + 1);
    }
    for (int32_t i = 0; i < copies; i++) {
        sample_add(arrangement, sound);
        // Earlier copies are faded again at every later step.
        if (style == music_faded) sound_fade_out(arrangement);
        sample_rotate(arrangement, spacing);
    }
    sample_mul(arrangement, 4 - c);
    sample_shr(arrangement, 2);
    sample_rotate(arrangement, offset);
}

// Lays 1, 2, 4 or 8 copies of one random sound around the loop.
void music_arrange(MUSIC* music) { music_arrange_style(music, music_plain); }

// Lays 1, 2, 4 or 8 copies, each fading what was laid before.
void music_arrange_faded(MUSIC* music) { music_arrange_style(music, music_faded); }

// Lays 5, 1, 3 or 7 copies with one gap per loop.
void music_arrange_odd(MUSIC* music) { music_arrange_style(music, music_odd); }

// Mixes the arrangement into the loop by one n-th.
void music_blend(MUSIC* music, int32_t divisor)
{
    if (!music || !music->output || !music->output->values || !music->arrangement ||
        !music->arrangement->values || divisor <= 1) {
        music_fail();
        return;
    }
    // One pass doing what multiply, add and divide do in three: the sum
    // wraps as 32-bit, the division truncates toward zero.
    int32_t* out = music->output->values;
    const int32_t* arr = music->arrangement->values;
    const uint32_t keep = uint32_t(divisor - 1);
    const int32_t length = music->output->length;
    const int32_t shared = length < music->arrangement->length ? length : music->arrangement->length;
    for (int32_t i = 0; i < shared; i++) out[i] = int32_t(uint32_t(out[i]) * keep + uint32_t(arr[i])) / divisor;
    for (int32_t i = shared; i < length; i++) out[i] = int32_t(uint32_t(out[i]) * keep) / divisor;
}
