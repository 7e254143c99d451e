// VORN4026 soundtrack: the 96 sounds composed at start-up and the feeding
// of the music loop to the audio stream, one frame at a time.
//
// Nothing is stored: every sound is built from sine, square and noise
// waveforms. Each frame one of three feeding styles, drawn anew, decides
// whether to re-arrange the loop or blend it towards the latest
// arrangement, then keeps the stream's queue filled and writes one block.
#include "demo.h"

#include "base/base.h"

#include "fps/fps.h"
#include "list/list.h"
#include "music/music.h"
#include "rand/rand.h"
#include "sample/sample.h"
#include "sound/sound.h"
#include "xsnd/xsnd.h"
#include "xrec/xrec.h"

namespace demo {

MUSIC* music = nullptr;

namespace {

// Sound lengths: one second, half and quarter of a second.
constexpr int32_t second = sound_rate;
constexpr int32_t half_second = sound_rate / 2;
constexpr int32_t quarter_second = sound_rate / 4;

// Equal-tempered semitones from C1 (entry 0) to B8; entry 45 is A4, 440.
constexpr int32_t notes[96] = {
    32,   34,   36,   39,   41,   44,   46,   49,   52,   55,   58,   62,    //
    65,   69,   73,   78,   82,   87,   93,   98,   104,  110,  117,  123,   //
    131,  139,  147,  156,  165,  175,  185,  196,  208,  220,  233,  247,   //
    262,  277,  294,  311,  330,  349,  370,  392,  415,  440,  466,  494,   //
    523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  988,   //
    1046, 1109, 1174, 1244, 1318, 1397, 1480, 1568, 1661, 1760, 1864, 1975,  //
    2093, 2217, 2349, 2489, 2637, 2793, 2960, 3135, 3322, 3520, 3729, 3951,  //
    4186, 4434, 4698, 4978, 5274, 5587, 5920, 6272, 6645, 7040, 7458, 7902,
};

int32_t note(int32_t index) { return notes[((index % 96) + 96) % 96]; }

// The second voice of the composition. It is never cleared: lengthening it
// brings back what earlier sounds left in it, and the square tones carry
// that tail into their last few hundred values.
SAMPLE* scratch = nullptr;

void fade(SAMPLE* sound, int32_t times)
{
    for (int32_t i = 0; i < times; i++) sound_fade_out(sound);
}

// Adds noise of the given frequency, faded `times` times, through the scratch.
void add_faded_noise(SAMPLE* sound, int32_t frequency, int32_t times)
{
    sound_noise(scratch, frequency);
    fade(scratch, times);
    sample_add(sound, scratch);
}

// A new silent sound of `length` values, or null when memory runs out.
SAMPLE* new_sound(int32_t length)
{
    SAMPLE* sound = sample_new();
    if (sound) sample_set_length(sound, length);
    return sound;
}

// One-second sine tone with its octave and double octave, sounds 0-47.
void compose_sine_tone(SAMPLE* sound, int32_t i)
{
    const int32_t f = note(i);
    sound_sine(sound, f);
    sample_shr(sound, f >> 9);
    sound_sine(scratch, 2 * f);
    sample_shr(scratch, f >> 10);
    sample_add(sound, scratch);
    sound_sine(scratch, 4 * f);
    sample_shr(scratch, f >> 11);
    sample_add(sound, scratch);
    sample_shr(sound, 2);
    // The last tone's peak is negative: it comes out upside down and quiet.
    sample_normalize(sound, 32767 - 700 * i);
    fade(sound, 1);
}

// Half-second low sine with two bursts of noise, sounds 48-59.
void compose_low_hit(SAMPLE* sound, int32_t i)
{
    const int32_t f = note(i - 48);
    sound_sine(sound, f);
    fade(sound, 1);
    sample_shr(sound, f >> 9);
    add_faded_noise(sound, 8 * f, 6);
    add_faded_noise(sound, 16 * f, 6);
    sample_shr(sound, 2);
    sample_normalize(sound, 32767);
    fade(sound, 1);
}

// Half-second square with two bursts of noise, sounds 60-71.
void compose_square_hit(SAMPLE* sound, int32_t i)
{
    const int32_t f = note(i - 24);
    sound_square(sound, f);
    sample_add(sound, sound);
    fade(sound, 5);
    sample_shr(sound, f >> 9);
    add_faded_noise(sound, 8 * f, 5);
    add_faded_noise(sound, 16 * f, 5);
    sample_shr(sound, 2);
    sample_normalize(sound, 32767 - 100 * i);
    fade(sound, 5);
}

// Quarter-second burst of noise over a very high square, sounds 72-83.
void compose_noise_hit(SAMPLE* sound)
{
    sound_square(sound, 28160);
    fade(sound, 5);
    add_faded_noise(sound, second, 5);
    add_faded_noise(sound, half_second, 5);
    sample_shr(sound, 2);
    sample_normalize(sound, 8000);
    fade(sound, 5);
}

// One-second square tone with its octave and double octave, sounds 84-95.
void compose_square_tone(SAMPLE* sound, int32_t i)
{
    const int32_t f = note(i - 84);
    sound_square(sound, f);
    sound_square(scratch, 2 * f);
    sample_add(sound, scratch);
    sound_square(scratch, 4 * f);
    sample_add(sound, scratch);
    sample_shr(sound, 2);
    sample_normalize(sound, 24000);
    fade(sound, 1);
}

// Makes sound i of the set, `length` values long, and hands it to the music.
void compose_sound(int32_t i, int32_t length)
{
    SAMPLE* sound = new_sound(length);
    // Out of memory: the set is one sound short, the demo goes on.
    if (sound && sound->length != length) sample_delete(&sound);
    if (!sound) return;
    if (i < 48) compose_sine_tone(sound, i);
    else if (i < 60) compose_low_hit(sound, i);
    else if (i < 72) compose_square_hit(sound, i);
    else if (i < 84) compose_noise_hit(sound);
    else compose_square_tone(sound, i);
    music_add_sound(music, sound);
}

// Frames since the clock was made; 0 before it exists.
int32_t frame_number(void) { return clock ? clock->frames : 0; }

// The recorder hears the loop as the stream plays it, one frame's block at
// a time, whatever the sound device does with it (or without one).
int32_t heard_position = 0;
int16_t heard_block[frame_sound_values];

// Queues the loop while the queue is short and writes one block; hands the
// frame's sound to the recorder.
void feed_stream(void)
{
    if (!audio) return;
    if (music && music->output) xsnd_queue(audio, music->output, 4);
    xsnd_play(audio);
    // Cut only while a recording listens; passed over otherwise, so that a
    // recording started later hears the loop where the stream plays it.
    const bool heard = xrec_recording();
    bool ended = false;
    const int32_t count = sample_next_block16(music ? music->output : nullptr, &heard_position, frame_sound_values,
                                              heard ? heard_block : nullptr, &ended);
    if (heard) xrec_sound(heard_block, count);
}

// The music's re-arrangement period, never 0.
int32_t music_period(void) { return (music && music->period > 0) ? music->period : 1; }

}  // namespace

// Synthesises the 96 sounds, in their order, into a new music.
void demo_compose_soundtrack(void)
{
    music = music_new();
    if (!music) return;
    music->period = 256;
    heard_position = 0;
    // A second composition starts from a new scratch like the first.
    if (scratch) sample_delete(&scratch);
    scratch = sample_new();
    if (!scratch) return;
    sample_set_length(scratch, second);
    for (int32_t i = 0; i < 48; i++) compose_sound(i, second);
    sample_set_length(scratch, half_second);
    for (int32_t i = 48; i < 72; i++) compose_sound(i, half_second);
    sample_set_length(scratch, quarter_second);
    for (int32_t i = 72; i < 84; i++) compose_sound(i, quarter_second);
    sample_set_length(scratch, second);
    for (int32_t i = 84; i < 96; i++) compose_sound(i, second);
}

// Frees the music, its 96 sounds and the scratch.
void demo_free_soundtrack(void)
{
    if (scratch) sample_delete(&scratch);
    if (!music) return;
    for (int32_t i = 0; music->sounds && i < music->sounds->count; i++) {
        SAMPLE* sound = static_cast<SAMPLE*>(list_get(music->sounds, i));
        if (sound) sample_delete(&sound);
    }
    music_delete(&music);
}

// Whether the music and all 96 sounds were made; false when memory ran out.
bool demo_soundtrack_made(void)
{
    return music && music->output && music->output->values && music->sounds && music->sounds->count == 96;
}

// One frame of music: nothing while muted, else one of three styles.
void demo_music_frame(void)
{
    if (muted) return;
    switch (rand_next() % 3) {
    case 0: demo_music_feed_steady(); break;
    case 1: demo_music_feed_varied(); break;
    default: demo_music_feed_odd(); break;
    }
}

// Re-arranges every 64 frames and blends by 1/127 every frame.
void demo_music_feed_steady(void)
{
    if ((frame_number() & 63) == 0) music_arrange(music);
    music_blend(music, 127);
    feed_stream();
}

// Re-arranges, plain or faded, once a period; blends every eighth frame.
void demo_music_feed_varied(void)
{
    const int32_t frames = frame_number();
    const int32_t period = music_period();
    if (frames % period == 0) {
        if (rand_next() % 2 == 1) music_arrange(music);
        else music_arrange_faded(music);
    } else if (frames % 8 == 0) {
        music_blend(music, period / 2);
    }
    feed_stream();
}

// Re-arranges with an odd number of copies once a period; blends every eighth frame.
void demo_music_feed_odd(void)
{
    const int32_t frames = frame_number();
    const int32_t period = music_period();
    if (frames % period == 0) music_arrange_odd(music);
    else if (frames % 8 == 0) music_blend(music, period / 2);
    feed_stream();
}

}  // namespace demo
