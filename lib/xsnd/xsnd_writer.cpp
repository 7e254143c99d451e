// XSND's writer: a ring of blocks that the frame loop fills and a thread of
// its own writes to the device, opening it first when asked to.
//
// The thread blocks every signal, so a sink that vanishes makes a write
// fail instead of ending the demo; it sleeps on a condition while there is
// nothing to write, and never spins.
#include "xsnd/xsnd_writer.h"

#include "thread/thread.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>

// After this many failed writes in a row a device that may vanish counts as gone.
static constexpr int32_t xsnd_failures_gone = 50;

struct XSND_WRITER {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    bool threaded;
    bool quit;              // the stream let go: the writer frees all
    bool opened;            // the device is open
    bool failed;            // the device could not be opened
    bool gone;              // the device failed for good
    XSND_DEVICE* device;
    XSND_OPENER open;
    void* argument;
    char why[160];
    int16_t* blocks;        // `depth` blocks of `block_samples` values
    int32_t* counts;        // values in each block
    int32_t block_samples;
    int32_t depth;
    int32_t head;           // the block written next
    int32_t count;          // blocks queued, the one being written included
    int32_t queued;         // their values
    int64_t put;            // blocks put so far
    int32_t level;          // the device's level after its last write, or -1
    int32_t failures;       // failed writes in a row
};

// Frees the record, its lock and its blocks (not the device).
static void xsnd_writer_free(XSND_WRITER* w)
{
    pthread_cond_destroy(&w->changed);
    pthread_mutex_destroy(&w->lock);
    std::free(w->blocks);
    std::free(w->counts);
    std::free(w);
}

// Opens the device outside the lock; notes the result under it.
static void xsnd_writer_open(XSND_WRITER* w)
{
    char why[sizeof w->why] = "";
    pthread_mutex_unlock(&w->lock);
    XSND_DEVICE* device = w->open(w->argument, why, sizeof why);
    pthread_mutex_lock(&w->lock);
    w->device = device;
    w->opened = device != nullptr;
    w->failed = !device;
    std::memcpy(w->why, why, sizeof why);
    pthread_cond_broadcast(&w->changed);
}

// Writes the head block outside the lock; notes the outcome under it.
static void xsnd_writer_write_head(XSND_WRITER* w)
{
    const int16_t* values = w->blocks + size_t(w->head) * size_t(w->block_samples);
    const int32_t n = w->counts[w->head];
    XSND_DEVICE* device = w->device;
    pthread_mutex_unlock(&w->lock);
    const bool ok = device->write(device, values, n);
    const int32_t level = ok && device->level ? device->level(device) : -1;
    pthread_mutex_lock(&w->lock);
    if (ok) w->level = level;
    w->failures = ok ? 0 : w->failures + 1;
    if (device->may_vanish && w->failures >= xsnd_failures_gone) w->gone = true;
    w->head = (w->head + 1) % w->depth;
    w->count--;
    w->queued -= n;
    pthread_cond_broadcast(&w->changed);
}

// The writer thread: opens the device if asked, then writes each block
// until the stream lets go; then closes the device and frees everything.
static void* xsnd_writer_run(void* argument)
{
    XSND_WRITER* w = static_cast<XSND_WRITER*>(argument);
    pthread_mutex_lock(&w->lock);
    if (!w->device) xsnd_writer_open(w);
    for (;;) {
        while (!w->quit && (w->count == 0 || w->gone || !w->device)) pthread_cond_wait(&w->changed, &w->lock);
        if (w->quit) break;
        xsnd_writer_write_head(w);
    }
    pthread_mutex_unlock(&w->lock);
    if (w->device) w->device->close(w->device);
    xsnd_writer_free(w);
    return nullptr;
}

// Makes the record, its ring and, if asked, its thread.
XSND_WRITER* xsnd_writer_start(XSND_DEVICE* device, XSND_OPENER open, void* argument, int32_t block_samples,
                               int32_t depth, bool thread)
{
    if ((!device && !open) || block_samples <= 0 || depth <= 0) return nullptr;
    XSND_WRITER* w = static_cast<XSND_WRITER*>(std::calloc(1, sizeof(XSND_WRITER)));
    if (!w) return nullptr;
    w->blocks = static_cast<int16_t*>(std::calloc(size_t(depth) * size_t(block_samples), sizeof(int16_t)));
    w->counts = static_cast<int32_t*>(std::calloc(size_t(depth), sizeof(int32_t)));
    thread_sync_init(&w->lock, &w->changed);
    w->threaded = thread;
    w->device = device;
    w->opened = device != nullptr;
    w->open = open;
    w->argument = argument;
    w->block_samples = block_samples;
    w->depth = depth;
    w->level = -1;
    bool started = w->blocks && w->counts;
    if (started && thread) {
        pthread_t id;
        started = thread_start(&id, xsnd_writer_run, w);
        if (started) pthread_detach(id);
    }
    if (!started) {
        xsnd_writer_free(w);
        return nullptr;
    }
    return w;
}

// Lets go of the writer; the thread, if any, frees it once the device lets go.
void xsnd_writer_stop(XSND_WRITER** writer)
{
    if (!writer || !*writer) return;
    XSND_WRITER* w = *writer;
    *writer = nullptr;
    if (!w->threaded) {
        if (w->device) w->device->close(w->device);
        xsnd_writer_free(w);
        return;
    }
    pthread_mutex_lock(&w->lock);
    w->quit = true;
    pthread_cond_broadcast(&w->changed);
    pthread_mutex_unlock(&w->lock);
}

// Waits for room while an open device holds a full queue, at most `wait_ns`.
void xsnd_writer_wait(XSND_WRITER* w, int64_t wait_ns, XSND_WRITER_VIEW* view)
{
    pthread_mutex_lock(&w->lock);
    if (w->threaded && wait_ns > 0 && w->opened && !w->gone && w->count == w->depth) {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const int64_t end_ns = int64_t(deadline.tv_nsec) + wait_ns;
        deadline.tv_sec += time_t(end_ns / 1000000000);
        deadline.tv_nsec = long(end_ns % 1000000000);
        while (w->count == w->depth && !w->gone)
            if (pthread_cond_timedwait(&w->changed, &w->lock, &deadline) == ETIMEDOUT) break;
    }
    view->ready = w->opened && !w->gone;
    view->failed = w->failed;
    view->why = w->why;
    view->room = view->ready ? w->depth - w->count : 0;
    view->queued = w->queued;
    view->put = w->put;
    view->level = w->level;
    view->steady = w->opened && w->device->level ? w->device->steady : 0;
    view->rate = w->opened ? w->device->rate : 0;
    pthread_mutex_unlock(&w->lock);
}

// Copies the values into the tail block and wakes the writer.
void xsnd_writer_put(XSND_WRITER* w, const int16_t* values, int32_t count)
{
    if (count > w->block_samples) count = w->block_samples;
    if (count <= 0) return;
    pthread_mutex_lock(&w->lock);
    if (w->count < w->depth) {
        const int32_t tail = (w->head + w->count) % w->depth;
        std::memcpy(w->blocks + size_t(tail) * size_t(w->block_samples), values, size_t(count) * sizeof(int16_t));
        w->counts[tail] = count;
        w->count++;
        w->queued += count;
        w->put++;
        pthread_cond_broadcast(&w->changed);
    }
    pthread_mutex_unlock(&w->lock);
}

// The thread's work, done once in the caller's thread.
void xsnd_writer_step(XSND_WRITER* w)
{
    if (!w || w->threaded) return;
    pthread_mutex_lock(&w->lock);
    if (!w->device && !w->failed) xsnd_writer_open(w);
    while (w->device && !w->gone && w->count > 0) xsnd_writer_write_head(w);
    pthread_mutex_unlock(&w->lock);
}
