// XSND's writer: a short queue of blocks between the frame loop and a sound
// device, written in order on a thread of its own, so a device that is slow
// to open or to take sound holds the writer, not the frame loop.
//
// The frame side asks for room (xsnd_writer_wait), then puts at most that
// many blocks (xsnd_writer_put); the writer opens the device if it was
// given an opener, writes each block, and notes the device's level after
// it. A writer made without a thread does the same work only when
// xsnd_writer_step is called, which tests use to play a device frame by
// frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "xsnd/xsnd_device.h"

struct XSND_WRITER;

// What the frame side sees of the writer.
struct XSND_WRITER_VIEW {
    int32_t room;     // blocks that may be put now
    int32_t queued;   // values put and not yet written
    int64_t put;      // blocks put so far
    int32_t level;    // the device's level after its last write; -1 when unknown
    int32_t steady;   // the level to keep (0 for a device that tells none)
    int32_t rate;     // the open device's rate
    bool ready;       // the device is open and has not gone
    bool failed;      // the device could not be opened: `why` says why
    const char* why;
};

// A writer for `device`, or for the device `open(argument)` makes on the
// writer's thread when `device` is null; room for `depth` blocks of
// `block_samples` values. With `thread` false nothing runs until
// xsnd_writer_step. Null when memory or the thread runs out.
XSND_WRITER* xsnd_writer_start(XSND_DEVICE* device, XSND_OPENER open, void* argument, int32_t block_samples,
                               int32_t depth, bool thread);
// Ends the writer: the device is closed and the record freed, by the thread
// once the device lets go of it. Nulls the handle.
void xsnd_writer_stop(XSND_WRITER** writer);
// Waits at most `wait_ns` for room while the device is open, then fills
// `view`; a writer without a thread never waits.
void xsnd_writer_wait(XSND_WRITER* writer, int64_t wait_ns, XSND_WRITER_VIEW* view);
// Queues a copy of `count` values (at most a block) as the next block; the
// caller has seen room for it.
void xsnd_writer_put(XSND_WRITER* writer, const int16_t* values, int32_t count);
// Without a thread: opens the device if it is not open yet, then writes
// every queued block.
void xsnd_writer_step(XSND_WRITER* writer);
