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

#include "fps/fps.h"
#include "img/img.h"
#include "platform/platform.h"
#include "xdpy/xdpy.h"
#include "xkbd/xkbd.h"
#include "xptr/xptr.h"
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

static bool started = false;
static bool stop_asked = false;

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
    display = xdpy_new();
    demo_require_display();
    keyboard = xkbd_new();
    audio = xsnd_new();
    pointer = xptr_new();
    xdpy_open_window(display, screen_width, screen_height);
    frame = img_new();
    img_resize(frame, display->width, display->height);
    demo_require_memory(keyboard && audio && pointer && frame && frame->pixels);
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

bool demo_stopping(void) { return stop_asked; }

// Each visual part followed by a transition.
const demo_part* const part_cycle[cycle_length] = {
    &rows_part,            &transition_part,
    &mesh_part,            &transition_part,
    &letters_part,         &transition_part,
    &ellipses_part,        &transition_part,
    &stars_part,           &transition_part,
    &filled_ellipses_part, &transition_part,
};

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
    for (const demo_part* entry : part_cycle) {
        if (stop_asked) return;
        demo_run_part(*entry);
    }
}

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
    if (pointer) xptr_delete(&pointer);
    if (audio) xsnd_delete(&audio);
    if (keyboard) xkbd_delete(&keyboard);
    if (display) xdpy_delete(&display);
    started = false;
}

// Shows a picture of the start-up or the frame loop to the frame recorder;
// the first after a frame's start is the frame's.
void demo_show(IMG* picture)
{
    fps_showing();
    xdpy_show(display, picture);
    fps_shown(picture);
}

// Darkens the frame once and then shows black, 32 presentations in all; the
// flash's pictures are not frames.
void demo_flash(void)
{
    for (int i = 0; i < 32; i++) {
        img_sub_color(frame, 0x808080);
        xdpy_show(display, frame);
    }
}

// The rest of a pass of the frame loop after the part has drawn.
bool demo_frame_end(demo_overlay overlay, bool feed_music)
{
    demo_draw_rate();
    if (overlay) overlay();
    demo_finish_frame();
    if (feed_music) demo_music_frame();
    fps_worked();
    if (keyboard && keyboard->text) {
        xkbd_poll(keyboard);
        demo_key(int8_t(keyboard->text[0]));
        keyboard->text[0] = 0;
    }
    if (next_part || stop_asked) {
        // SPACE ends the part here, a stop the whole run: this frame is
        // neither counted nor paced.
        next_part = 0;
        return false;
    }
    fps_stop(clock);
    fps_wait(clock);
    return true;
}

void demo_frame_loop(int32_t budget, demo_draw_step draw, demo_overlay overlay, bool feed_music)
{
    for (int32_t n = 0; n < budget; n++) {
        fps_start(clock);
        if (draw && !draw()) return;
        if (!demo_frame_end(overlay, feed_music)) return;
    }
}

}  // namespace demo
