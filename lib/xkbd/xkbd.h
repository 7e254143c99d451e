// XKBD: key presses on the window, one per poll, never blocking.
//
// The press is translated to Latin-1 text in `text`; the system uses only its
// first byte and clears it itself after each poll.
#pragma once
#include <cstdint>

struct XKBD {
    char* text;  // 8 bytes, not terminated
};

XKBD* xkbd_new(void);
void xkbd_delete(XKBD** keyboard);
void xkbd_poll(XKBD* keyboard);
