// The demo driver: start-up, the part cycle, the common frame loop and the
// shutdown.
//
// Start-up makes the platform records and the frame, shows the start-up
// picture while the assets and the soundtrack are built, then names the
// window. The cycle runs six visual parts, each followed by a transition,
// until a stop is asked (the quit keys ask one after their flash); then the
// running part's teardown runs, no further entry starts, and the shutdown
// frees what start-up and the parts kept.
#include "demo.h"
#include "parts.h"

#include "base/base.h"

#include "flash/flash.h"
#include "fps/fps.h"
#include "img/img.h"
#include "platform/platform.h"
#include "xdpy/xdpy.h"
#include "xkbd/xkbd.h"
#include "xptr/xptr.h"
#include "watch/watch.h"
#include "xrec/xrec.h"
#include "xsnd/xsnd.h"

#include <cstdio>
#include <cstdlib>

namespace demo {

XDPY* display = nullptr;
XKBD* keyboard = nullptr;
XSND* audio = nullptr;
XPTR* pointer = nullptr;
IMG* frame = nullptr;
FPS* clock = nullptr;

uint8_t gentle_on = 0;

static bool started = false;
static bool stop_asked = false;
static int32_t running_entry = -1;
// In gentle mode every picture shown passes the limiter; it numbers them by
// the frames shown so far.
static FLASH_LIMIT* gentle = nullptr;
static int64_t frames_shown = 0;

// Start-up cannot go on without what it makes: when memory runs out, say so
// and end, rather than draw through a missing record.
static void demo_require_memory(bool made)
{
    if (made) return;
    std::fprintf(stderr, "vorn4026: out of memory while starting\n");
    std::exit(1);
}

// Without a window there is nothing to show: say why and end. A display
// record missing with no problem named means memory ran out.
static void demo_require_display(void)
{
    const char* problem = xdpy_problem();
    if (!problem) demo_require_memory(display != nullptr);
    if (!problem) return;
    std::fprintf(stderr, "vorn4026: %s\n", problem);
    std::exit(1);
}

// Makes everything the cycle needs, in the order the demo has always used.
void demo_startup(void)
{
    stop_asked = false;
    frames_shown = 0;
    running_entry = -1;
    display = xdpy_new();
    demo_require_display();
    keyboard = xkbd_new();
    audio = xsnd_new();
    pointer = xptr_new();
    xdpy_open_window(display, screen_width, screen_height);
    frame = img_new();
    img_resize(frame, display->width, display->height);
    if (gentle_on) gentle = flash_limit_new(frame->width, frame->height);
    demo_require_memory(keyboard && audio && pointer && frame && frame->pixels && (gentle || !gentle_on));
    platform_sleep_s(1);
    demo_build_startup_picture();
    demo_require_display();
    demo_build_assets();
    demo_require_memory(demo_assets_made());
    demo_compose_soundtrack();
    demo_require_memory(demo_soundtrack_made());
    clock = fps_new();
    demo_require_memory(clock != nullptr);
    clock->target = frame_rate;
    char title[64];
    std::snprintf(title, sizeof title, "xprop -id 0x%x -set WM_NAME VORN4026", xdpy_window());
    platform_run(title);
    started = true;
}

bool demo_started(void) { return started; }

void demo_stop(void) { stop_asked = true; }

// A stop signal (SIGTERM, SIGINT, SIGHUP) asks a stop as the quit keys do,
// without their flash.
bool demo_stopping(void)
{
    if (platform_stop_signal()) stop_asked = true;
    return stop_asked;
}

// Set-up, flash, the frame loop and the teardown of one entry.
void demo_run_part(const demo_part& part)
{
    if (part.setup) part.setup();
    if (part.flash) demo_flash();
    demo_frame_loop(part.budget, part.draw, part.overlay, part.feeds_music);
    if (part.teardown) part.teardown();
}

// Runs the twelve entries of the cycle once, or up to a stop.
void demo_run_cycle(void)
{
    for (int32_t i = 0; i < cycle_length; i++) {
        if (demo_stopping()) return;
        running_entry = i;
        demo_run_part(*part_cycle[i]);
    }
}

int32_t demo_entry(void) { return running_entry; }

// The stop is taken when the run ends, so that the demo can run again.
void demo_run(void)
{
    while (!stop_asked) demo_run_cycle();
    stop_asked = false;
}

// Frees what start-up and the parts made, in the reverse order.
void demo_shutdown(void)
{
    for (const demo_part* part : part_cycle)
        if (part->release) part->release();
    if (clock) fps_delete(&clock);
    demo_free_soundtrack();
    demo_free_assets();
    if (frame) img_delete(&frame);
    if (gentle) flash_limit_delete(&gentle);
    if (pointer) xptr_delete(&pointer);
    if (audio) xsnd_delete(&audio);
    if (keyboard) xkbd_delete(&keyboard);
    if (display) xdpy_delete(&display);
    started = false;
}

// What is shown of a frame: the frame itself, or in gentle mode what the
// limiter lets through of it.
static IMG* demo_gentle(IMG* picture)
{
    if (!gentle) return picture;
    IMG* shown = flash_limit_apply(gentle, picture, frames_shown, platform_now_us());
    return shown ? shown : picture;
}

// What is shown of a flash's picture: in gentle mode the last frame stays,
// since a flash to black is what it holds back, and so the window shows
// exactly the pictures that a recording of the frames holds.
static IMG* demo_gentle_flash(IMG* picture)
{
    if (!gentle || gentle->presented == 0) return demo_gentle(picture);
    return gentle->shown;
}

// Every picture the window shows passes here, the flashes' too: the window
// shows it, the recorder takes what the window keeps, and the window's mark
// follows the recording.
static void demo_present(IMG* picture)
{
    xdpy_show(display, picture);
    int32_t scale = 1;
    const IMG* shown = xdpy_shown(&scale);
    xrec_frame(shown, scale);
    xdpy_mark(xrec_recording());
}

// Shows a picture of the start-up or the frame loop to the frame observer;
// the first after a frame's start is the frame's.
void demo_show(IMG* picture)
{
    watch_showing();
    IMG* shown = demo_gentle(picture);
    frames_shown++;
    demo_present(shown);
    watch_shown(shown);
}

// Darkens the frame once and then shows black, 32 presentations in all; the
// flash's pictures are not frames.
void demo_flash(void)
{
    for (int i = 0; i < 32; i++) {
        img_sub_color(frame, 0x808080);
        demo_present(demo_gentle_flash(frame));
    }
}

// The rest of a pass of the frame loop after the part has drawn.
bool demo_frame_end(demo_overlay overlay, bool feed_music)
{
    demo_draw_rate();
    if (overlay) overlay();
    demo_finish_frame();
    if (feed_music) demo_music_frame();
    watch_worked();
    if (keyboard && keyboard->text) {
        xkbd_poll(keyboard);
        demo_key(int8_t(keyboard->text[0]));
        keyboard->text[0] = 0;
    }
    if (next_part || demo_stopping()) {
        // SPACE ends the part here, a stop the whole run: this frame is
        // neither counted nor paced.
        next_part = 0;
        return false;
    }
    fps_stop(clock);
    fps_wait(clock);
    return true;
}

// Stamps the frame's start on the frame clock and begins its record.
void demo_frame_start(void)
{
    fps_start(clock);
    if (clock) watch_start(clock->start);
}

void demo_frame_loop(int32_t budget, demo_draw_step draw, demo_overlay overlay, bool feed_music)
{
    for (int32_t n = 0; n < budget; n++) {
        demo_frame_start();
        if (draw && !draw()) return;
        if (!demo_frame_end(overlay, feed_music)) return;
    }
}

}  // namespace demo
