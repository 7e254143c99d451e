// XSND's OSS device: /dev/dsp opened for blocking writes and set up with
// five requests. Each block is one write; a failing or short write is not
// retried, and the device never counts as gone. It tells nothing of its
// level, so the stream writes it one block a frame.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The OSS requests, as the driver interface numbers them.
static constexpr unsigned long dsp_reset = 0x5000;
static constexpr unsigned long dsp_setfmt = 0xc0045005;
static constexpr unsigned long dsp_stereo = 0xc0045003;
static constexpr unsigned long dsp_speed = 0xc0045002;
static constexpr unsigned long dsp_getblksize = 0xc0045004;

struct XSND_OSS {
    XSND_DEVICE device;
    int fd;
};

// One write, repeated only when a signal came before anything was written.
static bool xsnd_oss_write(XSND_DEVICE* device, const int16_t* values, int32_t count)
{
    const int fd = reinterpret_cast<XSND_OSS*>(device)->fd;
    const size_t size = size_t(count) * sizeof(int16_t);
    ssize_t n;
    do n = write(fd, values, size);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(size);
}

// Closes the descriptor and frees the record.
static void xsnd_oss_close(XSND_DEVICE* device)
{
    close(reinterpret_cast<XSND_OSS*>(device)->fd);
    std::free(device);
}

// Opens the device and makes the five set-up requests.
XSND_DEVICE* xsnd_oss_open(XSND* stream, char* why, size_t why_size)
{
    XSND_OSS* oss = static_cast<XSND_OSS*>(std::calloc(1, sizeof(XSND_OSS)));
    if (!oss) { std::snprintf(why, why_size, "no memory"); return nullptr; }
    stream->fd = open(stream->device, O_WRONLY | O_APPEND | O_DSYNC, 0);
    if (stream->fd < 0) {
        if (errno == ENOENT) std::snprintf(why, why_size, "no %s", stream->device);
        else std::snprintf(why, why_size, "%s: %s", stream->device, std::strerror(errno));
        std::free(oss);
        return nullptr;
    }
    // The driver writes back the format, channels and rate it set; the
    // stream plays at whatever that is.
    if (ioctl(stream->fd, dsp_reset, 0) < 0 || ioctl(stream->fd, dsp_setfmt, &stream->format) < 0 ||
        ioctl(stream->fd, dsp_stereo, &stream->stereo) < 0 || ioctl(stream->fd, dsp_speed, &stream->rate) < 0 ||
        ioctl(stream->fd, dsp_getblksize, &stream->block_size) < 0) {
        std::snprintf(why, why_size, "%s refuses the set-up", stream->device);
        close(stream->fd);
        stream->fd = -1;
        std::free(oss);
        return nullptr;
    }
    oss->fd = stream->fd;
    oss->device.write = xsnd_oss_write;
    oss->device.close = xsnd_oss_close;
    oss->device.rate = stream->rate;
    return &oss->device;
}
