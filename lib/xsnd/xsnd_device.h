// XSND's device seam on the real machine: a sound device behind three
// operations (write, level, close) that the stream's writer (xsnd_writer.h)
// calls on its own thread, one at a time. The X11 platform's OSS and ALSA
// devices (lib/platform/x11/) and a stand-in that tests script
// (xsnd_standin.cpp) fill it in.
//
// The frame side (lib/platform/x11/xsnd_x11.cpp) decides how many blocks a
// frame hands over: one, and one more now and then when a device that tells its level has fallen
// below its steady level. A device that tells none gets one block a frame.
#pragma once
#include <cstddef>
#include <cstdint>

struct XSND;
struct XSND_WRITER;

struct XSND_DEVICE {
    // Writes `count` values, waiting while the device is full; false when it failed.
    bool (*write)(XSND_DEVICE* device, const int16_t* values, int32_t count);
    // Values the device holds after its last write; null for a device that
    // tells nothing of its level.
    int32_t (*level)(XSND_DEVICE* device);
    // Closes the device and frees its record.
    void (*close)(XSND_DEVICE* device);
    int32_t rate;      // values a second the device plays
    int32_t steady;    // the level the stream keeps a device that tells it
    bool may_vanish;   // enough failed writes in a row make it count as gone
};

// The catch-up rule of every device that tells its level, in one place:
// counts the frame, and answers whether one block more goes with the
// frame's own: none went in the last xsnd_catch_up_frames frames, and the
// device, with what waits for it, has fallen `deficit` values below its
// steady level, half a block or more. The caller that sends the block sets
// `*credit` to 0; a new device starts at xsnd_catch_up_frames. Once in two
// frames keeps up with a loop slowed to 34 frames a second by heavy frames,
// and cannot fill a device fed at 25 frames a second.
constexpr int32_t xsnd_catch_up_frames = 2;
bool xsnd_catch_up_due(int32_t* credit, int32_t deficit, int32_t block_samples);

// Opens a device on the writer's thread; null with the reason in `why`.
typedef XSND_DEVICE* (*XSND_OPENER)(void* argument, char* why, size_t why_size);

// The OSS device `stream->device`, opened for blocking writes and set up
// with the five requests; the driver's answers land in the stream's fields
// (fd, format, stereo, rate, block_size). Null with the reason in `why`.
XSND_DEVICE* xsnd_oss_open(XSND* stream, char* why, size_t why_size);

// ALSA's device `name`, 16-bit mono near `rate` values a second, in periods
// of `period` values and a buffer of four of them; it tells its level and
// is kept three periods full. libasound is loaded on the first call. Null
// with the reason in `why`. Opening may block for as long as the device
// wants.
XSND_DEVICE* xsnd_alsa_open(const char* name, int32_t rate, int32_t period, char* why, size_t why_size);

// The stand-in device: each write is taken or refused as `refuse` says, and
// `level` is what it reports afterwards. It counts the writes it was asked
// for and the values it took.
struct XSND_STANDIN {
    XSND_DEVICE device;
    bool refuse;
    int32_t level;
    int32_t writes;
    int64_t values;
};
// A stand-in playing `rate` values a second; with `steady` above 0 it tells
// its level and is kept at `steady`. Null when memory runs out.
XSND_STANDIN* xsnd_standin_new(int32_t rate, int32_t steady, bool may_vanish);

// Gives the stream its writer, as xsnd_new does (tests give theirs): each
// block waits at most `wait_ns` for room in the writer's queue. When the
// writer's device cannot be opened, the stream turns silent: it lets go of
// the writer and its block, and keeps its queue.
void xsnd_attach(XSND* stream, XSND_WRITER* writer, int64_t wait_ns);
