// SAMPLE: sizes that keep their values, wrapping arithmetic, normalizing,
// rotation, overlapping copies and the integer line.
#include "sample/sample.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The length is set first so that each index lies inside the sample when its value is stored. The
// caller deletes the result.
SAMPLE* sample_of(std::vector<int32_t> values)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, int32_t(values.size()));
    for (size_t i = 0; i < values.size(); i++) sample_set(s, int32_t(i), values[i]);
    return s;
}

// Copies only the values within the length; storage beyond it, up to the capacity, is not seen
// here.
std::vector<int32_t> values_of(SAMPLE* s) { return std::vector<int32_t>(s->values, s->values + s->length); }

TEST(Sample, NewHasRoomFor32AndLengthensWithZeros)
{
    SAMPLE* s = sample_new();
    EXPECT_EQ(s->capacity, 32);
    EXPECT_EQ(s->length, 0);
    sample_set_length(s, 44100);
    EXPECT_EQ(s->capacity, 44100);
    EXPECT_EQ(sample_min(s), 0);
    EXPECT_EQ(sample_max(s), 0);
    sample_delete(&s);
    EXPECT_EQ(s, nullptr);
}

TEST(Sample, ShorteningAndLengtheningKeepsTheValuesBeyond)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, 44100);
    for (int32_t i = 0; i < 44100; i++) sample_set(s, i, i);
    // Shortening only hides the values from 22050 on. They stay in the storage and come back when
    // the length grows again.
    sample_set_length(s, 22050);
    EXPECT_EQ(sample_get(s, 30000), 0);  // outside the length reads 0
    sample_set_length(s, 44100);
    EXPECT_EQ(sample_get(s, 30000), 30000);
    EXPECT_EQ(sample_get(s, 44100), 0);
    // A negative length is refused and the old one kept.
    sample_set_length(s, -1);
    EXPECT_EQ(s->length, 44100);
    sample_delete(&s);
}

TEST(Sample, ArithmeticOverTheShorterLengthAndRounding)
{
    SAMPLE* s = sample_of({1, 2, 3, 4});
    SAMPLE* t = sample_of({10, 20});
    sample_add(s, t);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{11, 22, 3, 4}));
    // Source and target may be the same sample: each value is doubled.
    sample_add(s, s);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{22, 44, 6, 8}));
    sample_mul_sample(s, t);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{220, 880, 6, 8}));

    // The shift rounds down, so -3 becomes -2 and -1 stays -1. The division further on cuts toward
    // zero instead: -3 / 2 is -1 and -1 / 2 is 0. One cannot replace the other for negative
    // values.
    SAMPLE* r = sample_of({-3, -1, 3, INT32_MAX});
    sample_shr(r, 1);
    EXPECT_EQ(values_of(r), (std::vector<int32_t>{-2, -1, 1, INT32_MAX >> 1}));
    sample_shr(r, 32);  // modulo 32: unchanged
    sample_shr(r, 33);  // refused
    EXPECT_EQ(values_of(r), (std::vector<int32_t>{-2, -1, 1, INT32_MAX >> 1}));

    SAMPLE* d = sample_of({-3, -1, 7});
    sample_div(d, 2);
    EXPECT_EQ(values_of(d), (std::vector<int32_t>{-1, 0, 3}));
    // Division by zero leaves the values as they are.
    sample_div(d, 0);
    EXPECT_EQ(values_of(d), (std::vector<int32_t>{-1, 0, 3}));

    // The product wraps in 32 bits: twice 0x7FFFFFFF is 0xFFFFFFFE, read as -2.
    SAMPLE* w = sample_of({INT32_MAX});
    sample_mul(w, 2);
    EXPECT_EQ(sample_get(w, 0), -2);
    for (SAMPLE* x : {s, t, r, d, w}) sample_delete(&x);
}

TEST(Sample, NormalizeTruncatesTowardTheWantedPeak)
{
    // The exact results would be 32767 and -16383.5. The expected values both lie just below them,
    // so a peak may miss the wanted one by 1.
    SAMPLE* s = sample_of({100, -50});
    sample_normalize(s, 32767);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{32766, -16384}));
    // The peak is the largest magnitude, here 20 from the negative value. A wanted peak of -100
    // gives a factor of -5, which flips the signs.
    SAMPLE* flip = sample_of({10, -20});
    sample_normalize(flip, -100);
    EXPECT_EQ(values_of(flip), (std::vector<int32_t>{-50, 100}));
    // With a peak of 0 there is no factor to work out, and the values must stay 0.
    SAMPLE* silent = sample_of({0, 0});
    sample_normalize(silent, 32767);
    EXPECT_EQ(values_of(silent), (std::vector<int32_t>{0, 0}));
    for (SAMPLE* x : {s, flip, silent}) sample_delete(&x);
}

TEST(Sample, RotateWrapsAndZeroesTheStorageBeyond)
{
    // Offset 7 is taken modulo the length of 5, so both offsets move the first value to index 2.
    for (int32_t offset : {2, 7}) {
        SAMPLE* s = sample_of({1, 2, 3, 4, 5});
        sample_rotate(s, offset);
        EXPECT_EQ(values_of(s), (std::vector<int32_t>{4, 5, 1, 2, 3})) << offset;
        EXPECT_EQ(s->capacity, 32);
        sample_delete(&s);
    }
    // The 3 is hidden beyond length 2. Even a rotation by 0 clears it, unlike shortening alone, so
    // lengthening again reads 0.
    SAMPLE* s = sample_of({1, 2, 3});
    sample_set_length(s, 2);
    sample_rotate(s, 0);
    sample_set_length(s, 3);
    EXPECT_EQ(sample_get(s, 2), 0);
    sample_delete(&s);
}

TEST(Sample, RotateOfALongLoopKeepsItsStorage)
{
    // The music rotates its 132300-value arrangement in every re-arrangement:
    // the loop turns where it is, value for value as a fresh copy would.
    const int32_t length = 132300;
    for (int32_t offset : {1, 1024, 1025, 4410, length / 2, length - 1024, length - 1025, length - 1, length + 7, -3}) {
        SAMPLE* s = sample_new();
        sample_set_length(s, length);
        for (int32_t i = 0; i < length; i++) s->values[i] = i * 7 + 1;
        const int32_t* storage = s->values;
        sample_rotate(s, offset);
        EXPECT_EQ(s->values, storage) << offset;
        EXPECT_EQ(s->capacity, length);
        // Brings the offset into 0 to length - 1, as % keeps the sign: -3 becomes 132297. The
        // value from index i must then be at (i + k) % length, and since i * 7 + 1 differs for
        // each i, any misplaced value is noticed.
        const int32_t k = ((offset % length) + length) % length;
        for (int32_t i = 0; i < length; i++)
            if (s->values[(i + k) % length] != i * 7 + 1) {
                ADD_FAILURE() << "offset " << offset << ": value " << i << " misplaced";
                break;
            }
        sample_delete(&s);
    }
    // Storage larger than the length is still replaced by one just as long.
    SAMPLE* s = sample_of(std::vector<int32_t>(100, 5));
    sample_set_length(s, 40);
    sample_rotate(s, 3);
    EXPECT_EQ(s->capacity, 40);
    sample_set_length(s, 100);
    EXPECT_EQ(sample_get(s, 40), 0);
    sample_delete(&s);
}

TEST(Sample, CopyRangeHandlesOverlapAndRefusesOverruns)
{
    SAMPLE* s = sample_of({1, 2, 3, 4, 5, 6});
    // The arguments after the samples are count, source start and target start. Here the target
    // overlaps the source from above, and a plain copy from the first value up would read its own
    // output and give 1, 2, 1, 2, 1, 2. The next call overlaps the other way.
    sample_copy_range(s, s, 4, 0, 2);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{1, 2, 1, 2, 3, 4}));
    sample_copy_range(s, s, 4, 2, 0);
    EXPECT_EQ(values_of(s), (std::vector<int32_t>{1, 2, 3, 4, 3, 4}));
    SAMPLE* t = sample_of({0, 0});
    // Three values do not fit the target, two from index 5 run past the source, and a start of -1
    // is before it. Each call must copy nothing at all, not a part.
    sample_copy_range(s, t, 3, 0, 0);
    sample_copy_range(s, t, 2, 5, 0);
    sample_copy_range(s, t, 1, -1, 0);
    EXPECT_EQ(values_of(t), (std::vector<int32_t>{0, 0}));
    sample_copy_range(s, t, 2, 4, 0);
    EXPECT_EQ(values_of(t), (std::vector<int32_t>{3, 4}));
    sample_delete(&s);
    sample_delete(&t);
}

TEST(Sample, LineWritesOneValuePerIndex)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, 44100);
    // The arguments are first index, its value, last index, its value. After the first value the
    // run lies about half a step behind the straight line: the step is 8191.75, so index 1 holds
    // 28671 and not 24575, and the last index holds 4096 and not 0.
    sample_line(s, 0, 32767, 4, 0);
    EXPECT_EQ((std::vector<int32_t>(s->values, s->values + 5)),
              (std::vector<int32_t>{32767, 28671, 20479, 12287, 4096}));
    sample_line(s, 0, 32767, 11024, 0);
    EXPECT_EQ(sample_get(s, 1), 32765);
    EXPECT_EQ(sample_get(s, 2), 32762);
    EXPECT_EQ(sample_get(s, 11024), 1);
    for (int32_t end : {22049, 44099}) {
        sample_line(s, 0, 32767, end, 0);
        EXPECT_EQ(sample_get(s, end), 0) << end;
    }
    // The step is 10 with the same half-step lag, giving 5 at index 1 and 95 at index 10.
    sample_line(s, 0, 0, 10, 100);  // steep: the run falls short of its end value
    EXPECT_EQ(sample_get(s, 0), 0);
    EXPECT_EQ(sample_get(s, 1), 5);
    EXPECT_EQ(sample_get(s, 10), 95);
    // Index 6 still holds 55 from the steep line, which shows at the end that neither refused call
    // wrote there and that the one-index line stopped at index 5.
    sample_set(s, 5, 123);
    sample_line(s, 5, 0, 44100, 0);  // past the end: refused
    sample_line(s, 6, 0, 5, 0);      // backwards: refused
    sample_line(s, 5, 0, 5, 1000);   // one index, steep: writes the start value once
    EXPECT_EQ(sample_get(s, 5), 0);
    EXPECT_EQ(sample_get(s, 6), 55);
    sample_delete(&s);
}

}  // namespace
