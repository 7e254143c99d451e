// XREC: keeping what the window shows. F12 saves the frame last shown as a
// PNG at the scale it is shown, each pixel a sharp square, in the pictures
// folder; F9 starts and stops a recording of the frames and the sound, an
// MP4 made by ffmpeg, in the videos folder. While it records, the program
// has the window show its mark (xdpy_mark): drawn on the window only, never
// into a frame, so never saved or recorded.
//
// Both keep what the screen shows: the frame at the factor the display
// shows it at, at most 4096 pixels a side.
//
// The folders are the user's (XDG_PICTURES_DIR and XDG_VIDEOS_DIR in
// user-dirs.dirs), else the home folder, as xdg-user-dir names them. Files
// are named vorn4026-<date>-<time>.png or .mp4, with -2, -3, ... after a
// name taken, and never replace one that exists. Every outcome is one line
// on standard error: the path saved, or the real reason why not; an empty
// file is removed.
//
// Nothing here holds the frame loop: the pictures are written and the video
// encoded on threads of their own, and the frames reach them through small
// queues. The program's end, however it comes, finishes both first. A
// recording keeps the wall clock: a frame lasts until the next one, one the
// queue has no room for is left out while the one before it lasts longer,
// missing sound (muted, the benchmarks) is silence, and a pause of the demo
// is left out. The program module is the one caller, on the frame loop's
// thread: each frame shown and each frame of the sound it makes (whatever a
// sound device does with it) come here, and F9 and F12 from its keys; until
// F9 or F12 is pressed the frames are only noted.
#pragma once
#include <cstddef>
#include <cstdint>

struct IMG;

// F12: saves the frame last shown.
void xrec_shoot(void);
// F9: starts a recording, or stops the one under way.
void xrec_toggle(void);
// Whether a recording is taking frames: the window's mark is on meanwhile.
bool xrec_recording(void);
// `frame` has just been shown at `scale`, and stays as it is until the next
// call: kept for F12 and queued while recording. Null where the window keeps
// no frame (nothing is then saved or recorded).
void xrec_frame(const IMG* frame, int32_t scale);
// One frame of the sound the demo makes, `count` values.
void xrec_sound(const int16_t* values, int32_t count);

// The folder that the text of a user-dirs.dirs file gives for `name` (such
// as "XDG_VIDEOS_DIR"), with `home` for $HOME, into `out`; false when it
// gives none that is valid (the last valid line counts).
bool xrec_user_dir(const char* text, const char* name, const char* home, char* out, size_t size);
