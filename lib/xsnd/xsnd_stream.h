// XSND's shared stream: what the real and the headless stream have in
// common, and the one call each of them provides.
//
// xsnd_new on either platform is xsnd_stream_new, the device set-up of its
// own, then xsnd_stream_ready once the device has answered every request.
// xsnd_play (shared) hands each block to xsnd_device_write.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/base.h"

struct XSND;

// Block size used when the device reports none: one frame of sound.
constexpr int32_t xsnd_default_block_size = frame_sound_bytes;

// A record asking sound_rate values per second of 16-bit mono from "/dev/dsp",
// with an empty queue, no device (fd -1) and no block.
XSND* xsnd_stream_new(void);
// Makes the block for the block size the device reported; a report of 0 or
// less counts as unknown and gives the default size.
void xsnd_stream_ready(XSND* stream);
// Cuts the queue's next block into `block` and answers its number of values
// (0 without a device or with an empty queue). xsnd_play writes each such
// block; a device that has fallen behind may take one more in between.
int32_t xsnd_stream_next(XSND* stream);
// A stream for a platform whose device needs no set-up (headless, web page):
// ready at once with blocks of the default size, `fd` -1.
XSND* xsnd_stream_new_ready(void);
// Frees the block, the queue and the record (not the queued SAMPLEs).
void xsnd_stream_delete(XSND** stream);

// Provided by each platform: writes `count` 16-bit values to the device.
// A failing or short write is not retried.
void xsnd_device_write(XSND* stream, const int16_t* values, int32_t count);
