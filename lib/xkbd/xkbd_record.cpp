// XKBD: the one keyboard record and the queue of presses between a
// window's events and the polls, the same on every platform; each
// platform's xkbd_<name>.cpp supplies xkbd_poll.
#include "xkbd/xkbd.h"

#include "base/base.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID xkbd_module = {"XKBD", "20261215", "VORN4026", "any", "platform"};

static void xkbd_fail(void) { base_report(false, "XKBD error"); }

static XKBD* keyboard = nullptr;

// Answers the one keyboard record, making it on the first call.
XKBD* xkbd_new(void)
{
    if (keyboard) return keyboard;
    XKBD* made = static_cast<XKBD*>(std::calloc(1, sizeof(XKBD)));
    if (!made) { xkbd_fail(); return nullptr; }
    made->text = static_cast<char*>(std::calloc(8, 1));
    if (!made->text) { std::free(made); xkbd_fail(); return nullptr; }
    keyboard = made;
    return keyboard;
}

// Frees the record and its buffer; the next xkbd_new makes a new one.
void xkbd_delete(XKBD** handle)
{
    if (!handle || !*handle) { xkbd_fail(); return; }
    if (*handle == keyboard) keyboard = nullptr;
    std::free((*handle)->text);
    std::free(*handle);
    *handle = nullptr;
}

struct PRESS {
    char text[8];
    int32_t length;  // 0 for a key without text
};

// Presses beyond this many waiting are dropped, but for the quit keys.
static constexpr int press_capacity = 16;
static PRESS presses[press_capacity];
static int press_first = 0;
static int press_count = 0;
static bool close_requested = false;

// ESC, q and Q end the run.
static bool xkbd_quits(const PRESS& press)
{
    return press.length == 1 && (press.text[0] == 27 || press.text[0] == 'q' || press.text[0] == 'Q');
}

void xkbd_press(const char* text, int32_t length)
{
    PRESS press = {};
    press.length = length < 0 ? 0 : length > 8 ? 8 : length;
    std::memcpy(press.text, text, size_t(press.length));
    if (press_count < press_capacity) {
        presses[(press_first + press_count) % press_capacity] = press;
        press_count++;
        return;
    }
    if (!xkbd_quits(press)) return;
    for (int i = press_count - 1; i >= 0; i--) {
        PRESS& waiting = presses[(press_first + i) % press_capacity];
        if (xkbd_quits(waiting)) continue;
        waiting = press;
        return;
    }
}

void xkbd_press_close(void) { close_requested = true; }

bool xkbd_take(XKBD* handle)
{
    if (close_requested) {
        close_requested = false;
        handle->text[0] = 27;
        return true;
    }
    if (!press_count) return false;
    const PRESS& press = presses[press_first];
    std::memcpy(handle->text, press.text, size_t(press.length));
    press_first = (press_first + 1) % press_capacity;
    press_count--;
    return true;
}

bool xkbd_pending(void) { return press_count > 0 || close_requested; }
