// XSND in a web browser: each block goes to the page's sound worklet, which
// plays from a short bounded queue. Without Web Audio the page drops the
// blocks and the demo runs silently.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "web", "platform"};

extern "C" void web_sound_write(const int16_t* values, int32_t count);

// Makes a stream that is always set up; `fd` stays -1, there is no device.
XSND* xsnd_new(void) { return xsnd_stream_new_ready(); }

// Frees the stream; nulls the handle.
void xsnd_delete(XSND** stream) { xsnd_stream_delete(stream); }

// Hands the block to the page.
void xsnd_device_write(XSND*, const int16_t* values, int32_t count) { web_sound_write(values, count); }
