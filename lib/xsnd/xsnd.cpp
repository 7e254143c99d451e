// XSND on OSS: the stream written to /dev/dsp.
//
// The device is opened for blocking writes and set up with five requests;
// when it cannot be opened or refuses one, the stream exists without a block
// and the demo runs silently. A blocking write waits while the device's
// buffer is full, so a device with large blocks paces the frame loop.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "oss", "platform"};

static void xsnd_fail(void) { base_report(false, "XSND error"); }

// The OSS requests, as the driver interface numbers them.
static constexpr unsigned long dsp_reset = 0x5000;
static constexpr unsigned long dsp_setfmt = 0xc0045005;
static constexpr unsigned long dsp_stereo = 0xc0045003;
static constexpr unsigned long dsp_speed = 0xc0045002;
static constexpr unsigned long dsp_getblksize = 0xc0045004;

// Opens and sets up the sound device; without it the stream plays nothing.
XSND* xsnd_new(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) { xsnd_fail(); return nullptr; }
    stream->fd = open(stream->device, O_WRONLY | O_APPEND | O_DSYNC, 0);
    if (stream->fd < 0) { xsnd_fail(); return stream; }
    // The driver writes back the format, channels and rate it set; the
    // stream plays at whatever that is.
    if (ioctl(stream->fd, dsp_reset, 0) < 0 || ioctl(stream->fd, dsp_setfmt, &stream->format) < 0 ||
        ioctl(stream->fd, dsp_stereo, &stream->stereo) < 0 || ioctl(stream->fd, dsp_speed, &stream->rate) < 0 ||
        ioctl(stream->fd, dsp_getblksize, &stream->block_size) < 0) {
        xsnd_fail();
        return stream;
    }
    xsnd_stream_ready(stream);
    return stream;
}

// Closes the device and frees the stream; nulls the handle.
void xsnd_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    if ((*stream)->fd >= 0) close((*stream)->fd);
    xsnd_stream_delete(stream);
}

// One blocking write; a failing or short one is not retried.
void xsnd_device_write(XSND* stream, const uint8_t* data, size_t size)
{
    if (stream->fd < 0) return;
    if (write(stream->fd, data, size) != ssize_t(size)) xsnd_fail();
}
