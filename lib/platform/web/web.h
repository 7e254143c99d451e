// WEB: what the browser platform's sources (lib/platform/web/: the clock,
// XDPY, XKBD and XSND) share among themselves.
//
// The page (lib/platform/web/) holds the canvas, the key queue and the sound
// worklet; these sources reach it through the calls in web/library.js.
#pragma once
#include <cstdint>

// Answers whether a picture went to the canvas since the last call (the
// keyboard gives the browser a turn when none did).
bool web_take_shown(void);
// Hands control to the browser for about `microseconds`; frames and sound
// go out while the program waits.
void web_yield_us(int64_t microseconds);
