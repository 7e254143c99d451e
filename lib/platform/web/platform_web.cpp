// PLATFORM in a web browser: the page's clock, sleeps that give the browser
// its turn, and the title command read as "set the page title".
//
// The program runs its blocking loops unchanged: every sleep is an Asyncify
// sleep, so the browser draws, plays and takes keys while the demo waits.
// A browser timer wakes late by a millisecond or so; the lateness is carried
// into the next sleep (sleep_debt.h), so 50 frames a second hold on average.
#include "platform/platform.h"
#include "platform/web/web.h"
#include "platform/web/sleep_debt.h"

#include <cstring>
#include <emscripten.h>

extern "C" {
double web_clock_ms(void);
void web_set_title(const char* title);
void web_frame_timed(double drawing_ms, double upload_ms, double whole_ms);
}

namespace {

SLEEP_DEBT sleep_debt = {};

}  // namespace

int64_t platform_now_us(void) { return int64_t(web_clock_ms() * 1000.0); }

void web_yield_us(int64_t microseconds)
{
    const int64_t start = platform_now_us();
    const int64_t wanted = sleep_debt_wanted(&sleep_debt, microseconds);
    emscripten_sleep(sleep_debt_ms(wanted));
    sleep_debt_slept(&sleep_debt, wanted, platform_now_us() - start);
}

void platform_sleep_us(int64_t microseconds)
{
    if (microseconds > 0) web_yield_us(microseconds);
}

void platform_sleep_s(uint32_t seconds) { emscripten_sleep(seconds * 1000u); }

// The page asks for no help: its sound is the browser's.
const char* platform_help(void) { return "\nenvironment:\n"; }

// The one command the demo runs names its window ("... -set WM_NAME
// VORN4026"); here it names the page. There is no shell for anything else.
// A page has no signals.
void platform_catch_stops(void) {}
int platform_stop_signal(void) { return 0; }

int platform_run(const char* command)
{
    static const char marker[] = "WM_NAME ";
    const char* name = command ? std::strstr(command, marker) : nullptr;
    if (!name) return 127;
    web_set_title(name + sizeof marker - 1);
    return 0;
}

// The page's clock has seen the drawing take its time already.
void platform_frame_shown(const IMG*, int64_t) {}

// Hands the page the frame's times in milliseconds: from its start to the
// upload, the upload, and from its start to the end of its work.
void platform_frame_ended(int64_t start, int64_t show_start, int64_t show_end, int64_t work_end)
{
    web_frame_timed(double(show_start - start) / 1000.0, double(show_end - show_start) / 1000.0,
                    double(work_end - start) / 1000.0);
}
