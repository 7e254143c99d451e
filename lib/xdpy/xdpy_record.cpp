// XDPY: the display record, which one is current, and where a frame lands in
// a window of any size, the same on every platform; each platform's
// xdpy_<name>.cpp supplies the window and the upload.
#include "xdpy/xdpy.h"

#include "base/base.h"
#include "img/img.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static XDPY* current = nullptr;

// Makes a zero-filled record and makes it the current one.
XDPY* xdpy_record_new(void)
{
    XDPY* display = static_cast<XDPY*>(std::calloc(1, sizeof(XDPY)));
    if (!display) { xdpy_fail(); return nullptr; }
    current = display;
    return display;
}

// Frees the record; the connection and the window stay.
void xdpy_delete(XDPY** display)
{
    if (!display || !*display) { xdpy_fail(); return; }
    if (*display == current) current = nullptr;
    std::free(*display);
    *display = nullptr;
}

XDPY* xdpy_current(void) { return current; }

bool xdpy_keep(IMG** kept, IMG* frame)
{
    if (!*kept) *kept = img_new();
    if (!*kept) return false;
    if ((*kept)->width != frame->width || (*kept)->height != frame->height)
        img_resize(*kept, frame->width, frame->height);
    if (!(*kept)->pixels) return false;
    img_copy(frame, *kept);
    return true;
}

// The largest whole factor that fits, centred.
XDPY_FIT xdpy_fit(int32_t frame_width, int32_t frame_height, int32_t window_width, int32_t window_height)
{
    XDPY_FIT fit = {1, 0, 0, 0, 0, 0, 0};
    if (frame_width > 0 && frame_height > 0) {
        int32_t across = window_width / frame_width, down = window_height / frame_height;
        fit.scale = across < down ? across : down;
        if (fit.scale < 1) fit.scale = 1;
    }
    fit.x = (window_width - frame_width * fit.scale) / 2;
    fit.y = (window_height - frame_height * fit.scale) / 2;
    fit.x0 = std::max(fit.x, 0);
    fit.y0 = std::max(fit.y, 0);
    fit.x1 = std::min(window_width, fit.x + frame_width * fit.scale);
    fit.y1 = std::min(window_height, fit.y + frame_height * fit.scale);
    return fit;
}

// Each frame row is written once, widened, then copied down the rest of its
// square's rows: the cost stays near one block copy of the scaled bytes. A
// factor above 1 always fits whole; at 1 a window smaller than the frame
// shows its middle.
void xdpy_scale(const IMG* frame, uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
    if (!frame || !frame->pixels || !pixels || width <= 0 || height <= 0 || stride < width) { xdpy_fail(); return; }
    const XDPY_FIT fit = xdpy_fit(frame->width, frame->height, width, height);
    const int32_t k = fit.scale, x0 = fit.x0, x1 = fit.x1, y0 = fit.y0, y1 = fit.y1;
    if (x0 >= x1 || y0 >= y1) return;
    const size_t row_bytes = size_t(x1 - x0) * 4;
    for (int32_t y = y0; y < y1; y += k) {
        const uint32_t* src = frame->pixels + size_t((y - fit.y) / k) * frame->width + (x0 - fit.x) / k;
        uint32_t* dst = pixels + size_t(y) * stride + x0;
        if (k == 1) {
            std::memcpy(dst, src, row_bytes);
            continue;
        }
        for (uint32_t* out = dst; out < dst + (x1 - x0); out += k, src++) {
            const uint32_t v = *src;
            for (int32_t i = 0; i < k; i++) out[i] = v;
        }
        for (int32_t i = 1; i < k; i++) std::memcpy(dst + size_t(i) * stride, dst, row_bytes);
    }
}
