// SAMPLE: integer sample buffers and their signal operations.
#include "sample/sample.h"

#include "base/base.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID sample_module = {"SAMPLE", "20261215", "VORN4026", "any", "sound"};

static void sample_fail(void) { base_report(false, "SAMPLE error"); }

static bool sample_ok(const SAMPLE* s) { return s && s->values; }

// Wrapping signed arithmetic, done on unsigned values to stay defined.
static inline int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
static inline int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// Makes an empty buffer with room for 32 values.
SAMPLE* sample_new(void)
{
    SAMPLE* s = static_cast<SAMPLE*>(std::calloc(1, sizeof(SAMPLE)));
    if (!s) { sample_fail(); return nullptr; }
    s->values = static_cast<int32_t*>(std::calloc(32, sizeof(int32_t)));
    if (!s->values) { std::free(s); sample_fail(); return nullptr; }
    s->capacity = 32;
    return s;
}

// Frees the storage and the record, and nulls the caller's handle.
void sample_delete(SAMPLE** sample)
{
    if (!sample || !*sample) { sample_fail(); return; }
    std::free((*sample)->values);
    std::free(*sample);
    *sample = nullptr;
}

// Replaces the storage by `capacity` zeros holding the first values.
void sample_reserve(SAMPLE* sample, int32_t capacity)
{
    if (!sample || capacity <= 0) { sample_fail(); return; }
    int32_t* values = static_cast<int32_t*>(std::calloc(capacity, sizeof(int32_t)));
    if (!values) { sample_fail(); return; }
    int32_t keep = sample->length < capacity ? sample->length : capacity;
    if (sample->values && keep > 0) std::memcpy(values, sample->values, size_t(keep) * sizeof(int32_t));
    std::free(sample->values);
    sample->values = values;
    sample->capacity = capacity;
    sample->length = keep;
}

// Sets the number of values in use, growing the storage to exactly that.
void sample_set_length(SAMPLE* sample, int32_t length)
{
    if (!sample_ok(sample) || length < 0) { sample_fail(); return; }
    if (sample->capacity < length) {
        int32_t old_capacity = sample->capacity;
        sample_reserve(sample, length);
        if (sample->capacity == old_capacity) return;  // no memory: unchanged
    }
    sample->length = length;
}

// Answers the value at `index`, or 0 outside the buffer.
int32_t sample_get(SAMPLE* sample, int32_t index)
{
    if (!sample_ok(sample)) { sample_fail(); return 0; }
    if (index < 0 || index >= sample->length) return 0;
    return sample->values[index];
}

// Stores a value; an index outside the buffer is ignored.
void sample_set(SAMPLE* sample, int32_t index, int32_t value)
{
    if (!sample_ok(sample)) { sample_fail(); return; }
    if (index < 0 || index >= sample->length) return;
    sample->values[index] = value;
}

// Sets every value in use to 0.
void sample_clear(SAMPLE* sample)
{
    if (!sample_ok(sample)) { sample_fail(); return; }
    std::memset(sample->values, 0, size_t(sample->length) * sizeof(int32_t));
}

// The smallest value; 0 for an empty buffer.
int32_t sample_min(SAMPLE* sample)
{
    if (!sample_ok(sample)) { sample_fail(); return 0; }
    if (sample->length <= 0) return 0;
    int32_t m = sample->values[sample->length - 1];
    for (int32_t i = sample->length - 1; i >= 0; i--)
        if (sample->values[i] < m) m = sample->values[i];
    return m;
}

// The largest value; 0 for an empty buffer.
int32_t sample_max(SAMPLE* sample)
{
    if (!sample_ok(sample)) { sample_fail(); return 0; }
    if (sample->length <= 0) return 0;
    int32_t m = sample->values[sample->length - 1];
    for (int32_t i = sample->length - 1; i >= 0; i--)
        if (sample->values[i] > m) m = sample->values[i];
    return m;
}

static int32_t shorter_length(const SAMPLE* a, const SAMPLE* b)
{
    return a->length < b->length ? a->length : b->length;
}

// Adds `other` into `sample` over the shorter length.
void sample_add(SAMPLE* sample, SAMPLE* other)
{
    if (!sample_ok(sample) || !sample_ok(other)) { sample_fail(); return; }
    int32_t* s = sample->values;
    const int32_t* t = other->values;
    for (int32_t i = shorter_length(sample, other) - 1; i >= 0; i--) s[i] = wrap_add(s[i], t[i]);
}

// Multiplies `sample` by `other` value by value over the shorter length.
void sample_mul_sample(SAMPLE* sample, SAMPLE* other)
{
    if (!sample_ok(sample) || !sample_ok(other)) { sample_fail(); return; }
    int32_t* s = sample->values;
    const int32_t* t = other->values;
    for (int32_t i = shorter_length(sample, other) - 1; i >= 0; i--) s[i] = wrap_mul(s[i], t[i]);
}

// Multiplies every value by `factor`.
void sample_mul(SAMPLE* sample, int32_t factor)
{
    if (!sample_ok(sample)) { sample_fail(); return; }
    int32_t* s = sample->values;
    for (int32_t i = sample->length - 1; i >= 0; i--) s[i] = wrap_mul(s[i], factor);
}

// Divides every value by `divisor`, truncating toward zero.
void sample_div(SAMPLE* sample, int32_t divisor)
{
    // Division by 0 is refused and changes nothing.
    if (!sample_ok(sample) || divisor == 0) { sample_fail(); return; }
    int32_t* s = sample->values;
    for (int32_t i = sample->length - 1; i >= 0; i--) {
        // INT32_MIN / -1 wraps to INT32_MIN instead of trapping.
        s[i] = (divisor == -1) ? wrap_mul(s[i], -1) : s[i] / divisor;
    }
}

// Shifts every value right arithmetically; the count is taken modulo 32.
void sample_shr(SAMPLE* sample, int32_t count)
{
    if (!sample_ok(sample) || count > 32) { sample_fail(); return; }
    int32_t n = count & 31;
    int32_t* s = sample->values;
    for (int32_t i = sample->length - 1; i >= 0; i--) s[i] = s[i] >> n;
}

// Scales the values so that the largest magnitude becomes `peak` (or peak - 1).
void sample_normalize(SAMPLE* sample, int32_t peak)
{
    if (!sample_ok(sample)) { sample_fail(); return; }
    if (sample->length <= 0) return;
    int64_t lo = sample_min(sample), hi = sample_max(sample);
    int64_t m = (lo < 0 ? -lo : lo) > (hi < 0 ? -hi : hi) ? (lo < 0 ? -lo : lo) : (hi < 0 ? -hi : hi);
    if (m == 0) return;
    int64_t factor = (int64_t(peak) * (int64_t(1) << 32)) / m;
    int32_t* s = sample->values;
    for (int32_t i = sample->length - 1; i >= 0; i--) {
        // floor of the 64-bit product over 2^32: the arithmetic shift of the
        // full product, which fits because |v| * |factor| <= 2^31 * 2^63 / m.
        __int128 product = static_cast<__int128>(s[i]) * factor;
        s[i] = static_cast<int32_t>(static_cast<int64_t>(product >> 32));
    }
}

// Exchanges two separate runs of `count` values through a stack buffer.
static void sample_swap_runs(int32_t* a, int32_t* b, int32_t count)
{
    int32_t buffer[1024];
    for (int32_t done = 0; done < count; done += 1024) {
        const size_t bytes = size_t(count - done < 1024 ? count - done : 1024) * sizeof(int32_t);
        std::memcpy(buffer, a + done, bytes);
        std::memcpy(a + done, b + done, bytes);
        std::memcpy(b + done, buffer, bytes);
    }
}

// Rotates n values m places toward the start in place: equal runs are
// swapped from the longer side until the shorter fits the buffer, which is
// then parked while the rest slides over.
static void sample_rotate_left(int32_t* values, int32_t n, int32_t m)
{
    int32_t buffer[1024];
    while (m > 0 && m < n) {
        const int32_t head = m, tail = n - m;
        if (head <= tail && head <= 1024) {
            std::memcpy(buffer, values, size_t(head) * sizeof(int32_t));
            std::memmove(values, values + head, size_t(tail) * sizeof(int32_t));
            std::memcpy(values + tail, buffer, size_t(head) * sizeof(int32_t));
            return;
        }
        if (tail < head && tail <= 1024) {
            std::memcpy(buffer, values + head, size_t(tail) * sizeof(int32_t));
            std::memmove(values + tail, values, size_t(head) * sizeof(int32_t));
            std::memcpy(values, buffer, size_t(tail) * sizeof(int32_t));
            return;
        }
        if (head <= tail) {
            // [A][B1][B2] -> [B1][A][B2]; then [A][B2] still turns by head.
            sample_swap_runs(values, values + head, head);
            values += head;
            n -= head;
        } else {
            // [A1][A2][B] -> [A1][B][A2]; then [A1][B] turns by head - tail.
            sample_swap_runs(values + head - tail, values + head, tail);
            n -= tail;
            m = head - tail;
        }
    }
}

// Rotates the values by `offset` places toward the end, wrapping around.
void sample_rotate(SAMPLE* sample, int32_t offset)
{
    // A negative offset rotates toward the start.
    if (!sample_ok(sample) || sample->length <= 0) { sample_fail(); return; }
    int32_t length = sample->length;
    int32_t k = offset % length;
    if (k < 0) k += length;
    int32_t capacity = length > 32 ? length : 32;
    // Storage already of the replacement's size is rotated where it is: the
    // music rotates its arrangement several times a re-arrangement, and a
    // fresh half-megabyte block each time scatters the heap.
    if (sample->capacity == capacity) {
        sample_rotate_left(sample->values, length, (length - k) % length);
        std::memset(sample->values + length, 0, size_t(capacity - length) * sizeof(int32_t));
        return;
    }
    int32_t* values = static_cast<int32_t*>(std::calloc(capacity, sizeof(int32_t)));
    if (!values) { sample_fail(); return; }
    std::memcpy(values + k, sample->values, size_t(length - k) * sizeof(int32_t));
    std::memcpy(values, sample->values + (length - k), size_t(k) * sizeof(int32_t));
    std::free(sample->values);
    sample->values = values;
    sample->capacity = capacity;
}

// Copies `count` values between two buffers (or within one, overlap-safe).
void sample_copy_range(SAMPLE* source, SAMPLE* destination, int32_t count, int32_t source_index,
                       int32_t destination_index)
{
    if (!sample_ok(source) || !sample_ok(destination) || count < 0 || source_index < 0 ||
        destination_index < 0 || int64_t(source_index) + count > source->length ||
        int64_t(destination_index) + count > destination->length) {
        sample_fail();
        return;
    }
    std::memmove(destination->values + destination_index, source->values + source_index,
                 size_t(count) * sizeof(int32_t));
}

// Writes one value per index on the straight run from (x0, y0) to (x1, y1).
void sample_line(SAMPLE* sample, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // x0 > x1 is refused; a steep line with x0 = x1 writes y0 once.
    if (!sample_ok(sample) || x0 < 0 || x1 >= sample->length || x0 > x1) { sample_fail(); return; }
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    int32_t step = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    if (dy < 0) dy = -dy;
    int32_t y = y0;
    int32_t* v = sample->values;
    if (dx > dy) {
        int32_t err = dx >> 1;
        for (int32_t x = x0; x <= x1; x++) {
            v[x] = y;
            err -= dy;
            if (err <= 0) { err += dx; y += step; }
        }
    } else {
        if (dx == 0) { v[x0] = y; return; }
        int32_t err = dy >> 1;
        for (int32_t x = x0; x <= x1; x++) {
            v[x] = y;
            while (err > 0) { y += step; err -= dx; }
            err += dy;
        }
    }
}

// The low 16-bit halves of the values' two's-complement form.
static void sample_cut16(int16_t* out, const int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; i++) out[i] = int16_t(uint16_t(uint32_t(values[i])));
}

int32_t sample_next_block16(const SAMPLE* sample, int32_t* position, int32_t block, int16_t* out, bool* ended)
{
    const int32_t length = (sample && sample->values) ? sample->length : 0;
    *ended = int64_t(*position) + block > length;
    if (!*ended) {
        if (out) sample_cut16(out, sample->values + *position, block);
        *position += block;
        return block;
    }
    // The last block stays short: the next starts from the beginning.
    const int32_t count = length > *position ? length - *position : 0;
    if (count > 0 && out) sample_cut16(out, sample->values + *position, count);
    *position = 0;
    return count;
}
