// XSND on the real machine: the choice of device and the frame side of the
// stream. The stream is written to the OSS device /dev/dsp when it opens
// and takes the set-up, else to ALSA's "default" device, else nowhere;
// VORN4026_AUDIO=oss|alsa|none forces one. A silent stream says why in one
// line on standard error; a stream with sound prints nothing.
//
// The device sits behind a writer (xsnd_writer.h) with a thread of its own.
// The OSS device gets one block at a time, handed over once the previous
// one is written: a device whose buffer is full paces the frame loop as a
// blocking write does, but for a second at most. ALSA's device is opened on
// the writer's thread, so a device slow to open never holds the frame loop,
// and gets a short queue of blocks, so a sink that takes its sound in
// bursts never holds it more than about a frame. While a device stays stuck
// after that wait, each frame's block is dropped without waiting.
#include "xsnd/xsnd.h"
#include "xsnd/xsnd_device.h"
#include "xsnd/xsnd_stream.h"
#include "xsnd/xsnd_writer.h"

#include "base/base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern const MODULE_ID xsnd_module = {"XSND", "20261215", "VORN4026", "oss", "platform"};

static void xsnd_fail(void) { base_report(false, "XSND error"); }

// ALSA's period, and the block the ALSA stream writes each frame: one
// frame's sound.
static constexpr int32_t xsnd_alsa_period = frame_sound_values;
static char xsnd_alsa_name[] = "default";

// How long the frame loop waits for room: a second for the OSS device,
// whose full buffer is meant to pace the loop; about a frame for ALSA.
static constexpr int64_t xsnd_oss_wait_ns = 1000000000;
static constexpr int64_t xsnd_alsa_wait_ns = int64_t(frame_period_us) * 1000;
// Blocks waiting for ALSA's device: enough for a sink that takes its sound
// in bursts, such as a pipe read once a second.
static constexpr int32_t xsnd_alsa_depth = 24;

// The frame side's hold on the writer.
struct XSND_OUTPUT {
    XSND_WRITER* writer;
    int64_t wait_ns;
    int32_t credit;         // frames towards the next extra block
    bool stalled;           // the last wait for room ran out
};

// The line ALSA's device prints when it cannot be opened, up to the reason.
static char xsnd_alsa_line[224];

// Gives the stream its writer; a stream that cannot keep it stays silent.
void xsnd_attach(XSND* stream, XSND_WRITER* writer, int64_t wait_ns)
{
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>(std::calloc(1, sizeof(XSND_OUTPUT)));
    if (!stream || !writer || !out) {
        std::free(out);
        xsnd_writer_stop(&writer);
        xsnd_fail();
        return;
    }
    out->writer = writer;
    out->wait_ns = wait_ns;
    out->credit = xsnd_catch_up_frames;
    stream->output = out;
}

// Lets go of the writer and the block: from now on the stream plays
// nothing and keeps its queue.
static void xsnd_detach(XSND* stream)
{
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>(stream->output);
    if (out) xsnd_writer_stop(&out->writer);
    std::free(out);
    stream->output = nullptr;
    std::free(stream->block);
    stream->block = nullptr;
    stream->block_samples = 0;
    stream->block_size = 0;
}

// Whether one block more goes with the frame's own: when a device that
// tells its level has fallen half a block below its steady level, counting
// what waits for it, and room is left; at most once in a few frames.
static bool xsnd_catch_up(XSND_OUTPUT* out, const XSND_WRITER_VIEW& view, int32_t block_samples)
{
    const bool due = xsnd_catch_up_due(&out->credit, view.steady - view.level - view.queued, block_samples);
    if (!due || view.steady <= 0 || view.level < 0 || view.room < 2) return false;
    out->credit = 0;
    return true;
}


// Hands the frame's block to the writer, and a catch-up block when the
// device needs one. Waits for room only while the device is not stuck; a
// block without room, or for a device still opening or gone, is dropped.
void xsnd_device_write(XSND* stream, const int16_t* values, int32_t count)
{
    XSND_OUTPUT* out = static_cast<XSND_OUTPUT*>(stream->output);
    if (!out) return;
    XSND_WRITER_VIEW view;
    xsnd_writer_wait(out->writer, out->stalled ? 0 : out->wait_ns, &view);
    if (view.failed) {
        xsnd_detach(stream);
        return;
    }
    if (!view.ready) return;
    stream->rate = view.rate;
    out->stalled = view.room == 0;
    if (out->stalled) return;
    xsnd_writer_put(out->writer, values, count);
    if (!xsnd_catch_up(out, view, stream->block_samples)) return;
    // The stream's next values, not a repeat.
    const int32_t more = xsnd_stream_next(stream);
    if (more > 0) xsnd_writer_put(out->writer, stream->block, more);
}

// Opens ALSA's "default" device on the writer's thread; says in one line
// why it cannot, as soon as it knows.
static XSND_DEVICE* xsnd_alsa_default(void*, char* why, size_t why_size)
{
    XSND_DEVICE* device = xsnd_alsa_open(xsnd_alsa_name, sound_rate, xsnd_alsa_period, why, why_size);
    if (!device) {
        xsnd_fail();
        std::fprintf(stderr, "%s%s); running silently\n", xsnd_alsa_line, why);
    }
    return device;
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
    // Shown escaped and cut short: the value is anyone's, of any length.
    std::fprintf(stderr, "vorn4026: VORN4026_AUDIO is \"%s\", not oss, alsa or none; choosing the sound device as usual\n",
                 base_shown(value, 40).c_str());
    return 0;
}

// Plays the stream on the OSS device; false with the reason in `why`.
static bool xsnd_start_oss(XSND* stream, char* why, size_t why_size)
{
    XSND_DEVICE* oss = xsnd_oss_open(stream, why, why_size);
    if (!oss) return false;
    xsnd_stream_ready(stream);
    XSND_WRITER* writer = xsnd_writer_start(oss, nullptr, nullptr, stream->block_samples, 1, true);
    if (!writer) {
        oss->close(oss);
        std::snprintf(why, why_size, "no writer thread");
        return false;
    }
    xsnd_attach(stream, writer, xsnd_oss_wait_ns);
    return true;
}

// Plays the stream on ALSA's device, opened on the writer's thread; false
// when the writer cannot be made.
static bool xsnd_start_alsa(XSND* stream)
{
    stream->fd = -1;
    stream->device = xsnd_alsa_name;
    stream->block_size = frame_sound_bytes;
    xsnd_stream_ready(stream);
    XSND_WRITER* writer =
        xsnd_writer_start(nullptr, xsnd_alsa_default, nullptr, stream->block_samples, xsnd_alsa_depth, true);
    if (!writer) return false;
    xsnd_attach(stream, writer, xsnd_alsa_wait_ns);
    return true;
}

// Chooses a device: OSS first, then ALSA; else the stream plays nothing
// and says why in one line (ALSA's own reason comes from its writer).
XSND* xsnd_new(void)
{
    XSND* stream = xsnd_stream_new();
    if (!stream) { xsnd_fail(); return nullptr; }
    const char forced = xsnd_forced();
    if (forced == 'n') return stream;  // silence asked for: nothing to explain
    char oss_why[160] = "";
    if (forced != 'a' && xsnd_start_oss(stream, oss_why, sizeof oss_why)) return stream;
    if (forced == 'o') {
        xsnd_detach(stream);
        xsnd_fail();
        std::fprintf(stderr, "vorn4026: no sound device (%s); running silently\n", oss_why);
        return stream;
    }
    if (forced == 'a') std::snprintf(xsnd_alsa_line, sizeof xsnd_alsa_line, "vorn4026: no sound device (ALSA: ");
    else std::snprintf(xsnd_alsa_line, sizeof xsnd_alsa_line, "vorn4026: no sound device (%s, ALSA: ", oss_why);
    if (xsnd_start_alsa(stream)) return stream;
    xsnd_detach(stream);
    xsnd_fail();
    std::fprintf(stderr, "%sno writer thread); running silently\n", xsnd_alsa_line);
    return stream;
}

// Lets go of the writer (which closes the device) and frees the stream.
void xsnd_delete(XSND** stream)
{
    if (!stream || !*stream) { xsnd_fail(); return; }
    xsnd_detach(*stream);
    xsnd_stream_delete(stream);
}
