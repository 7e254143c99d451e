// MUSIC: a three-second loop that keeps re-arranging a set of sounds.
//
// music_arrange* lays one randomly chosen sound a few times, evenly spaced,
// into `arrangement` and shifts it by a random fraction of the loop;
// music_blend pulls `output` one n-th of the way towards the arrangement.
// `output` is changed in place, so a stream playing it hears every change.
// The MUSIC keeps the SAMPLEs given to it and never frees them.
#pragma once
#include <cstdint>

struct LIST;
struct SAMPLE;

struct MUSIC {
    int32_t period;        // frames between re-arrangements; 300 after music_new
    SAMPLE* output;        // the loop being played: 132300 values
    LIST* sounds;          // the sound set, in the order added
    SAMPLE* arrangement;   // the latest arrangement; null until the first
};

// A new MUSIC with no sounds and a silent output loop.
MUSIC* music_new(void);
// Frees the loop, the arrangement and the list (not the sounds); nulls the handle.
void music_delete(MUSIC** music);
void music_add_sound(MUSIC* music, SAMPLE* sound);
// 1, 2, 4 or 8 copies at full to quarter level.
void music_arrange(MUSIC* music);
// Like music_arrange, fading the whole arrangement after each copy.
void music_arrange_faded(MUSIC* music);
// 5, 1, 3 or 7 copies spaced as if there were one more.
void music_arrange_odd(MUSIC* music);
// output = (output x (n - 1) + arrangement) / n, truncating; n > 1.
void music_blend(MUSIC* music, int32_t divisor);
