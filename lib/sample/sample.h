// SAMPLE: a growable buffer of signed 32-bit values with integer signal
// operations.
//
// Sound is sound_rate (base.h) values per second at full scale 32767; the same buffer
// serves as a plain integer table. Arithmetic wraps, nothing clamps. Storage
// grows to exactly the size asked for and keeps values beyond `length`.
#pragma once
#include <cstdint>

struct SAMPLE {
    int32_t length;    // values in use
    int32_t capacity;  // values the storage holds
    int32_t* values;
};

// Creation and size.
SAMPLE* sample_new(void);
void sample_delete(SAMPLE** sample);
void sample_set_length(SAMPLE* sample, int32_t length);
void sample_reserve(SAMPLE* sample, int32_t capacity);

// Access.
int32_t sample_get(SAMPLE* sample, int32_t index);
void sample_set(SAMPLE* sample, int32_t index, int32_t value);
void sample_clear(SAMPLE* sample);
int32_t sample_min(SAMPLE* sample);
int32_t sample_max(SAMPLE* sample);

// Value by value.
void sample_add(SAMPLE* sample, SAMPLE* other);
void sample_mul_sample(SAMPLE* sample, SAMPLE* other);
void sample_mul(SAMPLE* sample, int32_t factor);
void sample_div(SAMPLE* sample, int32_t divisor);
void sample_shr(SAMPLE* sample, int32_t count);
void sample_normalize(SAMPLE* sample, int32_t peak);

// Rearranging.
void sample_rotate(SAMPLE* sample, int32_t offset);
void sample_copy_range(SAMPLE* source, SAMPLE* destination, int32_t count, int32_t source_index,
                       int32_t destination_index);
void sample_line(SAMPLE* sample, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Sound out: cuts the next block of at most `block` values from `*position`
// on into `out` as 16-bit values (the low halves, never clamped; with `out`
// null the block is only passed over) and moves `*position` past it;
// answers the block's length. A block that would run
// past the end is the sample's last: it stays short (it may be empty),
// `*ended` is set and `*position` goes back to 0. A null or empty sample
// gives an empty last block.
int32_t sample_next_block16(const SAMPLE* sample, int32_t* position, int32_t block, int16_t* out, bool* ended);
