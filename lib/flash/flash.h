// FLASH: how much a sequence of pictures flashes, and a limiter that keeps
// what is shown from flashing.
//
// Every pixel runs one transition detector, the same for the analyser and the
// limiter. Its relative luminance comes from linearised sRGB
// (0.2126 R + 0.7152 G + 0.0722 B); a general transition is a change of a
// tenth of full luminance or more where the darker side is below 0.80,
// measured from the pixel's running extreme, so a slow steady fade is one
// transition and not many. A red transition is a change of more than 0.2 in
// CIE 1976 u'v' chromaticity to or from a saturated red (R / (R + G + B) of
// at least 0.8 in linear light). A flash is a pair of opposing transitions:
// the flashes of a second are its transitions halved, rounded down.
//
// FLASH, the analyser: frames at 50 a second. A flash counts where it
// happens over a quarter of the picture at once. At each frame it takes the
// share of the picture whose detectors register a rise, the share that
// registers a fall, and the share that registers a red transition. The
// picture rises when a quarter or more rises and that is half as much again
// as what falls (where about as much darkens as brightens, something moves
// and the picture as a whole stays), and falls likewise; like a pixel's, its
// general transitions alternate. It makes a red transition when a quarter
// or more makes one. Its flashes in the second ending at a frame (that frame
// and the 49 before it) are its transitions there halved, and the frame is
// over a threshold when they are more than three. Beside that it reports the
// most flashes any one pixel made in the second, the measure the limiter
// holds to.
//
// FLASH_LIMIT, the limiter: it hands on each picture, but a change that
// makes a transition is shown only in every 13th frame, and only while the
// pixel has made fewer than five transitions within one second and within
// 50 frames; until then the pixel holds what it showed last. So no pixel
// ever shows more than two flashes in a second, and what flashes moves on
// together, whole pictures about four times a second, instead of breaking up
// pixel by pixel. Pixels that do not change cost a vector compare.
#pragma once
#include <cstdint>

struct IMG;

// Frames a second the analyser assumes, and so the frames in its window.
constexpr int32_t flash_window_frames = 50;
// Most flashes a second the picture may show.
constexpr int32_t flash_threshold = 3;
// Transitions a pixel may make in any second while limited: two flashes.
constexpr int32_t flash_limit_transitions = 5;
// The frames in which transitions may be shown: every 13th, at most four
// in any 50 frames (under two a second in flashes).
constexpr int32_t flash_limit_slot = 13;

enum flash_kind : int32_t { flash_general = 0, flash_red = 1 };

// What the analyser says about the second ending at the last frame added.
struct FLASH_SECOND {
    int32_t area_flashes[2];  // the flashes of the picture as a whole, by kind
    int32_t most_flashes[2];  // the flashes of the pixel that flashes most
    bool over[2];             // area_flashes above flash_threshold
};

struct FLASH_PIXEL;

struct FLASH {
    int32_t width;
    int32_t height;
    int64_t frames;        // frames added so far
    FLASH_SECOND second;   // about the last frame added
    int32_t direction;     // the picture's last general transition: +1 a rise, -1 a fall, 0 none yet
    uint64_t transitions[2];  // the picture's transitions of the last 64 frames, by kind
    FLASH_PIXEL* pixels;   // each pixel's detector, owned
    uint64_t* history;     // each pixel's transitions of the last 64 frames, two words a pixel, owned
};

FLASH* flash_new(int32_t width, int32_t height);
void flash_delete(FLASH** flash);
// Analyses one more frame of the record's size; false (and nothing counted)
// for a missing or wrongly sized picture.
bool flash_add(FLASH* flash, const IMG* picture);

struct FLASH_LIMIT {
    int32_t width;
    int32_t height;
    IMG* shown;            // what the limiter last handed on, owned
    int64_t held;          // pixels held back at the last picture
    int64_t presented;     // pictures handed on so far
    FLASH_PIXEL* pixels;   // the detector of what was shown, owned
    uint32_t* stamps;      // each pixel's last five transitions as frame numbers, owned
    uint8_t* next_stamp;   // where each pixel's next transition goes among its five, owned
    int64_t* frame_times;  // when each of the last 1024 frame numbers was last shown, owned
};

FLASH_LIMIT* flash_limit_new(int32_t width, int32_t height);
void flash_limit_delete(FLASH_LIMIT** limit);
// Takes `picture`, frame number `frame` shown at `now_us` on the pacing
// clock, and answers the picture to show instead: the limiter's own `shown`,
// valid until the next call. Null for a missing or wrongly sized picture.
IMG* flash_limit_apply(FLASH_LIMIT* limit, const IMG* picture, int64_t frame, int64_t now_us);
// The same result pixel by pixel, without skipping unchanged runs: the form
// the fast one is held to.
IMG* flash_limit_apply_plain(FLASH_LIMIT* limit, const IMG* picture, int64_t frame, int64_t now_us);
