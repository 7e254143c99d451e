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

// Acts on one key code; 0 and unknown codes do nothing. The quit keys flash
// and ask the run to stop, which it does at the end of the frame.
void demo_key(int8_t key)
{
    switch (key) {
    case 27:
    case 'q':
    case 'Q':
        demo_flash();
        demo_stop();
        break;
    case ' ': next_part = 1; break;
    case '5': if (clock) clock->target = frame_rate / 2; break;
    case '6': if (clock) clock->target = frame_rate; break;
    case '8': toggle(rate_on); break;
    case 'b': toggle(blur_on); break;
    case 'f': toggle(fade_on); break;
    case 'g': toggle(glare_on); break;
    case 'o': toggle(muted); break;
    case 'p':
        toggle(paused);
        demo_pause();
        break;
    case 's': toggle(stats_on); break;
    case 'w': toggle(white_on); break;
    case xkbd_f9:
        xrec_toggle();
        xdpy_mark(xrec_recording());
        break;
    case xkbd_f11: xdpy_toggle_fullscreen(); break;
    case xkbd_f12: xrec_shoot(); break;
    default: break;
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
