// Key commands and the run-time switches they flip.
//
// The parts' set-ups also set the switches to the look each part wants, so a
// key changes the look only until the next part starts. Letters are matched
// exactly: with Shift they give upper-case codes, and only Q means anything.
#include "demo.h"

#include "base/base.h"

#include "fps/fps.h"
#include "xdpy/xdpy.h"
#include "xkbd/xkbd.h"
#include "xrec/xrec.h"

#include <cstring>

namespace demo {

uint8_t fade_on = 1;
uint32_t fade_color = 0x010101;
uint8_t blur_on = 0;
uint8_t glare_on = 0;
uint8_t white_on = 0;
uint8_t stats_on = 1;
uint8_t rate_on = 0;
uint8_t paused = 0;
uint8_t muted = 0;
uint8_t next_part = 0;

static void toggle(uint8_t& flag) { flag = flag ? 0 : 1; }

// What the keys do, each given the code that came.
static void quit(int8_t)
{
    demo_flash();
    demo_stop();
}
static void skip(int8_t) { next_part = 1; }
static void set_rate(int8_t key)
{
    if (clock) clock->target = key == '5' ? frame_rate / 2 : frame_rate;
}
static void toggle_rate(int8_t) { toggle(rate_on); }
static void toggle_blur(int8_t) { toggle(blur_on); }
static void toggle_glare(int8_t) { toggle(glare_on); }
static void toggle_fade(int8_t) { toggle(fade_on); }
static void toggle_white(int8_t) { toggle(white_on); }
static void toggle_stats(int8_t) { toggle(stats_on); }
static void toggle_mute(int8_t) { toggle(muted); }
static void pause(int8_t) { toggle(paused); }
static void record(int8_t)
{
    xrec_toggle();
    xdpy_mark(xrec_recording());
}
static void fullscreen(int8_t) { xdpy_toggle_fullscreen(); }
static void shoot(int8_t) { xrec_shoot(); }

// The function keys' codes as text.
static constexpr char f9_codes[] = {char(xkbd_f9), 0};
static constexpr char f11_codes[] = {char(xkbd_f11), 0};
static constexpr char f12_codes[] = {char(xkbd_f12), 0};

// In the order --help, the README and the manual page list them.
const demo_key_row demo_keys[] = {
    {"\x1bqQ", "ESC, Q", "quit (after a quick fade to black)", quit},
    {" ", "SPACE", "skip to the next entry of the cycle (each transition is one)", skip},
    {"56", "5, 6", "%d or %d frames per second", set_rate},
    {"8", "8", "show the frame rate and frame counter (hexadecimal)", toggle_rate},
    {"b", "B", "blur on or off", toggle_blur},
    {"g", "G", "glare on or off", toggle_glare},
    {"f", "F", "fade (trails) on or off; off clears every frame", toggle_fade},
    {"w", "W", "clear to white instead of black", toggle_white},
    {"s", "S", "the benchmarks' statistics text on or off", toggle_stats},
    {"o", "O", "mute or unmute the music (the two benchmarks play none)", toggle_mute},
    {"p", "P", "pause and resume", pause},
    {f9_codes, "F9", "start or stop recording the window and its music (MP4, needs ffmpeg)", record},
    {f11_codes, "F11", "fullscreen on or off", fullscreen},
    {f12_codes, "F12", "save the frame as a PNG", shoot},
};
const int32_t demo_key_count = int32_t(sizeof demo_keys / sizeof demo_keys[0]);

// Acts on one key code; 0 and unknown codes do nothing. The quit keys flash
// and ask the run to stop, which it does at the end of the frame.
void demo_key(int8_t key)
{
    if (!key) return;
    for (const demo_key_row& row : demo_keys) {
        if (!std::strchr(row.codes, char(key))) continue;
        row.act(key);
        // The pause loop is entered by a direct call: the page's build
        // unwinds to the browser between its polls only through those.
        if (row.act == pause && paused) demo_pause();
        return;
    }
}

// Polls keys until p comes again, or until a quit key or another stop ends
// the run; nothing is drawn or fed. Between polls it rests until the window
// has news (a key, a repaint, a close), at most a twentieth of a second.
void demo_pause(void)
{
    if (!keyboard || !keyboard->text) return;
    while (paused && !demo_stopping()) {
        keyboard->text[0] = 0;
        xkbd_poll(keyboard);
        demo_key(int8_t(keyboard->text[0]));
        if (paused && !demo_stopping()) xkbd_wait(50000);
    }
}

}  // namespace demo
