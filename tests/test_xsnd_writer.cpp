// XSND's frame side and writer on the stand-in device, frame by frame and
// without a thread: how many blocks each frame hands over while the device
// takes them, runs low, is stuck, opens late, fails or goes away.
#include "list/list.h"
#include "sample/sample.h"
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_device.h"
#include "xsnd/xsnd_stream.h"
#include "xsnd/xsnd_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ALSA's shape: one frame of sound a block, kept three blocks full.
constexpr int32_t alsa_block_bytes = 1764;
constexpr int32_t alsa_steady = 3 * 882;

// Opens the stand-in given as the argument; null fails.
XSND_DEVICE* open_standin(void* argument, char* why, size_t why_size)
{
    std::snprintf(why, why_size, "the script refuses");
    return argument ? &static_cast<XSND_STANDIN*>(argument)->device : nullptr;
}

// A stream of the given block size on a writer without a thread, over
// `standin`, which the writer opens when `opens` is set.
struct Rig {
    XSND* stream;
    XSND_WRITER* writer;
};
Rig rig_on(XSND_STANDIN* standin, int32_t block_bytes, int32_t depth, bool opens)
{
    XSND* stream = xsnd_stream_new();
    stream->block_size = block_bytes;
    xsnd_stream_ready(stream);
    XSND_WRITER* writer = opens ? xsnd_writer_start(nullptr, open_standin, standin, stream->block_samples, depth, false)
                                : xsnd_writer_start(&standin->device, nullptr, nullptr, stream->block_samples, depth,
                                                    false);
    xsnd_attach(stream, writer, 1000000000);
    return {stream, writer};
}

// Blocks put into the writer so far.
int64_t put(XSND_WRITER* writer)
{
    XSND_WRITER_VIEW view;
    xsnd_writer_wait(writer, 0, &view);
    return view.put;
}

// Plays `script`, one letter a frame, and answers the blocks each frame
// handed over, one digit a frame. Each frame queues the loop as the
// soundtrack does and plays it; then the device, by the frame's letter:
// w takes what waits and is at its steady level, l takes it and is a block
// below, f refuses it, s is stuck and o is still opening (neither takes
// anything).
std::string play(const Rig& rig, XSND_STANDIN* standin, SAMPLE* loop, const std::string& script)
{
    std::string handed;
    for (char c : script) {
        xsnd_queue(rig.stream, loop, 4);
        const int64_t before = put(rig.writer);
        xsnd_play(rig.stream);
        handed += char('0' + put(rig.writer) - before);
        if (c == 's' || c == 'o') continue;
        standin->refuse = c == 'f';
        standin->level = c == 'l' ? standin->device.steady - rig.stream->block_samples : standin->device.steady;
        xsnd_writer_step(rig.writer);
    }
    return handed;
}

std::string times(int n, const char* s)
{
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

TEST(XsndWriter, BlocksHandedOverFrameByFrame)
{
    struct Case {
        const char* what;
        int32_t block_bytes, steady, depth;
        bool vanishes;
        std::string script, handed;
    };
    const Case cases[] = {
        // A device that tells no level (OSS) gets one block a frame, however
        // small its blocks, even with room for two.
        {"OSS, 2-byte blocks", 2, 0, 2, false, "wwwwww", "111111"},
        {"OSS, 3-byte blocks", 3, 0, 2, false, "wwwwww", "111111"},
        {"OSS, 8192-byte blocks", 8192, 0, 1, false, "wwww", "1111"},
        // A device below its steady level gets a second block, every other frame at most.
        {"ALSA kept at its level", alsa_block_bytes, alsa_steady, 24, false, "wwwwww", "111111"},
        {"ALSA running low", alsa_block_bytes, alsa_steady, 24, false, "wllllw", "112121"},
        // Blocks still waiting for the device count towards its level.
        {"ALSA low, blocks waiting", alsa_block_bytes, alsa_steady, 24, false, "wlsss", "11211"},
        // A stuck device fills the queue; then each frame's block is dropped
        // until it takes sound again.
        {"OSS stuck", 8192, 0, 1, false, "wsssww", "110001"},
        {"ALSA stuck", alsa_block_bytes, alsa_steady, 4, true, "wssssssww", "111110001"},
        // Fifty failed writes in a row and a device that may vanish is gone;
        // the OSS device is tried for ever.
        {"ALSA gone", alsa_block_bytes, alsa_steady, 24, true, times(53, "f"), times(50, "1") + "000"},
        {"ALSA failing now and then", alsa_block_bytes, alsa_steady, 24, true, times(49, "f") + "w" + times(51, "f"),
         times(100, "1") + "0"},
        {"OSS failing", 8192, 0, 1, false, times(53, "f"), times(53, "1")},
        // A device still opening gets nothing; the frame after it opened, its first block.
        {"ALSA opening", alsa_block_bytes, alsa_steady, 24, true, "ooowww", "000011"},
    };
    SAMPLE* loop = sample_new();
    sample_set_length(loop, 132300);
    for (const Case& c : cases) {
        XSND_STANDIN* standin = xsnd_standin_new(44100, c.steady, c.vanishes);
        Rig rig = rig_on(standin, c.block_bytes, c.depth, c.script[0] == 'o');
        EXPECT_EQ(play(rig, standin, loop, c.script), c.handed) << c.what;
        xsnd_delete(&rig.stream);
    }
    sample_delete(&loop);
}

TEST(XsndWriter, ADeviceThatCannotBeOpenedLeavesTheStreamSilentWithItsQueue)
{
    Rig rig = rig_on(nullptr, alsa_block_bytes, 24, true);
    XSND* stream = rig.stream;
    SAMPLE* loop = sample_new();
    sample_set_length(loop, 10000);
    xsnd_queue(stream, loop, 4);
    xsnd_play(stream);  // still opening: the block is dropped
    xsnd_writer_step(rig.writer);
    xsnd_play(stream);  // the open failed: the stream lets go of the device
    EXPECT_EQ(stream->output, nullptr);
    EXPECT_EQ(stream->block, nullptr);
    EXPECT_EQ(stream->block_samples, 0);
    const int32_t position = stream->position;
    for (int i = 0; i < 5; i++) EXPECT_EQ(xsnd_play(stream), 1);
    EXPECT_EQ(stream->position, position);
    EXPECT_EQ(stream->queue->count, 1);
    xsnd_delete(&stream);
    sample_delete(&loop);
}

}  // namespace
