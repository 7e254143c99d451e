// SOUND: sine, square and noise generators and the fade to silence.
//
// Every generator works in integers on the SAMPLE's own storage. The sine
// reads a one-second table of sound_rate entries, so a whole-number frequency f
// is exactly f table steps per value; the square wave is laid in periods of
// 1/32768 of a value; the noise holds random levels for a rate-given time.
#include "sound/sound.h"

#include "base/base.h"
#include "rand/rand.h"
#include "sample/sample.h"

#include <numbers>

extern const MODULE_ID sound_module = {"SOUND", "20261215", "VORN4026", "any", "sound"};

static void sound_fail(void) { base_report(false, "SOUND Error."); }

// One second of 17.15 fixed-point phase.
static constexpr int64_t sound_phase_wrap = int64_t(sound_rate) << 15;

// One period of sine at full scale 32767, made by the first sound_sine.
static SAMPLE* sine_table = nullptr;

static bool sound_ok(const SAMPLE* s) { return s && s->values; }

// Sine of x in [0, pi / 2] from its Taylor series to the x^27 term, in plain
// double additions and multiplications. Every platform rounds those alike,
// whatever its maths library's sin does, so the table is the same bit for
// bit everywhere; on the quarter wave it truncates to what sin gives.
static double sound_quarter_sin(double x)
{
    // x (1 - x^2 / (2 3) (1 - x^2 / (4 5) (1 - ...))), from the innermost term out.
    const double x2 = x * x;
    double sum = 1.0;
    for (int n = 26; n >= 2; n -= 2) sum = 1.0 - x2 / double(n * (n + 1)) * sum;
    return x * sum;
}

// Builds the table by quarter-wave symmetry from single-precision pi / 2, so
// that the quarter points and the mirrored halves match exactly.
static bool sound_make_table(void)
{
    if (sine_table) return true;
    SAMPLE* table = sample_new();
    if (!table) return false;
    sample_set_length(table, sound_rate);
    if (table->length != sound_rate) { sample_delete(&table); return false; }
    const double h = double(float(std::numbers::pi / 2));
    int32_t* t = table->values;
    constexpr int32_t quarter = sound_rate / 4, half = sound_rate / 2;
    static_assert(sound_rate % 4 == 0, "the table's quarter points fall on entries");
    for (int32_t i = 0; i <= quarter; i++) {
        int32_t v = int32_t(sound_quarter_sin(double(i) * h / double(quarter)) * 32767.0);
        t[i] = v;
        t[half - i] = v;
        t[half + i] = -v;
        if (i > 0) t[sound_rate - i] = -v;
    }
    sine_table = table;
    return true;
}

// Fills every value with the sine of `frequency`, starting at phase 0.
void sound_sine(SAMPLE* sample, int32_t frequency)
{
    if (!sound_ok(sample) || !sound_make_table()) { sound_fail(); return; }
    // The 17.15 phase steps exactly `frequency` entries a value and wraps
    // once per pass; stepping whole entries modulo the table gives the same
    // values and stays defined for any frequency (a negative one runs the
    // table backwards, as a sine of the negative frequency should).
    int32_t step = frequency % sound_rate;
    if (step < 0) step += sound_rate;
    const int32_t* table = sine_table->values;
    int32_t* v = sample->values;
    const int32_t n = sample->length;
    int32_t entry = 0;
    // Runs of values between two wraps read the table at a fixed stride.
    for (int32_t i = 0; i < n;) {
        int32_t run = step > 0 ? (sound_rate - 1 - entry) / step + 1 : n - i;
        if (run > n - i) run = n - i;
        const int32_t* t = table + entry;
        for (int32_t k = 0; k < run; k++) v[i + k] = t[k * step];
        i += run;
        entry += run * step;
        if (entry >= sound_rate) entry -= sound_rate;
    }
}

// Writes `value` at indices first .. last, clipped to the buffer.
static void sound_span(int32_t* v, int32_t length, int64_t first, int64_t last, int32_t value)
{
    if (first < 0) first = 0;
    if (last >= length) last = length - 1;
    for (int64_t i = first; i <= last; i++) v[i] = value;
}

// Lays whole periods of a square wave from index 0; later values are kept.
void sound_square(SAMPLE* sample, int32_t frequency)
{
    // Frequency 0 or below has no period and writes nothing.
    if (!sound_ok(sample) || frequency <= 0) { sound_fail(); return; }
    const int64_t period = sound_phase_wrap / frequency;  // in 1/32768 of a value
    if (period <= 0) { sound_fail(); return; }
    const int32_t length = sample->length;
    // Whole periods that fit; 64-bit so that long buffers do not overflow.
    const int64_t periods = (int64_t(length) << 15) / period;
    int32_t* v = sample->values;
    int64_t pos = 0;
    for (int64_t p = 0; p < periods; p++, pos += period) {
        const int64_t start = pos >> 15;
        const int64_t mid = (pos + period / 2) >> 15;
        const int64_t end = (pos + period) >> 15;
        sound_span(v, length, start, mid - 1, 32767);
        sound_span(v, length, mid, mid, 0);
        // The negative half stops one short, and its last place is a 0.
        if (mid + 1 <= end - 2) {
            sound_span(v, length, mid + 1, end - 2, -32768);
            sound_span(v, length, end - 1, end - 1, 0);
        } else {
            sound_span(v, length, mid + 1, mid + 1, 0);
        }
    }
}

// A random level, uniform over -32768 .. 32767.
static int32_t sound_level(void) { return (rand_next() & 0xffff) - 32768; }

// Fills every value with stepped noise, drawn from the last index down.
void sound_noise(SAMPLE* sample, int32_t rate)
{
    if (!sound_ok(sample)) { sound_fail(); return; }
    int32_t acc = sound_rate / 2;
    int32_t level = sound_level();
    int32_t* v = sample->values;
    for (int32_t i = sample->length - 1; i >= 0; i--) {
        acc -= rate;
        if (acc < 0) {
            acc += sound_rate;
            level = sound_level();
        }
        v[i] = level;
    }
}

// Product of a value and a ramp value, wrapping as 32-bit, then >> 15.
static inline int32_t sound_scale(int32_t v, int32_t ramp)
{
    return int32_t(uint32_t(v) * uint32_t(ramp)) >> 15;
}

// Multiplies by the line from (0, 32767) to (length - 1, 0), then >> 15.
void sound_fade_out(SAMPLE* sample)
{
    if (!sound_ok(sample)) { sound_fail(); return; }
    // The ramp is stepped here value by value exactly as sample_line draws
    // it, and applied on the way, so no temporary buffer is needed.
    const int32_t length = sample->length;
    if (length <= 0) return;
    int32_t* v = sample->values;
    // A single value is the ramp's first point.
    if (length == 1) { v[0] = sound_scale(v[0], 32767); return; }
    const int32_t dx = length - 1;
    const int32_t dy = 32767;
    int32_t y = 32767;
    if (dx > dy) {
        int32_t err = dx >> 1;
        for (int32_t x = 0; x < length; x++) {
            v[x] = sound_scale(v[x], y);
            err -= dy;
            if (err <= 0) { err += dx; y--; }
        }
    } else {
        // Steep: the line steps down while err > 0, ceil(err / dx) times.
        // After the first value err lies in dy - dx + 1 .. dy, where that
        // count is `least` or one more, so no division is needed per value.
        int32_t err = dy >> 1;
        const int32_t least = (dy - dx + 1 + dx - 1) / dx;
        for (int32_t x = 0; x < length; x++) {
            v[x] = sound_scale(v[x], y);
            if (x == 0) {
                if (err > 0) {
                    const int32_t steps = (err + dx - 1) / dx;
                    y -= steps;
                    err -= steps * dx;
                }
            } else {
                y -= least;
                err -= least * dx;
                if (err > 0) { y--; err -= dx; }
            }
            err += dy;
        }
    }
}
