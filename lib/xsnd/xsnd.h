// XSND: the audio output stream, 16-bit signed little-endian mono at
// sound_rate values per second, fed one block per call from a queue of SAMPLEs.
//
// The real stream writes to the OSS device /dev/dsp when it has one, else to
// ALSA's "default" device (VORN4026_AUDIO=oss|alsa|none chooses); the
// headless one hands the blocks to the headless sound sink. Without a device
// the stream exists and plays nothing. Callers fill the queue with
// xsnd_queue and read its `count`.
#pragma once
#include <cstdint>

struct LIST;
struct SAMPLE;

struct XSND {
    int32_t rate;           // asked sound_rate; the driver writes back what it set
    int32_t format;         // asked 16 (AFMT_S16_LE)
    int32_t stereo;         // 0: mono
    char* device;           // "/dev/dsp"
    int32_t fd;             // negative when the device could not be opened
    int32_t block_size;     // bytes per block, as the device reports it
    LIST* queue;            // SAMPLEs to play, not owned; entry 0 is playing
    SAMPLE* current;        // queue entry 0 as of the last call
    int32_t position;       // next value of `current` to play
    int16_t* block;         // one block; null unless the device was set up
    int32_t block_samples;  // values per block
    void* output;           // the platform's writer, null without a device
};

XSND* xsnd_new(void);
void xsnd_delete(XSND** stream);
// Writes the queue's next block; answers 1 while the queue holds entries.
int32_t xsnd_play(XSND* stream);
// Puts `sample` at the end of the queue unless it already holds `most`
// entries; answers 1 when it did.
int32_t xsnd_queue(XSND* stream, SAMPLE* sample, int32_t most);
