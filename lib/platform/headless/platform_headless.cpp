// PLATFORM, headless: a virtual clock, scripted keys and in-memory sinks.
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <deque>

namespace {

struct ScriptedKey {
    int64_t frame;
    int8_t code;
};

// Virtual time starts at a fixed instant so that runs are reproducible.
int64_t virtual_now = 1'000'000'000'000;
// The cost model: each frame costs a fixed part plus a share per ellipse it
// drew. Measured once on this code (Release, one core of the development
// machine, CPU time): a benchmark frame that draws nothing takes 10 to 17
// microseconds, each ellipse 487 (outline) to 502 (filled) nanoseconds. So
// the benchmarks' counters settle near 40785 at 50 frames per second, as they
// would on that machine.
int64_t frame_cost = headless_default_frame_cost;
int64_t ellipse_cost_ns = headless_default_ellipse_cost_ns;
int64_t frames_presented = 0;
int64_t shows = 0;
headless_frame_sink frame_sink = nullptr;
void* frame_sink_user = nullptr;
headless_sound_sink sound_sink = nullptr;
void* sound_sink_user = nullptr;
int64_t frame_limit = -1;
headless_limit_handler limit_handler = nullptr;
void* limit_user = nullptr;
std::deque<ScriptedKey> keys;

}  // namespace

int64_t platform_now_us(void) { return virtual_now; }

void platform_sleep_us(int64_t microseconds)
{
    if (microseconds > 0) virtual_now += microseconds;
}

void platform_sleep_s(uint32_t seconds) { virtual_now += int64_t(seconds) * 1000000; }

// No sound device: the sinks take the sound.
const char* platform_help(void) { return "\nenvironment:\n"; }

// Runs nothing: the headless platform has no shell and no window title.
int platform_run(const char*) { return 0; }

// The capture tool takes its own signals.
void platform_catch_stops(void) {}
int platform_stop_signal(void) { return 0; }

// A frame shown costs its virtual time and goes to the sink.
void platform_frame_shown(const IMG* picture, int64_t ellipses)
{
    const int64_t index = frames_presented++;
    virtual_now += frame_cost + ellipses * ellipse_cost_ns / 1000;
    if (frame_sink) frame_sink(picture, index, frame_sink_user);
    if (frame_limit >= 0 && frames_presented >= frame_limit && limit_handler) limit_handler(limit_user);
}

// Nothing is measured here: the virtual clock is the measure.
void platform_frame_ended(int64_t, int64_t, int64_t, int64_t) {}

void headless_set_frame_sink(headless_frame_sink sink, void* user)
{
    frame_sink = sink;
    frame_sink_user = user;
}

void headless_set_sound_sink(headless_sound_sink sink, void* user)
{
    sound_sink = sink;
    sound_sink_user = user;
}

void headless_set_frame_cost(int64_t microseconds) { frame_cost = microseconds; }

void headless_set_ellipse_cost(int64_t nanoseconds) { ellipse_cost_ns = nanoseconds; }

void headless_set_frame_limit(int64_t count, headless_limit_handler handler, void* user)
{
    frame_limit = count;
    limit_handler = handler;
    limit_user = user;
}

void headless_push_key(int64_t frame, int8_t code) { keys.push_back({frame, code}); }

int64_t headless_frame_count(void) { return frames_presented; }

int64_t headless_show_count(void) { return shows; }

int64_t headless_now_us(void) { return virtual_now; }

void headless_jump_clock(int64_t microseconds) { virtual_now += microseconds; }

// Counts a presentation, flashes included.
void headless_present(void) { shows++; }

// The next scripted key that is due, or 0. A key at frame N is due once
// frame N has been presented. While the demo is paused no frame is presented,
// so after many polls in a row without one the next key comes at once, and a
// pause that the script never ends ends the run through the limit handler.
int8_t headless_next_key(void)
{
    static int64_t polls_without_frame = 0;
    static int64_t frames_at_last_poll = -1;
    if (frames_at_last_poll != frames_presented) polls_without_frame = 0;
    frames_at_last_poll = frames_presented;
    bool stalled = ++polls_without_frame > 100000;
    if (keys.empty()) {
        if (stalled && limit_handler) limit_handler(limit_user);
        return 0;
    }
    if (keys.front().frame >= frames_presented && !stalled) return 0;
    polls_without_frame = 0;
    int8_t code = keys.front().code;
    keys.pop_front();
    return code;
}

void headless_sound_write(const int16_t* values, int32_t count)
{
    if (sound_sink) sound_sink(values, count, sound_sink_user);
}
