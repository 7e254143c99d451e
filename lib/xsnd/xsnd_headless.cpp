// XSND, headless: a stream without a device whose blocks go to the headless
// platform's sound sink, one frame of sound at a time.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"
#include "platform/headless.h"

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "headless", "platform"};

static void xsnd_fail(void) { base_report(false, "XSND error"); }

// Makes a stream that is always set up; `fd` stays -1, there is no device.
XSND* xsnd_new(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) { xsnd_fail(); return nullptr; }
    stream->block_size = xsnd_default_block_size;
    xsnd_stream_ready(stream);
    return stream;
}

// Frees the stream; nulls the handle.
void xsnd_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    xsnd_stream_delete(stream);
}

// Hands the block to the sound sink.
void xsnd_device_write(XSND*, const uint8_t* data, size_t size) { headless_sound_write(data, size); }
