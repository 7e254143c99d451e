// WEB: what the browser platform's sources (platform_web.cpp and the *_web.cpp
// sources of XDPY, XKBD, XPTR and XSND) share among themselves.
//
// The page (lib/platform/web/) holds the canvas, the key queue and the sound
// worklet; these sources reach it through the calls in web/library.js.
#pragma once
#include <cstdint>

// Brackets a presentation: the first after each platform_frame_begin is a
// frame, and its drawing time (from the frame's start to the upload) and its
// upload time go to the page's statistics.
void web_presenting(void);
void web_presented(void);
// Hands control to the browser for about `microseconds`; frames and sound
// go out while the program waits.
void web_yield_us(int64_t microseconds);
// Whether a frame has been shown since the last call.
bool web_shown_since_last_ask(void);
