// XSND, headless: a stream without a device whose blocks go to the headless
// platform's sound sink, one frame of sound at a time.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"
#include "platform/headless/headless.h"

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "headless", "platform"};

// Makes a stream that is always set up; `fd` stays -1, there is no device.
XSND* xsnd_new(void) { return xsnd_stream_new_ready(); }

// Frees the stream; nulls the handle.
void xsnd_delete(XSND** stream) { xsnd_stream_delete(stream); }

// Hands the block to the sound sink.
void xsnd_device_write(XSND*, const int16_t* values, int32_t count) { headless_sound_write(values, count); }
