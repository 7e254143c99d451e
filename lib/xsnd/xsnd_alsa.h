// XSND's ALSA device, used by the real stream when there is no OSS device.
//
// xsnd_alsa_open is called on the frame loop's thread; xsnd_alsa_write,
// xsnd_alsa_shortfall and xsnd_alsa_close only on the stream's writer
// thread, one at a time.
#pragma once
#include <cstddef>
#include <cstdint>

struct XSND_ALSA;

// Opens `name` for 16-bit mono near `*rate` values a second, in periods of
// `period` values and a buffer of four of them; `*rate` becomes the rate the
// device set. On failure answers null with the reason in `why`.
XSND_ALSA* xsnd_alsa_open(const char* name, int32_t* rate, int32_t period, char* why, size_t why_size);
// Writes `count` values, waiting while the buffer is full; recovers from an
// underrun without a sound. Answers false when the device failed.
bool xsnd_alsa_write(XSND_ALSA* device, const int16_t* values, int32_t count);
// Values the device is short of its steady level (negative when above it):
// what the stream should write on top of its next block to keep the device
// from draining.
int32_t xsnd_alsa_shortfall(XSND_ALSA* device);
// Closes the device and frees the record.
void xsnd_alsa_close(XSND_ALSA* device);
