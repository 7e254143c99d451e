// XSND on ALSA: the stream written through libasound to ALSA's "default"
// device, for the many systems without /dev/dsp. PulseAudio and PipeWire
// systems route ALSA's "default" to their server, so this one device serves
// all three.
//
// libasound.so.2 is loaded when the stream opens, not linked: a machine
// without it still runs the demo, silently, and says why in one line, where
// a linked program would not start at all.
//
// The device holds four periods of one frame of sound each (80 ms). Writes
// wait while its buffer is full. The loop's own pacing runs a little under
// 50 frames a second while the device takes exactly its rate, so one block
// a frame would slowly drain it; after each write the device therefore
// tells its level, and the stream keeps it at three periods. A sink that
// takes everything at once (a file, or ALSA's null device) tells nothing
// about its level: its level is estimated from the wall clock instead.
//
// Opening may block (the file plugin on a FIFO nobody reads), so the stream
// opens the device on its writer's thread.
#include "xsnd/xsnd_device.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Every libasound call the device makes, looked up once.
#define XSND_ALSA_CALLS(X)                                                                                   \
    X(snd_strerror) X(snd_lib_error_set_handler) X(snd_pcm_open) X(snd_pcm_close) X(snd_pcm_nonblock)      \
    X(snd_pcm_hw_params_malloc) X(snd_pcm_hw_params_free) X(snd_pcm_hw_params_any)                         \
    X(snd_pcm_hw_params_set_access) X(snd_pcm_hw_params_set_format) X(snd_pcm_hw_params_set_channels)      \
    X(snd_pcm_hw_params_set_rate_near) X(snd_pcm_hw_params_set_period_size_near)                           \
    X(snd_pcm_hw_params_set_buffer_size_near) X(snd_pcm_hw_params) X(snd_pcm_get_params)                   \
    X(snd_pcm_sw_params_malloc) X(snd_pcm_sw_params_free) X(snd_pcm_sw_params_current)                     \
    X(snd_pcm_sw_params_set_start_threshold) X(snd_pcm_sw_params_set_avail_min) X(snd_pcm_sw_params)       \
    X(snd_pcm_writei) X(snd_pcm_recover) X(snd_pcm_state) X(snd_pcm_avail)

#define XSND_ALSA_POINTER(name) decltype(&::name) name;
static struct {
    XSND_ALSA_CALLS(XSND_ALSA_POINTER)
} alsa;
static bool alsa_loaded = false;

// The buffer in periods: 80 ms of sound with periods of one frame's sound.
static constexpr snd_pcm_uframes_t alsa_periods = 4;

struct XSND_ALSA {
    XSND_DEVICE device;
    snd_pcm_t* pcm;
    int32_t rate;
    int32_t buffer;           // values the device holds
    int32_t steady;           // level kept: the buffer less one period
    int32_t level;            // values held after the last write
    bool primed;              // silence went ahead since the device (re)started
    int64_t clock_start_us;   // a sink without a level: when the clock estimate began,
    int64_t clock_written;    // and the values written since
};

// libasound's own messages would crowd the one line the stream prints.
static void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

// Loads libasound.so.2 and every call; answers false with the reason.
static bool alsa_load(char* why, size_t why_size)
{
    if (alsa_loaded) return true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) { std::snprintf(why, why_size, "cannot load libasound.so.2"); return false; }
#define XSND_ALSA_LOOKUP(name)                                                      \
    alsa.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));        \
    if (!alsa.name) {                                                               \
        std::snprintf(why, why_size, "libasound.so.2 has no %s", #name);            \
        dlclose(library);                                                           \
        return false;                                                               \
    }
    XSND_ALSA_CALLS(XSND_ALSA_LOOKUP)
    alsa.snd_lib_error_set_handler(alsa_quiet);
    alsa_loaded = true;
    return true;
}

static int64_t alsa_now_us(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Asks for interleaved 16-bit mono at the rate, period and buffer wanted;
// answers libasound's error, or 0.
static int alsa_set_up(XSND_ALSA* device, int32_t* rate, int32_t period, const char** what)
{
    snd_pcm_t* pcm = device->pcm;
    snd_pcm_hw_params_t* hw = nullptr;
    int err = alsa.snd_pcm_hw_params_malloc(&hw);
    if (err < 0) { *what = "no memory"; return err; }
    unsigned int asked_rate = unsigned(*rate);
    snd_pcm_uframes_t period_size = snd_pcm_uframes_t(period);
    snd_pcm_uframes_t buffer_size = alsa_periods * snd_pcm_uframes_t(period);
    *what = "refuses 16-bit mono";
    if ((err = alsa.snd_pcm_hw_params_any(pcm, hw)) >= 0 &&
        (err = alsa.snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) >= 0 &&
        (err = alsa.snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE)) >= 0 &&
        (err = alsa.snd_pcm_hw_params_set_channels(pcm, hw, 1)) >= 0) {
        // The nearest rate the device offers is taken, as the OSS device's.
        *what = "refuses the rate or buffer";
        if ((err = alsa.snd_pcm_hw_params_set_rate_near(pcm, hw, &asked_rate, nullptr)) >= 0 &&
            (err = alsa.snd_pcm_hw_params_set_period_size_near(pcm, hw, &period_size, nullptr)) >= 0 &&
            (err = alsa.snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer_size)) >= 0)
            err = alsa.snd_pcm_hw_params(pcm, hw);
    }
    alsa.snd_pcm_hw_params_free(hw);
    if (err < 0) return err;
    *rate = int32_t(asked_rate);
    *what = "cannot be set up";
    if ((err = alsa.snd_pcm_get_params(pcm, &buffer_size, &period_size)) < 0) return err;
    device->rate = int32_t(asked_rate);
    device->buffer = int32_t(buffer_size);
    device->steady = int32_t(buffer_size - period_size);

    snd_pcm_sw_params_t* sw = nullptr;
    if ((err = alsa.snd_pcm_sw_params_malloc(&sw)) < 0) return err;
    // Playing starts once the device holds its steady level.
    if ((err = alsa.snd_pcm_sw_params_current(pcm, sw)) >= 0 &&
        (err = alsa.snd_pcm_sw_params_set_start_threshold(pcm, sw, snd_pcm_uframes_t(device->steady))) >= 0 &&
        (err = alsa.snd_pcm_sw_params_set_avail_min(pcm, sw, period_size)) >= 0)
        err = alsa.snd_pcm_sw_params(pcm, sw);
    alsa.snd_pcm_sw_params_free(sw);
    return err;
}

static bool xsnd_alsa_write(XSND_DEVICE* device, const int16_t* values, int32_t count);
static int32_t xsnd_alsa_level(XSND_DEVICE* device);
static void xsnd_alsa_close(XSND_DEVICE* device);

// Opens and sets up the device; null with the reason when it cannot.
XSND_DEVICE* xsnd_alsa_open(const char* name, int32_t rate, int32_t period, char* why, size_t why_size)
{
    if (!alsa_load(why, why_size)) return nullptr;
    XSND_ALSA* device = static_cast<XSND_ALSA*>(std::calloc(1, sizeof(XSND_ALSA)));
    if (!device) { std::snprintf(why, why_size, "no memory"); return nullptr; }
    // Opened without waiting, so a device busy elsewhere is refused at once
    // instead of holding up the start; writes then wait as they should.
    int err = alsa.snd_pcm_open(&device->pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        std::snprintf(why, why_size, "cannot open \"%s\": %s", name, alsa.snd_strerror(err));
        std::free(device);
        return nullptr;
    }
    const char* what = "";
    if ((err = alsa.snd_pcm_nonblock(device->pcm, 0)) < 0 || (err = alsa_set_up(device, &rate, period, &what)) < 0) {
        std::snprintf(why, why_size, "\"%s\" %s: %s", name, what, alsa.snd_strerror(err));
        alsa.snd_pcm_close(device->pcm);
        std::free(device);
        return nullptr;
    }
    device->device.write = xsnd_alsa_write;
    device->device.level = xsnd_alsa_level;
    device->device.close = xsnd_alsa_close;
    device->device.rate = rate;
    device->device.steady = device->steady;
    // A device that stops taking writes (unplugged, its server gone) is let go.
    device->device.may_vanish = true;
    return &device->device;
}

// Writes all values, waiting while the buffer is full; one underrun on the
// way is recovered. Answers the values written, or libasound's error.
static int64_t alsa_put(XSND_ALSA* device, const int16_t* values, int32_t count)
{
    int32_t done = 0, recoveries = 0, stuck = 0;
    while (done < count) {
        snd_pcm_sframes_t n = alsa.snd_pcm_writei(device->pcm, values + done, snd_pcm_uframes_t(count - done));
        if (n > 0) { done += int32_t(n); stuck = 0; continue; }
        // A signal or a momentary refusal: try again, but never spin.
        if ((n == 0 || n == -EINTR || n == -EAGAIN) && ++stuck < 8) continue;
        if ((n == -EPIPE || n == -ESTRPIPE) && recoveries++ == 0 && alsa.snd_pcm_recover(device->pcm, int(n), 1) >= 0) {
            device->primed = false;
            continue;
        }
        return n < 0 ? n : -EIO;
    }
    return done;
}

// Writes silence up to the steady level less `count`, so that a device that
// starts afresh has a period in hand before the next frame's block.
static int64_t alsa_prime(XSND_ALSA* device, int32_t count)
{
    static const int16_t silence[4096] = {};
    int32_t wanted = device->steady - count;
    if (wanted > 4096) wanted = 4096;
    device->primed = true;
    if (wanted <= 0) return 0;
    device->clock_start_us = alsa_now_us();
    device->clock_written = 0;
    return alsa_put(device, silence, wanted);
}

// The level after a write: the device's own count when it keeps one, else
// the values written less those the clock says were due since the estimate
// began, restarted whenever it leaves what the buffer can hold.
static void alsa_measure(XSND_ALSA* device, int64_t written, int32_t count)
{
    const int64_t now = alsa_now_us();
    device->clock_written += written;
    int64_t estimate = device->clock_written - (now - device->clock_start_us) * device->rate / 1000000;
    if (estimate < count || estimate > device->buffer) {
        estimate = estimate < count ? count : device->buffer;
        device->clock_start_us = now;
        device->clock_written = estimate;
    }
    const snd_pcm_sframes_t avail = alsa.snd_pcm_avail(device->pcm);
    if (avail >= 0 && avail < device->buffer) device->level = device->buffer - int32_t(avail);
    else device->level = int32_t(estimate);
}

// One block: recovers an underrun or a suspend, primes a device that starts
// afresh, writes, and notes the level.
static bool xsnd_alsa_write(XSND_DEVICE* record, const int16_t* values, int32_t count)
{
    XSND_ALSA* device = reinterpret_cast<XSND_ALSA*>(record);
    if (!values || count <= 0) return false;
    snd_pcm_state_t state = alsa.snd_pcm_state(device->pcm);
    if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SUSPENDED) {
        const int err = state == SND_PCM_STATE_XRUN ? -EPIPE : -ESTRPIPE;
        if (alsa.snd_pcm_recover(device->pcm, err, 1) < 0) return false;
        device->primed = false;
    }
    int64_t written = 0;
    // A sink that takes everything at once may never leave the prepared
    // state: it is primed once.
    if (!device->primed) {
        written = alsa_prime(device, count);
        if (written < 0) return false;
    }
    const int64_t put = alsa_put(device, values, count);
    if (put < 0) return false;
    alsa_measure(device, written + put, count);
    return true;
}

// The values the device held after the last write.
static int32_t xsnd_alsa_level(XSND_DEVICE* device) { return reinterpret_cast<XSND_ALSA*>(device)->level; }

// Closes the device; what it still holds is dropped.
static void xsnd_alsa_close(XSND_DEVICE* record)
{
    XSND_ALSA* device = reinterpret_cast<XSND_ALSA*>(record);
    alsa.snd_pcm_close(device->pcm);
    std::free(device);
}
