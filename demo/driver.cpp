// The demo driver: start-up, the endless part cycle and the common frame loop.
//
// Start-up makes the platform records and the frame, shows the start-up
// picture while the assets and the soundtrack are built, then names the
// window. The cycle runs six visual parts, each followed by a transition.
#include "demo.h"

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
    clock->target = 50;
    char title[64];
    std::snprintf(title, sizeof title, "xprop -id 0x%x -set WM_NAME VORN4026", xdpy_window());
    platform_run(title);
}

// Runs the twelve entries of the cycle once.
void demo_run_cycle(void)
{
    static void (*const cycle[])(void) = {
        demo_part_rows,     demo_transition, demo_part_mesh,  demo_transition,
        demo_part_letters,  demo_transition, demo_part_ellipses, demo_transition,
        demo_part_stars,    demo_transition, demo_part_filled_ellipses, demo_transition,
    };
    for (auto entry : cycle) entry();
}

// Darkens the frame once and then shows black, 32 presentations in all.
void demo_flash(void)
{
    // A loop pass that left before showing anything (a transition's
    // countdown) must not make the flash count as a frame.
    platform_frame_none();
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
    if (keyboard && keyboard->text) {
        xkbd_poll(keyboard);
        demo_key(int8_t(keyboard->text[0]));
        keyboard->text[0] = 0;
    }
    if (next_part) {
        // SPACE ends the part here: this frame is neither counted nor paced.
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
