// XSND on Win32: the stream played through waveOut, Windows' default sound
// device (VORN4026_AUDIO=waveout|none chooses; none is silence).
//
// The device sits behind the three operations of the device seam. waveOut
// plays from a few headers of one frame's sound each and never blocks the
// frame loop: a header still playing is skipped, so a device that holds
// its sound drops blocks instead of holding frames. Its level is what has
// been written less what it has played, kept near two and a half frames
// (50 ms): a device that has fallen behind gets one more block now and
// then, and one that runs ahead of it (its clock slower than the
// performance counter) has a block left out, so the sound is never more
// than 90 ms ahead of the picture. A device that fails, or holds every
// header for a second, counts as gone: the demo runs on silently and tries
// the default device again every second, so sound comes back on the next
// device Windows offers. No device at all is one line on standard error.
#include "platform/win32/win32.h"
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_device.h"
#include "xsnd/xsnd_stream.h"

#include "base/base.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mmsystem.h>

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "win32", "platform"};

static void xsnd_fail(void) { base_report(false, "XSND error"); }

static char xsnd_device_name[] = "waveout";

// Headers of one frame's sound: at most 100 ms written ahead.
static constexpr int32_t wave_headers = 5;
// The level kept, and the level above which a frame's block is left out.
static constexpr int32_t wave_steady = frame_sound_values * 5 / 2;
static constexpr int32_t wave_most = wave_steady + frame_sound_values;
// Frames of failed writes or full headers that make the device gone, and
// frames between tries to open one again.
static constexpr int32_t gone_frames = frame_rate;
static constexpr int32_t retry_frames = frame_rate;

struct WAVE_DEVICE {
    XSND_DEVICE device;
    HWAVEOUT handle;
    WAVEHDR headers[wave_headers];
    bool playing[wave_headers];  // written and perhaps not yet done
    int16_t values[wave_headers][frame_sound_values];
    int32_t next;                // the header tried next
    uint32_t written;            // values written since opening, modulo 2^32
};

// Whether header `i` may be written again.
static bool wave_free(WAVE_DEVICE* wave, int32_t i)
{
    return !wave->playing[i] || (wave->headers[i].dwFlags & WHDR_DONE);
}

// Takes the values into the next free header; a device with none free
// drops them. False when waveOut refused them.
static bool wave_write(XSND_DEVICE* device, const int16_t* values, int32_t count)
{
    WAVE_DEVICE* wave = reinterpret_cast<WAVE_DEVICE*>(device);
    if (count <= 0) return true;
    if (count > frame_sound_values) count = frame_sound_values;
    const int32_t i = wave->next;
    if (!wave_free(wave, i)) return true;
    WAVEHDR& header = wave->headers[i];
    std::memcpy(wave->values[i], values, size_t(count) * sizeof(int16_t));
    header.dwBufferLength = DWORD(count) * sizeof(int16_t);
    header.dwFlags &= ~DWORD(WHDR_DONE);
    if (waveOutWrite(wave->handle, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    wave->playing[i] = true;
    wave->next = (i + 1) % wave_headers;
    wave->written += uint32_t(count);
    return true;
}

// Values written and not yet played: from the device's position, else from
// the headers still playing.
static int32_t wave_level(XSND_DEVICE* device)
{
    WAVE_DEVICE* wave = reinterpret_cast<WAVE_DEVICE*>(device);
    MMTIME position = {};
    position.wType = TIME_SAMPLES;
    if (waveOutGetPosition(wave->handle, &position, sizeof position) == MMSYSERR_NOERROR) {
        uint32_t played = position.wType == TIME_SAMPLES ? position.u.sample
                          : position.wType == TIME_BYTES ? position.u.cb / 2
                                                         : 0;
        if (position.wType == TIME_SAMPLES || position.wType == TIME_BYTES) {
            const uint32_t level = wave->written - played;
            return level <= uint32_t(wave_headers * frame_sound_values) ? int32_t(level) : 0;
        }
    }
    int32_t level = 0;
    for (int32_t i = 0; i < wave_headers; i++)
        if (!wave_free(wave, i)) level += int32_t(wave->headers[i].dwBufferLength / sizeof(int16_t));
    return level;
}

// Stops the device, takes back its headers and frees it.
static void wave_close(XSND_DEVICE* device)
{
    WAVE_DEVICE* wave = reinterpret_cast<WAVE_DEVICE*>(device);
    waveOutReset(wave->handle);
    for (WAVEHDR& header : wave->headers) waveOutUnprepareHeader(wave->handle, &header, sizeof header);
    waveOutClose(wave->handle);
    std::free(wave);
}

// waveOut's sentence for a result, in `why`.
static void wave_reason(MMRESULT result, char* why, size_t why_size)
{
    char text[MAXERRORLENGTH] = "";
    if (waveOutGetErrorTextA(result, text, sizeof text) != MMSYSERR_NOERROR || !*text)
        std::snprintf(text, sizeof text, "error %u", unsigned(result));
    // Windows ends some of its sentences with a full stop.
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '.' || text[n - 1] == ' ')) text[--n] = 0;
    std::snprintf(why, why_size, "waveOut: %s", text);
}

// Opens the default device, 16-bit mono at `rate`; null with the reason.
static XSND_DEVICE* xsnd_waveout_open(int32_t rate, char* why, size_t why_size)
{
    if (waveOutGetNumDevs() == 0) {
        std::snprintf(why, why_size, "waveOut has no device");
        return nullptr;
    }
    WAVE_DEVICE* wave = static_cast<WAVE_DEVICE*>(std::calloc(1, sizeof(WAVE_DEVICE)));
    if (!wave) {
        std::snprintf(why, why_size, "out of memory");
        return nullptr;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = DWORD(rate) * 2;
    const MMRESULT result = waveOutOpen(&wave->handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        wave_reason(result, why, why_size);
        std::free(wave);
        return nullptr;
    }
    for (int32_t i = 0; i < wave_headers; i++) {
        wave->headers[i].lpData = reinterpret_cast<LPSTR>(wave->values[i]);
        wave->headers[i].dwBufferLength = sizeof wave->values[i];
        waveOutPrepareHeader(wave->handle, &wave->headers[i], sizeof wave->headers[i]);
    }
    wave->device.write = wave_write;
    wave->device.level = wave_level;
    wave->device.close = wave_close;
    wave->device.rate = rate;
    wave->device.steady = wave_steady;
    wave->device.may_vanish = true;
    return &wave->device;
}

// The frame side's hold on the device.
struct XSND_OUTPUT {
    XSND_DEVICE* device;  // null while there is none
    int32_t credit;       // frames towards the next extra block
    int32_t trouble;      // frames in a row of failed writes or full headers
    int32_t retry;        // frames until the next try to open one
    int64_t origin_us;    // when the clock's count of values due began
    int64_t sent;         // values written since then
};

// Opens the default device for the stream; false with the reason.
static bool xsnd_open(XSND_OUTPUT* out, char* why, size_t why_size)
{
    out->device = xsnd_waveout_open(sound_rate, why, why_size);
    out->credit = xsnd_catch_up_frames;
    out->trouble = 0;
    out->origin_us = 0;
    out->sent = 0;
    return out->device != nullptr;
}

// Whether the values written so far leave room for one block more by the
// performance counter: never more than the steady level ahead of it, so
// that a device that plays faster than it should (a sink that takes sound
// at once) gets one frame's block a frame. A lag older than the steady
// level (a pause, the music muted) is forgotten.
static bool xsnd_clock_allows(XSND_OUTPUT* out, int32_t block_samples)
{
    const int64_t now = platform_now_us();
    if (!out->origin_us) out->origin_us = now;
    int64_t due = (now - out->origin_us) * sound_rate / 1000000;
    if (due - out->sent > wave_steady) {
        out->origin_us += (due - out->sent - wave_steady) * 1000000 / sound_rate;
        due = out->sent + wave_steady;
    }
    return out->sent + block_samples <= due + wave_steady;
}

// Whether one block more goes with the frame's own: when the device has
// fallen half a block below its steady level and the clock allows it, at
// most once in a few frames.
static bool xsnd_catch_up(XSND_OUTPUT* out, int32_t level, int32_t block_samples)
{
    if (!xsnd_catch_up_due(&out->credit, out->device->steady - level, block_samples)) return false;
    if (!xsnd_clock_allows(out, block_samples)) return false;
    out->credit = 0;
    return true;
}

// A device gone for good is let go; the stream tries again a second later.
static void xsnd_lose(XSND_OUTPUT* out)
{
    out->device->close(out->device);
    out->device = nullptr;
    out->retry = retry_frames;
    std::fputs("vorn4026: the sound device stopped playing; running silently until one plays again\n", stderr);
}

// Opens a device again once a second while there is none; says so when
// sound is back.
static void xsnd_retry(XSND_OUTPUT* out)
{
    if (--out->retry > 0) return;
    out->retry = retry_frames;
    char why[160];
    if (xsnd_open(out, why, sizeof why)) std::fputs("vorn4026: sound plays again\n", stderr);
}

// Writes the frame's block, a catch-up block when the device needs one, or
// nothing when it is ahead.
void xsnd_device_write(XSND* stream, const int16_t* values, int32_t count)
{
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>(stream->output);
    if (!out) return;
    if (!out->device) {
        xsnd_retry(out);
        return;
    }
    XSND_DEVICE* device = out->device;
    const int32_t level = device->level(device);
    const bool ahead = level > wave_most;
    bool written = true;
    if (!ahead) {
        written = device->write(device, values, count);
        out->sent += count;
        if (written && xsnd_catch_up(out, level, stream->block_samples)) {
            // The stream's next values, not a repeat.
            const int32_t more = xsnd_stream_next(stream);
            if (more > 0) written = device->write(device, stream->block, more);
            out->sent += more;
        }
    }
    // A device that plays drains a block a frame: ahead for a second, it has stopped.
    out->trouble = written && !ahead ? 0 : out->trouble + 1;
    if (out->trouble >= gone_frames) xsnd_lose(out);
}

// The device VORN4026_AUDIO asks for: 'w', 'n', or 0 for the usual choice;
// a value it does not know is said in one line and ignored.
static char xsnd_forced(void)
{
    const char* value = std::getenv("VORN4026_AUDIO");
    if (!value || !*value) return 0;
    if (!std::strcmp(value, "waveout")) return 'w';
    if (!std::strcmp(value, "none")) return 'n';
    std::fprintf(stderr, "vorn4026: VORN4026_AUDIO is \"%s\", not waveout or none; choosing the sound device as usual\n",
                 base_printable(value).c_str());
    return 0;
}

// Plays the stream on the default device; without one it runs silently,
// says why in one line, and looks for one every second.
XSND* xsnd_new(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) { xsnd_fail(); return nullptr; }
    if (xsnd_forced() == 'n') return stream;
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>(std::calloc(1, sizeof(XSND_OUTPUT)));
    if (!out) { xsnd_fail(); return stream; }
    stream->device = xsnd_device_name;
    stream->block_size = frame_sound_bytes;
    xsnd_stream_ready(stream);
    stream->output = out;
    char why[160];
    if (xsnd_open(out, why, sizeof why)) return stream;
    out->retry = retry_frames;
    xsnd_fail();
    std::fprintf(stderr, "vorn4026: no sound device (%s); running silently\n", why);
    return stream;
}

// Closes the device and frees the stream.
void xsnd_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>((*stream)->output);
    if (out && out->device) out->device->close(out->device);
    std::free(out);
    (*stream)->output = nullptr;
    xsnd_stream_delete(stream);
}
