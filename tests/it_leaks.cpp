// Three whole cycles of the demo, every part and transition cut short with
// SPACE after a few frames: each teardown releases what its set-up made, so
// the resident memory after the third cycle is that after the first. A run
// that goes through every entry and is then shut down leaves no block behind.
// Under the address sanitizer its leak check at exit covers the same runs.
#include "demo.h"
#include "heap_watch.h"
#include "parts.h"

#include "platform/headless/headless.h"
#include "sample/sample.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

// The sanitizer's quarantine holds freed blocks back from reuse, so resident
// memory there says nothing about the demo's own heap.
#if defined(__SANITIZE_ADDRESS__)
#define RSS_MEANINGFUL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RSS_MEANINGFUL 0
#endif
#endif
#ifndef RSS_MEANINGFUL
#define RSS_MEANINGFUL 1
#endif

namespace {

// Frames each entry runs before SPACE ends it: enough for the set-up's
// records to be drawn with, fills and arrangements to start.
constexpr int64_t frames_per_entry = 12;
constexpr int32_t entries_per_cycle = demo::cycle_length;

int64_t key_frame = -1;   // frame whose pass takes the pending SPACE
int32_t spaces_taken = 0;
int64_t shortest_entry = INT64_MAX;
int64_t entry_start = 0;

// Queues SPACE for the frame `frames_per_entry` into each entry. A key at
// frame N is taken by the poll in the pass that presented frame N, so the
// first frame after it belongs to the next entry.
void on_frame(const IMG*, int64_t index, void*)
{
    if (key_frame >= 0 && index <= key_frame) return;
    if (key_frame >= 0) {
        spaces_taken++;
        if (index - entry_start < shortest_entry) shortest_entry = index - entry_start;
    }
    entry_start = index;
    key_frame = index + frames_per_entry - 1;
    headless_push_key(key_frame, ' ');
}

// Resident pages of this process, from /proc/self/statm, in kilobytes.
int64_t resident_kb(void)
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(Leaks, ThreeSkippedCyclesKeepTheResidentMemory)
{
    // The start-up picture is no entry: keys are queued from the cycle on.
    demo::demo_startup();
    headless_set_frame_sink(on_frame, nullptr);
    // Nothing is printed until the three readings are taken, so that the
    // first use of the standard output counts in none of them.
    int64_t rss[3], frames[3];
    int32_t entries[3];
    for (int32_t cycle = 0; cycle < 3; cycle++) {
        // The first frame of the cycle starts its first entry.
        key_frame = -1;
        const int32_t spaces_before = spaces_taken;
        demo::demo_run_cycle();
        rss[cycle] = resident_kb();
        frames[cycle] = headless_frame_count();
        // The last entry's SPACE is taken in the cycle's last pass.
        entries[cycle] = spaces_taken - spaces_before + (key_frame < frames[cycle] ? 1 : 0);
    }
    for (int32_t cycle = 0; cycle < 3; cycle++) {
        std::printf("cycle %d: %d entries ended by SPACE, frame %lld, resident %lld kB\n", cycle + 1,
                    entries[cycle], static_cast<long long>(frames[cycle]), static_cast<long long>(rss[cycle]));
        EXPECT_EQ(entries[cycle], entries_per_cycle) << "an entry ended by itself or took no SPACE";
    }
    std::fflush(stdout);
    ASSERT_GT(rss[0], 0);
    EXPECT_GE(shortest_entry, frames_per_entry);
#if RSS_MEANINGFUL
    const int64_t difference = rss[2] > rss[0] ? rss[2] - rss[0] : rss[0] - rss[2];
    EXPECT_LE(difference * 100, rss[0]) << "first " << rss[0] << " kB, third " << rss[2] << " kB";
#endif
    headless_set_frame_sink(nullptr, nullptr);
    demo::demo_shutdown();
}

void stop_the_run(void*) { demo::demo_stop(); }

// Starts the demo, runs every entry of the cycle for a few frames (SPACE
// ends each) into the letter rows of the next cycle, where the run stops,
// and shuts the demo down.
void run_every_entry_and_shut_down(void)
{
    demo::demo_startup();
    const int64_t first = headless_frame_count();
    for (int32_t e = 1; e <= demo::cycle_length; e++) headless_push_key(first + e * frames_per_entry - 1, ' ');
    headless_set_frame_limit(first + demo::cycle_length * frames_per_entry + 3, stop_the_run, nullptr);
    demo::demo_run();
    headless_set_frame_limit(-1, nullptr, nullptr);
    demo::demo_shutdown();
}

TEST(Leaks, ShutdownFreesWhatStartUpAndTheRunMade)
{
    if (!heap_watch_works) GTEST_SKIP() << "the sanitizer's leak check covers this run";
    // The sound module keeps its one-second sine table for the whole
    // process: it is made before the watch.
    SAMPLE* one = sample_new();
    sample_set_length(one, 1);
    sound_sine(one, 440);
    sample_delete(&one);
    heap_watched = 0;
    heap_watching = true;
    run_every_entry_and_shut_down();
    heap_watching = false;
    EXPECT_EQ(heap_watched, 0) << "blocks made by start-up or the run outlive the shutdown";
}

}  // namespace
