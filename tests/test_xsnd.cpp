// XSND's shared stream on a recording device: block sizes, the queue's
// blocks cut short at the end of an entry, values cut to 16 bits, and a
// stream without a device that keeps its queue and writes nothing.
#include "list/list.h"
#include "sample/sample.h"
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Every write the stream makes, as 16-bit values, one entry per write.
std::vector<std::vector<int16_t>> writes;

}  // namespace

// The device seam: records what would go to the device.
void xsnd_device_write(XSND*, const int16_t* values, int32_t count) { writes.emplace_back(values, values + count); }

namespace {

// Makes a stream as if a device had reported this block size in bytes. The caller owns the result
// and frees it with xsnd_stream_delete.
XSND* stream_with_block_size(int32_t reported)
{
    XSND* stream = xsnd_stream_new();
    // Set before xsnd_stream_ready, which turns it into block_samples and the block buffer; set
    // afterwards, it would not shape either.
    stream->block_size = reported;
    xsnd_stream_ready(stream);
    return stream;
}

// Values rise by one from `first`, so any value heard tells its position in the entry. They are
// held in 32 bits and may run past the 16-bit range. The caller frees the sample, even after
// queueing it.
SAMPLE* ramp(int32_t length, int32_t first)
{
    SAMPLE* s = sample_new();
    sample_set_length(s, length);
    for (int32_t i = 0; i < length; i++) s->values[i] = first + i;
    return s;
}

class Xsnd : public ::testing::Test {
protected:
    // The recording is shared by the tests in this process, so what an earlier one left would
    // spoil the counts.
    void SetUp() override { writes.clear(); }
};

// A new stream only holds settings: the negative descriptor means no device is open, and the block
// stays null until xsnd_stream_ready.
TEST_F(Xsnd, NewStreamAsksFor16BitMonoAt44100)
{
    XSND* stream = xsnd_stream_new();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->rate, 44100);
    EXPECT_EQ(stream->format, 16);
    EXPECT_EQ(stream->stereo, 0);
    EXPECT_STREQ(stream->device, "/dev/dsp");
    EXPECT_LT(stream->fd, 0);
    ASSERT_NE(stream->queue, nullptr);
    EXPECT_EQ(stream->queue->count, 0);
    EXPECT_EQ(stream->block, nullptr);
    EXPECT_EQ(stream->block_samples, 0);
    xsnd_stream_delete(&stream);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(Xsnd, BlockSizeIsTheReportedOneOrOneFrameWhenUnknown)
{
    struct Case {
        int32_t reported, size, samples;
    };
    // Two bytes a value: 8192 bytes give 4096 values. Zero and negative reports both fall back to
    // 1764 bytes, 882 values, a fiftieth of a second at 44100.
    for (Case c : {Case{8192, 8192, 4096}, Case{2048, 2048, 1024}, Case{1764, 1764, 882}, Case{0, 1764, 882},
                   Case{-4, 1764, 882}}) {
        XSND* stream = stream_with_block_size(c.reported);
        EXPECT_EQ(stream->block_size, c.size) << c.reported;
        EXPECT_EQ(stream->block_samples, c.samples) << c.reported;
        EXPECT_NE(stream->block, nullptr) << c.reported;
        xsnd_stream_delete(&stream);
    }
}

// A block is never filled up from the next entry: 132300 values make 129 blocks of 1024 (132096
// values) and a rest of 204, written as a block of its own.
TEST_F(Xsnd, EntriesPlayInFullBlocksThenOneShortBlock)
{
    XSND* stream = stream_with_block_size(2048);  // 1024 values
    SAMPLE* first = ramp(132300, 0);
    SAMPLE* second = ramp(3000, 20000);
    list_push(stream->queue, first);
    list_push(stream->queue, second);
    for (int32_t call = 0; call < 129; call++) ASSERT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(stream->position, 129 * 1024);
    EXPECT_EQ(stream->current, first);
    EXPECT_EQ(xsnd_play(stream), 1);  // the last 204 values, entry removed
    EXPECT_EQ(stream->queue->count, 1);
    EXPECT_EQ(stream->position, 0);
    EXPECT_EQ(xsnd_play(stream), 1);  // the next entry from its first value
    ASSERT_EQ(writes.size(), 131u);
    for (size_t i = 0; i < 129; i++) ASSERT_EQ(writes[i].size(), 1024u);
    EXPECT_EQ(writes[129].size(), 204u);
    // Past 16 bits the ramp wraps: 132096 is heard as 1024 and the last value, 132299, as 1227.
    EXPECT_EQ(writes[129].front(), int16_t(129 * 1024));
    EXPECT_EQ(writes[129].back(), int16_t(132299 & 0xffff));
    EXPECT_EQ(writes[130].size(), 1024u);
    EXPECT_EQ(writes[130].front(), 20000);
    EXPECT_EQ(stream->current, second);
    xsnd_stream_delete(&stream);
    // Deleting the stream leaves queued samples alone: `second` is still in the queue at that
    // point, and is freed here.
    sample_delete(&first);
    sample_delete(&second);
}

// Eight values fill two blocks of four exactly, so no short block marks the end. The position then
// equals the length, and only the third call finds nothing left and removes the entry.
TEST_F(Xsnd, ExactFitKeepsTheEntryUntilTheNextCallWhichWritesNothing)
{
    XSND* stream = stream_with_block_size(8);  // 4 values
    SAMPLE* entry = ramp(8, 1);
    list_push(stream->queue, entry);
    EXPECT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(stream->queue->count, 1);
    EXPECT_EQ(xsnd_play(stream), 0);
    EXPECT_EQ(stream->queue->count, 0);
    EXPECT_EQ(xsnd_play(stream), 0);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], (std::vector<int16_t>{5, 6, 7, 8}));
    xsnd_stream_delete(&stream);
    sample_delete(&entry);
}

// The queue holds the same pointer four times, and finishing one pass must remove just one of
// them. Seven values in blocks of three go out as 3, 3 and 1 each time.
TEST_F(Xsnd, TheSameLoopQueuedFourTimesPlaysFourTimesWithoutAGap)
{
    XSND* stream = stream_with_block_size(6);  // 3 values
    SAMPLE* loop = ramp(7, 100);
    for (int i = 0; i < 4; i++) list_push(stream->queue, loop);
    while (xsnd_play(stream)) {}
    std::vector<int16_t> heard;
    // Joined together, the writes show the order of the values whatever the block boundaries.
    for (const auto& w : writes) heard.insert(heard.end(), w.begin(), w.end());
    std::vector<int16_t> expected;
    for (int i = 0; i < 4; i++)
        for (int16_t v = 100; v < 107; v++) expected.push_back(v);
    EXPECT_EQ(heard, expected);
    xsnd_stream_delete(&stream);
    sample_delete(&loop);
}

// Values wrap by 65536: 40000 becomes -25536 and -32769 becomes 32767, where clamping would give
// 32767 and -32768.
TEST_F(Xsnd, ValuesAreCutToTheirLow16BitsWithoutClamping)
{
    XSND* stream = stream_with_block_size(12);
    SAMPLE* entry = ramp(6, 0);
    const int32_t in[] = {32768, 40000, 70000, -32769, -70000, 32767};
    for (int32_t i = 0; i < 6; i++) entry->values[i] = in[i];
    list_push(stream->queue, entry);
    xsnd_play(stream);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::vector<int16_t>{-32768, -25536, 4464, 32767, -4464, 32767}));
    xsnd_stream_delete(&stream);
    sample_delete(&entry);
}

TEST_F(Xsnd, WithoutADeviceNothingIsWrittenAndTheQueueStays)
{
    XSND* silent = xsnd_stream_new();  // never set up: no block
    SAMPLE* entry = ramp(10, 0);
    list_push(silent->queue, entry);
    // A result of 1 does not promise a write: here it comes back with the entry still waiting and
    // the position unmoved.
    for (int i = 0; i < 5; i++) EXPECT_EQ(xsnd_play(silent), 1);
    EXPECT_EQ(silent->queue->count, 1);
    EXPECT_EQ(silent->position, 0);
    EXPECT_TRUE(writes.empty());
    // An empty queue answers 0; a lost queue is made anew.
    list_remove(silent->queue, 0);
    EXPECT_EQ(xsnd_play(silent), 0);
    list_delete(&silent->queue);
    EXPECT_EQ(xsnd_play(silent), 0);
    EXPECT_NE(silent->queue, nullptr);
    EXPECT_EQ(xsnd_play(nullptr), 0);
    xsnd_stream_delete(&silent);
    sample_delete(&entry);
}

// The length is looked up at each call, not remembered from when the entry was queued.
TEST_F(Xsnd, ANullOrShortenedEntryIsDroppedWithoutReadingPastIt)
{
    XSND* stream = stream_with_block_size(8);
    SAMPLE* entry = ramp(10, 0);
    list_push(stream->queue, nullptr);
    list_push(stream->queue, entry);
    // Still 1, since a playable entry follows the null one.
    EXPECT_EQ(xsnd_play(stream), 1);  // the null entry goes, nothing written
    EXPECT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(stream->position, 8);
    // The position, 8, now lies beyond the length, 5. The rest would be -3 values, so the entry
    // must go before that serves as a count.
    sample_set_length(entry, 5);  // shortened behind the stream's back
    EXPECT_EQ(xsnd_play(stream), 0);
    EXPECT_EQ(stream->position, 0);
    ASSERT_EQ(writes.size(), 2u);
    xsnd_stream_delete(&stream);
    sample_delete(&entry);
}

}  // namespace
