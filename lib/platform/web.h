// WEB: what the browser platform's sources (platform_web.cpp and the *_web.cpp
// sources of XDPY, XKBD, XPTR and XSND) share among themselves.
//
// The page (lib/platform/web/) holds the canvas, the key queue and the sound
// worklet; these sources reach it through the calls in web/library.js.
#pragma once
#include <cstdint>

// Brackets a presentation: the first after each platform_frame_begin is a
// frame. Its times go to the page's statistics at the next key poll.
void web_presenting(void);
void web_presented(void);
// Marks a key poll, which ends the frame's work (drawing, finishing and
// music): hands the page the times of the frame shown since the last poll,
// and answers whether one was shown.
bool web_polled(void);
// Hands control to the browser for about `microseconds`; frames and sound
// go out while the program waits.
void web_yield_us(int64_t microseconds);
