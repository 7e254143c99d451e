// VORN4026: the program module. Its globals and its operations.
//
// demo_startup makes the platform records, the frame, the assets and the
// soundtrack; demo_run runs the part cycle (parts.h) until a stop is asked;
// demo_shutdown frees everything again. Every entry of the cycle is a
// set-up, a flash to black (visual parts), its frame loop and a teardown.
//
// The program module lives in namespace demo: its frame clock is called
// `clock`, which would clash with the C library's clock() in the global
// namespace.
#pragma once
#include <cstdint>

struct FONT;
struct FPS;
struct IMG;
struct LFONT;
struct MUSIC;
struct SAMPLE;
struct XDPY;
struct XKBD;
struct XPTR;
struct XSND;

namespace demo {

// Platform records and the frame.
extern XDPY* display;
extern XKBD* keyboard;
extern XSND* audio;
extern XPTR* pointer;
extern IMG* frame;
extern FPS* clock;
extern MUSIC* music;

// Assets made at start-up.
extern IMG* work1;
extern IMG* work2;
extern FONT* text_font;
extern IMG* fill_tiles;
extern LFONT* small_font;
extern LFONT* wire_font;
extern LFONT* shape_font;
extern SAMPLE* color_table;
extern IMG* letter_pictures[4];

// Run-time switches, each 0 or 1, and the fade's grey.
extern uint8_t fade_on;
extern uint32_t fade_color;
extern uint8_t blur_on;
extern uint8_t glare_on;
extern uint8_t white_on;
extern uint8_t stats_on;
extern uint8_t rate_on;
extern uint8_t paused;
extern uint8_t muted;
extern uint8_t next_part;
// Gentle mode (--gentle): what is shown never flashes more than twice a
// second anywhere; the frames themselves stay as they are. Set before
// demo_startup.
extern uint8_t gentle_on;

// The command line: sets up the window's presentation and answers -1 to run,
// or prints help, the version or one line about a bad option and answers the
// exit status (0 or 2).
int demo_options(int argc, char** argv);

// Driver.
void demo_startup(void);
// True from the end of demo_startup to demo_shutdown.
bool demo_started(void);
// Runs the cycle from its first entry until a stop is asked, and takes
// the stop.
void demo_run(void);
// Runs the twelve entries of the cycle once, or up to a stop.
void demo_run_cycle(void);
// The entry of the cycle running now (0 to 11), -1 before the first.
int32_t demo_entry(void);
// Asks the run to end: the frame loop leaves at the end of the running pass
// (which is neither counted nor paced), the part's teardown runs, no further
// entry starts and demo_run returns. The quit keys ask it after their flash.
void demo_stop(void);
bool demo_stopping(void);
// Frees what start-up and the parts made; the demo can start again after it.
void demo_shutdown(void);
void demo_flash(void);
// Shows a picture of the start-up or the frame loop, reporting it to the
// frame observer (watch.h); the flashes are not frames.
void demo_show(IMG* picture);
// Starts a frame: fps_start on the frame clock, and the observer's record.
void demo_frame_start(void);
// One pass of the common frame loop after the part's drawing step: the rate
// display, the overlay, finishing, music, keys and pacing. Answers false when
// SPACE or a stop ended the part in this frame.
using demo_overlay = void (*)(void);
bool demo_frame_end(demo_overlay overlay, bool feed_music);
// The common frame loop: at most `budget` passes of demo_frame_start, `draw`, then
// demo_frame_end. `draw` answers false to leave the loop at once, before
// anything is shown in that pass.
using demo_draw_step = bool (*)(void);
void demo_frame_loop(int32_t budget, demo_draw_step draw, demo_overlay overlay, bool feed_music);

// Start-up picture and assets.
void demo_build_startup_picture(void);
void demo_build_assets(void);
// Whether start-up made every asset whole (false when memory ran out).
bool demo_assets_made(void);
// Frees every asset start-up built (the shutdown's part).
void demo_free_assets(void);
// The colour of ring `ring` (0 to 63) of the start-up picture in colour
// scheme `scheme` (0 to 3).
uint32_t demo_ring_color(int32_t scheme, int32_t ring);
// Entries of the colour table, a closed hue circle.
constexpr int32_t color_table_length = 1536;

// Keys, one row each: the codes xkbd_poll hands over for it, its name as
// --help, the README and the manual page give it, its line of --help (a
// printf format, given the slow and the normal frame rate), and what it
// does, given the code that came.
struct demo_key_row {
    const char* codes;
    const char* name;
    const char* help;
    void (*act)(int8_t key);
};
extern const demo_key_row demo_keys[];
extern const int32_t demo_key_count;
void demo_key(int8_t key);
void demo_pause(void);

// Finishing and overlays.
void demo_draw_rate(void);
void demo_letters_float(void);
void demo_letters_bounce(void);
void demo_letters_scatter(void);
void demo_finish_frame(void);
// A random mid grey for the fade, from one draw of the random sequence: the
// trails of the letter pictures, the benchmarks and the transitions.
uint32_t demo_random_fade_grey(void);

// Soundtrack.
void demo_compose_soundtrack(void);
// Whether the music and all its sounds were made (false when memory ran out).
bool demo_soundtrack_made(void);
// Frees the music and its sounds (the shutdown's part).
void demo_free_soundtrack(void);
void demo_music_frame(void);
void demo_music_feed_steady(void);
void demo_music_feed_varied(void);
void demo_music_feed_odd(void);

}  // namespace demo
