// XSND, shared by both platforms: the record, its play queue and the block
// cutting of xsnd_play.
//
// Each call of xsnd_play writes one block of the queue's first SAMPLE; an
// entry's last block is cut short rather than filled from the next entry,
// and values are cut to their low 16 bits, never clamped. Without a block
// (no device) the queue is kept as it is and nothing is written.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_device.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"
#include "list/list.h"
#include "sample/sample.h"

#include <cstdlib>
#include <cstring>

static void xsnd_fail(void) { base_report(false, "XSND error"); }

static char xsnd_device_path[] = "/dev/dsp";

// Makes a record with its queue, asking sound_rate values a second of 16-bit mono.
XSND* xsnd_stream_new(void)
{
    XSND* stream = static_cast<XSND*>(std::calloc(1, sizeof(XSND)));
    if (!stream) { xsnd_fail(); return nullptr; }
    stream->rate = sound_rate;
    stream->format = 16;  // AFMT_S16_LE
    stream->stereo = 0;
    stream->queue = list_new();
    if (!stream->queue) { std::free(stream); xsnd_fail(); return nullptr; }
    stream->device = xsnd_device_path;
    stream->fd = -1;
    return stream;
}

// Sizes and makes the block once the device is set up.
void xsnd_stream_ready(XSND* stream)
{
    if (!stream) { xsnd_fail(); return; }
    // A device that reports no block size would leave the demo silent for
    // ever; one frame of sound is used instead.
    if (stream->block_size <= 0) stream->block_size = xsnd_default_block_size;
    stream->block_samples = stream->block_size / 2;
    if (stream->block_samples <= 0) { stream->block_samples = 0; xsnd_fail(); return; }
    if (!stream->block) {
        stream->block = static_cast<int16_t*>(std::calloc(size_t(stream->block_samples), sizeof(int16_t)));
        if (!stream->block) { stream->block_samples = 0; xsnd_fail(); }
    }
}

// A stream that is always set up, with one frame of sound a block.
XSND* xsnd_stream_new_ready(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) return nullptr;
    stream->block_size = xsnd_default_block_size;
    xsnd_stream_ready(stream);
    return stream;
}

// Frees what the shared stream made; the queued SAMPLEs are their owners'.
void xsnd_stream_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    XSND* s = *stream;
    if (s->queue) list_delete(&s->queue);
    std::free(s->block);
    std::free(s);
    *stream = nullptr;
}

// Cuts the next block of the queue into `block`; answers its value count.
int32_t xsnd_stream_next(XSND* stream)
{
    if (!stream || !stream->queue || stream->queue->count == 0) return 0;
    // Without a device nothing is played and the queue stays as it is.
    if (!stream->block || stream->block_samples <= 0) return 0;

    // The entry's last block stays short (empty when the entry was shortened
    // under us): the next entry starts afresh.
    SAMPLE* current = static_cast<SAMPLE*>(list_get(stream->queue, 0));
    stream->current = current;
    bool ended = false;
    const int32_t count = sample_next_block16(current, &stream->position, stream->block_samples, stream->block, &ended);
    if (ended) list_remove(stream->queue, 0);
    return count;
}

// Queues the SAMPLE while the queue is short of `most` entries.
int32_t xsnd_queue(XSND* stream, SAMPLE* sample, int32_t most)
{
    if (!stream || !stream->queue || !sample) { xsnd_fail(); return 0; }
    const int32_t count = stream->queue->count;
    if (count >= most) return 0;
    list_push(stream->queue, sample);
    return stream->queue->count > count ? 1 : 0;
}

// Writes the next block of the queue; answers 1 while entries remain.
int32_t xsnd_play(XSND* stream)
{
    if (!stream) { xsnd_fail(); return 0; }
    if (!stream->queue) {
        stream->queue = list_new();
        return 0;
    }
    if (stream->queue->count == 0) return 0;
    const int32_t count = xsnd_stream_next(stream);
    if (count > 0)
        xsnd_device_write(stream, stream->block, count);
    return stream->queue->count > 0 ? 1 : 0;
}

bool xsnd_catch_up_due(int32_t* credit, int32_t deficit, int32_t block_samples)
{
    if (*credit < xsnd_catch_up_frames) ++*credit;
    return *credit >= xsnd_catch_up_frames && deficit >= block_samples / 2;
}
