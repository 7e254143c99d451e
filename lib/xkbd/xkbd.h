// XKBD: key presses on the window, one per poll, never blocking.
//
// The press is translated to Latin-1 text in `text`; the system uses only its
// first byte and clears it itself after each poll. Caps Lock does not change
// the text (Shift does). A request from the window manager to close the
// window comes once as ESC, the quit key, ahead of any waiting key.
#pragma once
#include <cstdint>

struct XKBD {
    char* text;  // 8 bytes, not terminated
};

XKBD* xkbd_new(void);
void xkbd_delete(XKBD** keyboard);
void xkbd_poll(XKBD* keyboard);

// The keys without text that the demo acts on come as codes of their own:
// C1 control codes, which no key's Latin-1 text ever is.
constexpr int8_t xkbd_f9 = int8_t(0x89);
constexpr int8_t xkbd_f11 = int8_t(0x8b);
constexpr int8_t xkbd_f12 = int8_t(0x8c);
// Waits until a key or another window event may be waiting, at most the
// given microseconds; for loops that have nothing to do between polls.
void xkbd_wait(int64_t microseconds);

// The platforms' queue between their window's events and the polls: 16
// presses, as the page's, so that taken one a frame a flood delays a quit
// key by a third of a second at most. A full queue drops a press, but a
// quit key takes the place of the newest press that does not quit.
// Queues a press's text of `length` bytes (at most 8; 0 for a key without text).
void xkbd_press(const char* text, int32_t length);
// Asks for the window to close: the next take hands ESC, ahead of any press.
void xkbd_press_close(void);
// Writes the next waiting press into the record's text; false when none waits.
bool xkbd_take(XKBD* keyboard);
// Whether a press or a close waits.
bool xkbd_pending(void);
