// XSND on the real machine: the stream written to the OSS device /dev/dsp
// when it opens and takes the set-up, else to ALSA's "default" device
// (xsnd_alsa.cpp), else nowhere. VORN4026_AUDIO=oss|alsa|none forces one.
//
// The OSS device is opened for blocking writes and set up with five
// requests. A silent stream says why in one line on standard error; a stream
// with sound prints nothing.
//
// Each block goes to the device on a writer thread. The frame loop hands a
// block over once the previous one is written, so a device whose buffer is
// full paces the loop as a blocking write does. A device that takes no
// sound for a second does not freeze the window: the loop stops waiting,
// and the blocks of the frames that come while the device is still stuck
// are dropped.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_alsa.h"
#include "xsnd/xsnd_stream.h"
#include "xrec/xrec.h"

#include "base/base.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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

// ALSA's period, and the block the ALSA stream writes each frame: one
// frame's sound.
static constexpr int32_t xsnd_alsa_period = frame_sound_values;
static char xsnd_alsa_name[] = "default";

// How long the frame loop waits for a device that takes no sound.
static constexpr int64_t xsnd_stall_ns = 1000000000;
// An extra block may follow the frame's own at most once in this many
// frames: enough to keep up with a loop slowed to 34 frames a second by
// heavy frames, not enough to fill a device fed at 25 frames a second.
static constexpr int32_t xsnd_catch_up_frames = 2;
// After this many failed writes in a row the device counts as gone.
static constexpr int32_t xsnd_failures_gone = 50;

// The writer thread and what the frame loop hands it.
struct XSND_WRITER {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    bool busy;              // a block is being written
    bool quit;              // the stream was deleted: the writer frees all
    bool gone;              // the device failed for good
    bool stalled;           // the frame loop gave up waiting for the device
    int fd;                 // the OSS device, or -1
    XSND_ALSA* alsa;        // the ALSA device, or null
    int16_t* values;        // the blocks being written
    int32_t count;
    int32_t capacity;
    int32_t shortfall;      // values the device lacks after the last write
    int32_t credit;         // frames towards the next extra block
    int32_t failures;       // failed writes in a row
};

// One OSS write, repeated only when a signal came before anything was
// written; a failing or short write is not retried.
static bool xsnd_oss_write(int fd, const int16_t* values, int32_t count)
{
    const size_t size = size_t(count) * sizeof(int16_t);
    ssize_t n;
    do n = write(fd, values, size);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(size);
}

// Frees the writer's record, its lock and its blocks.
static void xsnd_writer_free(XSND_WRITER* w)
{
    pthread_cond_destroy(&w->changed);
    pthread_mutex_destroy(&w->lock);
    std::free(w->values);
    std::free(w);
}

// The writer thread: writes each block handed to it until the stream goes.
static void* xsnd_writer_run(void* argument)
{
    XSND_WRITER* w = static_cast<XSND_WRITER*>(argument);
    pthread_mutex_lock(&w->lock);
    for (;;) {
        while (!w->busy && !w->quit) pthread_cond_wait(&w->changed, &w->lock);
        if (w->quit) break;
        pthread_mutex_unlock(&w->lock);
        const bool ok = w->alsa ? xsnd_alsa_write(w->alsa, w->values, w->count)
                                : xsnd_oss_write(w->fd, w->values, w->count);
        const int32_t shortfall = ok ? xsnd_alsa_shortfall(w->alsa) : 0;
        pthread_mutex_lock(&w->lock);
        w->shortfall = shortfall;
        w->failures = ok ? 0 : w->failures + 1;
        // A vanished ALSA device is closed; the OSS device keeps being tried
        // as it always was.
        if (w->alsa && w->failures >= xsnd_failures_gone) w->gone = true;
        w->busy = false;
        pthread_cond_broadcast(&w->changed);
    }
    pthread_mutex_unlock(&w->lock);
    if (w->alsa) xsnd_alsa_close(w->alsa);
    if (w->fd >= 0) close(w->fd);
    xsnd_writer_free(w);
    return nullptr;
}

// Starts the writer for an open device; room for two blocks. Null when the
// thread cannot be made.
static XSND_WRITER* xsnd_writer_start(int fd, XSND_ALSA* alsa, int32_t block_samples)
{
    XSND_WRITER* w = static_cast<XSND_WRITER*>(std::calloc(1, sizeof(XSND_WRITER)));
    if (!w) return nullptr;
    w->capacity = 2 * block_samples;
    w->values = static_cast<int16_t*>(std::calloc(size_t(w->capacity), sizeof(int16_t)));
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_mutex_init(&w->lock, nullptr);
    pthread_cond_init(&w->changed, &attributes);
    pthread_condattr_destroy(&attributes);
    w->fd = fd;
    w->alsa = alsa;
    w->credit = xsnd_catch_up_frames;
    // Signals stay with the frame loop's thread: the writer blocks them all,
    // so a sink that vanishes makes its write fail instead of ending the demo.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread;
    const bool started = w->values && pthread_create(&thread, nullptr, xsnd_writer_run, w) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!started) {
        xsnd_writer_free(w);
        return nullptr;
    }
    pthread_detach(thread);
    return w;
}

// Opens /dev/dsp and makes the five set-up requests; false with the reason.
static bool xsnd_oss_open(XSND* stream, char* why, size_t why_size)
{
    stream->fd = open(stream->device, O_WRONLY | O_APPEND | O_DSYNC, 0);
    if (stream->fd < 0) {
        if (errno == ENOENT) std::snprintf(why, why_size, "no %s", stream->device);
        else std::snprintf(why, why_size, "%s: %s", stream->device, std::strerror(errno));
        return false;
    }
    // The driver writes back the format, channels and rate it set; the
    // stream plays at whatever that is.
    if (ioctl(stream->fd, dsp_reset, 0) < 0 || ioctl(stream->fd, dsp_setfmt, &stream->format) < 0 ||
        ioctl(stream->fd, dsp_stereo, &stream->stereo) < 0 || ioctl(stream->fd, dsp_speed, &stream->rate) < 0 ||
        ioctl(stream->fd, dsp_getblksize, &stream->block_size) < 0) {
        std::snprintf(why, why_size, "%s refuses the set-up", stream->device);
        close(stream->fd);
        stream->fd = -1;
        return false;
    }
    return true;
}

// The device VORN4026_AUDIO asks for: 'o', 'a', 'n', or 0 for the usual
// choice; a value it does not know is said in one line and ignored.
static char xsnd_forced(void)
{
    const char* value = std::getenv("VORN4026_AUDIO");
    if (!value || !*value) return 0;
    if (!std::strcmp(value, "oss")) return 'o';
    if (!std::strcmp(value, "alsa")) return 'a';
    if (!std::strcmp(value, "none")) return 'n';
    std::fprintf(stderr, "vorn4026: VORN4026_AUDIO is \"%s\", not oss, alsa or none; choosing the sound device as usual\n",
                 value);
    return 0;
}

// Opens a sound device: OSS first, then ALSA, else the stream plays nothing.
XSND* xsnd_new(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) { xsnd_fail(); return nullptr; }
    const char forced = xsnd_forced();
    if (forced == 'n') return stream;  // silence asked for: nothing to explain
    char oss_why[160] = "", alsa_why[160] = "";
    XSND_ALSA* alsa = nullptr;
    if (forced != 'a' && xsnd_oss_open(stream, oss_why, sizeof oss_why)) {
        xsnd_stream_ready(stream);
    } else if (forced != 'o') {
        alsa = xsnd_alsa_open(xsnd_alsa_name, &stream->rate, xsnd_alsa_period, alsa_why, sizeof alsa_why);
        if (alsa) {
            stream->device = xsnd_alsa_name;
            stream->block_size = frame_sound_bytes;
            xsnd_stream_ready(stream);
        }
    }
    if (stream->block) {
        stream->output = xsnd_writer_start(stream->fd, alsa, stream->block_samples);
        if (stream->output) return stream;
        std::snprintf(alsa ? alsa_why : oss_why, sizeof oss_why, "no writer thread");
        if (alsa) xsnd_alsa_close(alsa);
        if (stream->fd >= 0) close(stream->fd);
        stream->fd = -1;
    }
    xsnd_fail();
    if (forced == 'o') std::fprintf(stderr, "vorn4026: no sound device (%s); running silently\n", oss_why);
    else if (forced == 'a') std::fprintf(stderr, "vorn4026: no sound device (ALSA: %s); running silently\n", alsa_why);
    else std::fprintf(stderr, "vorn4026: no sound device (%s, ALSA: %s); running silently\n", oss_why, alsa_why);
    return stream;
}

// Stops the writer (which closes the device) and frees the stream.
void xsnd_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    XSND_WRITER* w = static_cast<XSND_WRITER*>((*stream)->output);
    if (w) {
        // A writer stuck in the device frees itself once the device lets go.
        pthread_mutex_lock(&w->lock);
        w->quit = true;
        pthread_cond_broadcast(&w->changed);
        pthread_mutex_unlock(&w->lock);
    } else if ((*stream)->fd >= 0) {
        close((*stream)->fd);
    }
    xsnd_stream_delete(stream);
}

// Hands the block to the writer and returns at once. The writer must have
// finished the previous block first: a device whose buffer is full keeps
// the frame loop waiting here, as a blocking write would, but for a second
// at most; while the device is still stuck after that, each frame's block
// is dropped without waiting.
void xsnd_device_write(XSND* stream, const uint8_t* data, size_t size)
{
    XSND_WRITER* w = static_cast<XSND_WRITER*>(stream->output);
    if (!w) return;
    pthread_mutex_lock(&w->lock);
    if (w->busy && !w->stalled) {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const int64_t end_ns = int64_t(deadline.tv_nsec) + xsnd_stall_ns;
        deadline.tv_sec += time_t(end_ns / 1000000000);
        deadline.tv_nsec = long(end_ns % 1000000000);
        while (w->busy)
            if (pthread_cond_timedwait(&w->changed, &w->lock, &deadline) == ETIMEDOUT) break;
        w->stalled = w->busy;
    }
    if (w->busy || w->gone) { pthread_mutex_unlock(&w->lock); return; }
    w->stalled = false;
    int32_t count = int32_t(size / sizeof(int16_t));
    if (count > w->capacity) count = w->capacity;
    std::memcpy(w->values, data, size_t(count) * sizeof(int16_t));
    // A device that has fallen half a block below its steady level gets the
    // next block as well (the stream's next values, not a repeat).
    if (w->credit < xsnd_catch_up_frames) w->credit++;
    if (w->shortfall >= stream->block_samples / 2 && w->credit >= xsnd_catch_up_frames &&
        count + stream->block_samples <= w->capacity) {
        const int32_t more = xsnd_stream_next(stream);
        std::memcpy(w->values + count, stream->block, size_t(more) * sizeof(int16_t));
        count += more;
        w->credit = 0;
    }
    w->count = count;
    xrec_sound(w->values, count);
    w->busy = true;
    pthread_cond_broadcast(&w->changed);
    pthread_mutex_unlock(&w->lock);
}
