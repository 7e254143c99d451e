// SOUND: waveform generators over SAMPLEs at sound_rate (base.h) values per second.
//
// sound_sine, sound_square and sound_noise write over the SAMPLE's current
// length (never changing it); sound_fade_out shapes what is there with a
// linear ramp to silence. Values written lie between -32768 and 32767;
// frequencies and rates are whole cycles per second. The first sound_sine
// builds a one-second sine table that stays for the whole run.
#pragma once
#include <cstdint>

struct SAMPLE;

// Sine of `frequency`, from phase 0, stepping `frequency` table entries a value.
void sound_sine(SAMPLE* sample, int32_t frequency);
// Whole periods of a square wave from index 0; the tail after them is kept.
void sound_square(SAMPLE* sample, int32_t frequency);
// Random levels, each held until the next change; about `rate` changes a second.
void sound_noise(SAMPLE* sample, int32_t rate);
// Multiplies by a ramp from 32767 at the first value to 0 at the last, / 32768.
void sound_fade_out(SAMPLE* sample);
