// XREC: keeping what the window shows. F12 saves the frame last shown as a
// PNG at the window's scale, each pixel a sharp square, in the pictures
// folder; F9 starts and stops a recording of the frames and the sound, an
// MP4 made by ffmpeg, in the videos folder. While it records, a small red
// dot shows in the window's top-right corner: drawn on the window only,
// never into a frame, so never saved or recorded.
//
// The folders are the user's (XDG_PICTURES_DIR and XDG_VIDEOS_DIR in
// user-dirs.dirs), else the current folder. Files are named
// vorn4026-<date>-<time>.png or .mp4 and never replace one that exists.
// Every outcome is one line on standard error: the path saved, or why not.
//
// Nothing here holds the frame loop: the picture is written and the video
// encoded on threads of their own, and the frames reach the encoder through
// a small queue. A recording keeps the wall clock: a frame lasts until the
// next one, one the queue has no room for is left out while the one before
// it lasts longer, missing sound (muted, no device) is silence, and a pause
// of the demo is left out. The hooks run on the frame loop's thread; until
// F9 or F12 is pressed they only note the frame.
#pragma once
#include <cstddef>
#include <cstdint>

struct IMG;

// Acts on F9 and F12 (X key symbols) and answers true for them: those keys
// are the recorder's, never the demo's.
bool xrec_key(unsigned long symbol);
// The window has just been painted with `frame` at `scale`; the window is
// `window_width` pixels wide. Kept for F12, queued while recording, and the
// dot drawn over it.
void xrec_painted(const IMG* frame, int32_t scale, int32_t window_width);
// `count` sound values have just been handed to the sound device.
void xrec_sound(const int16_t* values, int32_t count);

// The folder that the text of a user-dirs.dirs file gives for `name` (such
// as "XDG_VIDEOS_DIR"), with `home` for $HOME, into `out`; false when it
// gives none that is valid (the last valid line counts).
bool xrec_user_dir(const char* text, const char* name, const char* home, char* out, size_t size);
