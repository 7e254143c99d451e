// XREC where the system gives the recorder neither its threads nor ffmpeg
// (a page, which records itself, and Windows for now): F9 and F12 say so in
// one line, and the frames and the sound are not kept.
#include "xrec/xrec.h"

#include <cstdio>

static void xrec_refuse(void) { std::fputs("vorn4026: this build cannot save pictures or recordings\n", stderr); }

void xrec_shoot(void) { xrec_refuse(); }
void xrec_toggle(void) { xrec_refuse(); }
bool xrec_recording(void) { return false; }
void xrec_frame(const IMG*, int32_t) {}
void xrec_sound(const int16_t*, int32_t) {}
bool xrec_user_dir(const char*, const char*, const char*, char*, size_t) { return false; }
