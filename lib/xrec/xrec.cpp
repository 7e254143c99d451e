// XREC: the screenshot and the recording of the window.
//
// F12 queues a copy of the frame for a thread of its own, which writes each
// PNG beside its final name and renames it into place, so a file is whole or
// not there; the frame loop never waits for it. A recording has a worker
// thread that starts ffmpeg and feeds it from two rings filled by the frame
// loop: a few frames, each with the number of times the frame before it is
// repeated first (the 50ths of a second it stayed on), and ten seconds of
// sound. A full frame ring leaves the frame out; a full sound ring means
// ffmpeg has fallen ten seconds behind, and the recording stops. F9 stops a
// recording at once for the frame loop; the worker then hands over what is
// queued, waits for ffmpeg to finish the file and says so, and an ffmpeg that
// shows no sign of work is ended by the encoder's grace. The program's end,
// a quit key, a stop signal or a lost window alike, waits for both threads.
#include "xrec/xrec.h"

#include "base/base.h"
#include "encode/encode.h"
#include "img/img.h"
#include "png/png.h"
#include "thread/thread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern const MODULE_ID xrec_module = {"XREC", "20261216", "VORN4026", "any", "platform"};

namespace {

constexpr int32_t frame_slots = 8;
constexpr int32_t sound_capacity = 10 * sound_rate;
// A gap between paints longer than this is a pause, left out of the video.
constexpr int64_t pause_gap_us = 250000;
// Handed sound may lag the wall clock this much before silence fills it.
constexpr int64_t sound_slack = 5 * frame_sound_values;
// Sound the worker takes from the ring at once.
constexpr int32_t sound_batch = sound_rate / 5;
// The largest side a saved picture or a recording may have.
constexpr int32_t largest_side = 4096;
// Pictures that may wait to be written (a frame's copy each).
constexpr int32_t shot_capacity = 240;

struct Recording {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t changed;
    std::string path;
    int32_t width = 0, height = 0, scale = 1;
    // Set by the frame loop once the recording stops: from then on the
    // encoder waits on ffmpeg only while it shows signs of work.
    volatile sig_atomic_t stop = 0;
    // Shared with the worker, under the lock.
    uint32_t* frames = nullptr;      // frame_slots frames
    int32_t holds[frame_slots] = {};  // repeats of the frame before, first
    int32_t first = 0, count = 0;    // queued frames; the worker's stays until written
    int32_t tail = 0;                // repeats of the last frame, once stopping
    int16_t* sound = nullptr;        // ring of sound_capacity values
    int32_t sound_first = 0, sound_count = 0;
    bool stopping = false;  // end the file once the queues are written
    bool closed = false;    // the worker takes no more: nothing more is queued
    bool finished = false;  // the worker is done and the file closed
    // The frame loop's alone.
    bool running = true;           // frames and sound are queued
    bool clocked = false;          // the first frame has come
    int64_t start_us = 0, last_us = 0;
    int64_t slots = 0;             // 50ths of a second covered so far
    int32_t pending_hold = 0;      // repeats owed by frames left out
    int64_t sound_values = 0;      // values queued so far
};

// The frame last shown, for F12.
const IMG* shown_frame = nullptr;
int32_t shown_scale = 1;

Recording* recording = nullptr;

// The pictures waiting to be written, oldest first, and their writer.
struct Shot {
    Shot* next = nullptr;
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0, scale = 1;
    time_t taken = 0;
};
struct Shots {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t changed;
    Shot* first = nullptr;
    Shot** last = &first;
    int32_t count = 0;
    bool running = false;  // the writer has been started
    bool ending = false;   // the writer ends once the queue is empty
};
Shots shots;
bool exit_hooked = false;

int64_t now_us(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The contents of a small text file, or "" when it cannot be read.
std::string read_text(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 65536) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// The home folder: $HOME, else the user's entry in the password file; ""
// when there is none.
std::string home_folder(void)
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    char buffer[4096];
    passwd entry, *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

// The user's folder for `name` as user-dirs.dirs gives it, else the home
// folder, as xdg-user-dir names them; never the current folder, which may
// be anything (./run.sh works in the source tree). "" after one line when
// there is no home folder either.
std::string user_folder(const char* name)
{
    const std::string home = home_folder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file;
    if (config && config[0] == '/') file = std::string(config) + "/user-dirs.dirs";
    else if (!home.empty()) file = home + "/.config/user-dirs.dirs";
    char folder[4096];
    if (!file.empty() && xrec_user_dir(read_text(file).c_str(), name, home.c_str(), folder, sizeof folder))
        return folder;
    if (home.empty()) std::fputs("vorn4026: cannot save: there is no home folder (HOME is not set)\n", stderr);
    return home;
}

// The name vorn4026-<date>-<time> in the folder, for the moment given.
std::string stamped_base(const std::string& folder, time_t moment)
{
    char stamp[32];
    tm local;
    localtime_r(&moment, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    return base + "vorn4026-" + stamp;
}

// The `n`th name for a base: the base itself, then base-2, base-3, ...
std::string numbered(const std::string& base, int64_t n, const char* ending)
{
    return n > 1 ? base + "-" + std::to_string(n) + ending : base + ending;
}

// Names taken in a row share a base: the next tries on from the last
// number used, so a storm of F12 within one second costs no search.
struct Numbering {
    std::string base;
    int64_t n = 1;
};

// Tries names from the last number used for this base until `take` answers
// other than EEXIST; answers the name taken, or "" with errno set.
template <typename Take>
std::string take_name(Numbering& numbering, const std::string& base, const char* ending, Take take)
{
    if (numbering.base != base) numbering = {base, 1};
    for (;; numbering.n++) {
        const std::string path = numbered(base, numbering.n, ending);
        if (take(path)) return path;
        if (errno != EEXIST) return "";
    }
}

// Makes a new empty file vorn4026-<date>-<time><ending> in the folder (with
// -2, -3, ... when that name is taken) and answers its path, or "" after one
// line saying why.
std::string claim_file(const std::string& folder, const char* ending)
{
    static Numbering numbering;
    if (folder.empty()) return "";
    const auto make = [](const std::string& p) {
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
        return fd >= 0;
    };
    const std::string path = take_name(numbering, stamped_base(folder, std::time(nullptr)), ending, make);
    if (path.empty()) std::fprintf(stderr, "vorn4026: cannot save in %s: %s\n", folder.c_str(), std::strerror(errno));
    return path;
}

// Moves a finished file to `path` unless a file of that name exists; false
// with errno set. File systems without the exclusive rename get a link.
bool place_file(const std::string& from, const std::string& path)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), path.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

// The factor a picture or recording of the frame is kept at: the one the
// screen shows, at most the largest side allowed.
int32_t kept_scale(int32_t scale, int32_t width, int32_t height)
{
    const int32_t side = width > height ? width : height;
    const int32_t most = side > 0 ? largest_side / side : 1;
    return scale < 1 ? 1 : scale > most ? (most < 1 ? 1 : most) : scale;
}

// ---------------------------------------------------------------------------
// The screenshots.

// Writes one picture beside its final name, then moves it there: an end at
// any moment leaves the whole PNG or none.
void shot_save(const Shot* shot)
{
    static Numbering numbering;
    const std::string folder = user_folder("XDG_PICTURES_DIR");
    if (folder.empty()) return;
    const std::string base = stamped_base(folder, shot->taken);
    std::string beside = folder + (folder.back() == '/' ? "" : "/") + ".vorn4026-XXXXXX.png";
    const int fd = mkostemps(beside.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "vorn4026: cannot save in %s: %s\n", folder.c_str(), std::strerror(errno));
        return;
    }
    close(fd);
    if (png_write(beside.c_str(), shot->pixels, shot->width, shot->height, shot->width, shot->scale) < 0) {
        const int error = errno;
        unlink(beside.c_str());
        std::fprintf(stderr, "vorn4026: cannot save %s.png: %s\n", base.c_str(), base_write_reason(error));
        return;
    }
    const std::string path =
        take_name(numbering, base, ".png", [&](const std::string& p) { return place_file(beside, p); });
    if (path.empty()) {
        const int error = errno;
        unlink(beside.c_str());
        std::fprintf(stderr, "vorn4026: cannot save %s.png: %s\n", base.c_str(), base_write_reason(error));
        return;
    }
    std::fprintf(stderr, "vorn4026: saved %s\n", path.c_str());
}

// The writer: the queue in order, until it is empty once the end has come.
void* shots_run(void*)
{
    pthread_mutex_lock(&shots.lock);
    for (;;) {
        while (!shots.first && !shots.ending) pthread_cond_wait(&shots.changed, &shots.lock);
        Shot* shot = shots.first;
        if (!shot) break;
        shots.first = shot->next;
        if (!shots.first) shots.last = &shots.first;
        pthread_mutex_unlock(&shots.lock);
        shot_save(shot);
        std::free(shot->pixels);
        delete shot;
        pthread_mutex_lock(&shots.lock);
        shots.count--;
    }
    pthread_mutex_unlock(&shots.lock);
    return nullptr;
}

// Writes every picture queued and ends the writer.
void shots_finish(void)
{
    if (!shots.running) return;
    pthread_mutex_lock(&shots.lock);
    shots.ending = true;
    pthread_cond_broadcast(&shots.changed);
    pthread_mutex_unlock(&shots.lock);
    pthread_join(shots.thread, nullptr);
    shots.running = false;
}

// F12: a copy of the frame joins the queue; the writer starts with the
// first.
void shot_take(void)
{
    if (!shown_frame || !shown_frame->pixels) {
        std::fputs("vorn4026: no frame has been shown yet to save\n", stderr);
        return;
    }
    if (!shots.running) {
        thread_sync_init(&shots.lock, &shots.changed);
        if (!thread_start(&shots.thread, shots_run, nullptr)) {
            std::fputs("vorn4026: cannot save the picture: out of memory\n", stderr);
            pthread_cond_destroy(&shots.changed);
            pthread_mutex_destroy(&shots.lock);
            return;
        }
        shots.running = true;
    }
    pthread_mutex_lock(&shots.lock);
    const int32_t waiting = shots.count;
    pthread_mutex_unlock(&shots.lock);
    if (waiting >= shot_capacity) {
        std::fprintf(stderr, "vorn4026: cannot save the picture: %d are still being saved\n", int(waiting));
        return;
    }
    Shot* shot = new (std::nothrow) Shot;
    const size_t bytes = size_t(shown_frame->width) * shown_frame->height * sizeof(uint32_t);
    if (shot) shot->pixels = static_cast<uint32_t*>(std::malloc(bytes));
    if (!shot || !shot->pixels) {
        std::fputs("vorn4026: cannot save the picture: out of memory\n", stderr);
        delete shot;
        return;
    }
    std::memcpy(shot->pixels, shown_frame->pixels, bytes);
    shot->width = shown_frame->width;
    shot->height = shown_frame->height;
    shot->scale = kept_scale(shown_scale, shot->width, shot->height);
    shot->taken = std::time(nullptr);
    pthread_mutex_lock(&shots.lock);
    *shots.last = shot;
    shots.last = &shot->next;
    shots.count++;
    pthread_cond_broadcast(&shots.changed);
    pthread_mutex_unlock(&shots.lock);
}

// ---------------------------------------------------------------------------
// The recording's worker.

void* worker_run(void* argument)
{
    Recording* r = static_cast<Recording*>(argument);
    const size_t pixels = size_t(r->width) * r->height;
    std::string problem;
    encode_job* job =
        encode_start(r->path, encode_kind::mp4, r->width, r->height, r->scale, true, true, &r->stop, &problem);
    uint32_t* previous = static_cast<uint32_t*>(std::calloc(pixels, sizeof(uint32_t)));
    int16_t* batch = static_cast<int16_t*>(std::malloc(sound_batch * sizeof(int16_t)));
    bool ok = job && previous && batch;
    if (job && !ok) problem = "out of memory";
    int64_t frames = 0, sent = 0;  // frames and sound values handed to ffmpeg
    pthread_mutex_lock(&r->lock);
    while (ok) {
        // Sound goes first, as far as a second past the frames sent: ffmpeg
        // reads whichever input it needs next, and must never wait for sound
        // while this thread waits to send a frame, nor the other way round.
        const int64_t allowed = (frames + frame_rate) * frame_sound_values - sent;
        const bool tail_due = r->stopping && !r->count && r->tail > 0 && frames > 0;
        const bool last = r->stopping && !r->count && !tail_due;
        int32_t taken = r->sound_count < sound_batch ? r->sound_count : sound_batch;
        if (!last && taken > allowed) taken = allowed > 0 ? int32_t(allowed) : 0;
        if (!taken && !r->count && !tail_due) {
            if (last) break;
            pthread_cond_wait(&r->changed, &r->lock);
            continue;
        }
        if (taken) {
            for (int32_t i = 0; i < taken; i++) batch[i] = r->sound[(r->sound_first + i) % sound_capacity];
            r->sound_first = (r->sound_first + taken) % sound_capacity;
            r->sound_count -= taken;
            pthread_mutex_unlock(&r->lock);
            ok = encode_sound(job, batch, size_t(taken), &problem);
            sent += taken;
            pthread_mutex_lock(&r->lock);
            continue;
        }
        // One frame at a time, the sound between: first the frame before
        // again, for each 50th of a second it stayed on, then the new one.
        // Once the queue is empty, the last frame lasts until F9.
        const int32_t slot = r->first;
        int32_t& holds = r->count ? r->holds[slot] : r->tail;
        const bool repeat = frames > 0 && holds > 0;
        if (repeat) holds--;
        pthread_mutex_unlock(&r->lock);
        const uint32_t* frame = r->frames + size_t(slot) * pixels;
        ok = encode_frame(job, repeat ? previous : frame, &problem);
        frames += ok;
        if (!repeat) std::memcpy(previous, frame, pixels * sizeof(uint32_t));
        pthread_mutex_lock(&r->lock);
        if (!repeat) {
            r->first = (r->first + 1) % frame_slots;
            r->count--;
        }
    }
    r->closed = true;
    r->count = r->sound_count = 0;
    pthread_mutex_unlock(&r->lock);
    std::free(previous);
    std::free(batch);

    // The first failure is the reason: what the end brings after it (a pipe
    // that ffmpeg had already left) is its echo.
    std::string ended;
    const bool finished = job && encode_finish(job, &ended);
    if (ok && !finished) problem = ended;
    struct stat file;
    const bool empty = stat(r->path.c_str(), &file) != 0 || file.st_size == 0;
    if (!job) {
        std::fprintf(stderr, "vorn4026: cannot record %s: %s\n", r->path.c_str(), problem.c_str());
        std::remove(r->path.c_str());
    } else if (ok && finished && !empty) {
        std::fprintf(stderr, "vorn4026: saved %s (%.1f s)\n", r->path.c_str(), double(frames) / frame_rate);
    } else if (empty) {
        // ffmpeg left nothing worth keeping.
        std::remove(r->path.c_str());
        if (problem.empty()) problem = "ffmpeg wrote nothing";
        std::fprintf(stderr, "vorn4026: recording stopped: %s; nothing saved\n", problem.c_str());
    } else {
        std::fprintf(stderr, "vorn4026: recording stopped: %s; kept %s\n", problem.c_str(), r->path.c_str());
    }
    pthread_mutex_lock(&r->lock);
    r->finished = true;
    pthread_cond_broadcast(&r->changed);
    pthread_mutex_unlock(&r->lock);
    return nullptr;
}

// ---------------------------------------------------------------------------
// The recording, on the frame loop's side.

// Appends sound to the ring (silence when `values` is null); false when it
// has no room. Called under the lock.
bool sound_push(Recording* r, const int16_t* values, int64_t count)
{
    if (count > sound_capacity - r->sound_count) return false;
    for (int64_t i = 0; i < count; i++)
        r->sound[(r->sound_first + r->sound_count + i) % sound_capacity] = values ? values[i] : 0;
    r->sound_count += int32_t(count);
    r->sound_values += count;
    return true;
}

// Queues no more: the worker finishes the file.
void record_stop(Recording* r)
{
    if (!r->running) return;
    r->running = false;
    r->stop = 1;
    pthread_mutex_lock(&r->lock);
    r->stopping = true;
    r->tail = r->pending_hold;
    pthread_cond_broadcast(&r->changed);
    pthread_mutex_unlock(&r->lock);
}

// A sound ring that stays full means ffmpeg cannot keep up.
void record_overflow(Recording* r)
{
    std::fputs("vorn4026: recording stopped: ffmpeg fell ten seconds behind\n", stderr);
    record_stop(r);
}

// Frees a recording whose worker has finished.
void record_free(Recording* r)
{
    pthread_join(r->thread, nullptr);
    pthread_cond_destroy(&r->changed);
    pthread_mutex_destroy(&r->lock);
    std::free(r->frames);
    std::free(r->sound);
    delete r;
}

bool record_finished(Recording* r)
{
    pthread_mutex_lock(&r->lock);
    const bool finished = r->finished;
    pthread_mutex_unlock(&r->lock);
    return finished;
}

// The program's end, however it comes (a quit key, a stop signal, a lost
// window or display): every picture queued is written whole and the
// recording finished. The encoder's grace ends an ffmpeg that hangs, so
// none outlives the program. Nothing here touches the display.
void at_exit(void)
{
    shots_finish();
    Recording* r = recording;
    if (!r) return;
    pthread_mutex_lock(&r->lock);
    if (r->running) r->tail = r->pending_hold;
    r->running = false;
    r->stop = 1;
    r->stopping = true;
    pthread_cond_broadcast(&r->changed);
    while (!r->finished) pthread_cond_wait(&r->changed, &r->lock);
    pthread_mutex_unlock(&r->lock);
    record_free(r);
    recording = nullptr;
}

// Both ends run it: exit's and the quick exit of a lost display.
void hook_exit(void)
{
    if (exit_hooked) return;
    exit_hooked = true;
    std::atexit(at_exit);
    std::at_quick_exit(at_exit);
}

// Allocates a recording of frames the size of the last one shown, at its
// scale, into `path`, and starts its worker; null after one line.
Recording* record_new(const std::string& path)
{
    Recording* r = new Recording;
    r->path = path;
    r->width = shown_frame->width;
    r->height = shown_frame->height;
    r->scale = kept_scale(shown_scale, r->width, r->height);
    r->frames = static_cast<uint32_t*>(std::malloc(size_t(frame_slots) * r->width * r->height * sizeof(uint32_t)));
    r->sound = static_cast<int16_t*>(std::malloc(size_t(sound_capacity) * sizeof(int16_t)));
    thread_sync_init(&r->lock, &r->changed);
    if (r->frames && r->sound && thread_start(&r->thread, worker_run, r)) return r;
    std::fprintf(stderr, "vorn4026: cannot record %s: out of memory\n", path.c_str());
    std::remove(path.c_str());
    pthread_cond_destroy(&r->changed);
    pthread_mutex_destroy(&r->lock);
    std::free(r->frames);
    std::free(r->sound);
    delete r;
    return nullptr;
}

// F9: stops the recording under way, or starts one once the last is saved.
void record_toggle(void)
{
    if (recording && recording->running) {
        record_stop(recording);
        return;
    }
    if (recording && !record_finished(recording)) {
        std::fprintf(stderr, "vorn4026: still saving %s; F9 again once it is saved\n", recording->path.c_str());
        return;
    }
    if (recording) {
        record_free(recording);
        recording = nullptr;
    }
    if (!shown_frame || !shown_frame->pixels) {
        std::fputs("vorn4026: no frame has been shown yet to record\n", stderr);
        return;
    }
    if (const char* missing = encode_missing()) {
        std::fprintf(stderr, "vorn4026: recording needs the ffmpeg command, %s\n", missing);
        return;
    }
    const std::string path = claim_file(user_folder("XDG_VIDEOS_DIR"), ".mp4");
    if (path.empty()) return;
    recording = record_new(path);
    if (!recording) return;
    std::fprintf(stderr, "vorn4026: recording to %s (F9 stops)\n", path.c_str());
}

}  // namespace

void xrec_shoot(void)
{
    hook_exit();
    shot_take();
}

void xrec_toggle(void)
{
    hook_exit();
    record_toggle();
}

bool xrec_recording(void) { return recording && recording->running; }

// Queues the frame for the 50ths of a second from its first one not yet
// covered; the frame before is repeated over those it skipped.
void xrec_frame(const IMG* frame, int32_t scale)
{
    shown_frame = frame;
    shown_scale = scale;
    Recording* r = recording;
    if (!r || !r->running || !frame || frame->width != r->width || frame->height != r->height) return;
    const int64_t now = now_us();
    if (!r->clocked) {
        r->clocked = true;
        r->start_us = r->last_us = now;
    } else if (now - r->last_us > pause_gap_us) {
        r->start_us += now - r->last_us - frame_period_us;
    }
    r->last_us = now;
    const int64_t due = (now - r->start_us) / frame_period_us + 1;
    if (due > r->slots) {
        const int32_t hold = r->pending_hold + int32_t(due - r->slots - 1);
        pthread_mutex_lock(&r->lock);
        if (r->closed) {
            pthread_mutex_unlock(&r->lock);
            r->running = false;
            return;
        }
        // Sound missing up to this frame's start is silence.
        const int64_t start = (due - 1) * frame_sound_values;
        const bool room = r->sound_values >= start - sound_slack || sound_push(r, nullptr, start - r->sound_values);
        if (r->count == frame_slots) {
            r->pending_hold = hold + 1;
        } else {
            const int32_t slot = (r->first + r->count) % frame_slots;
            std::memcpy(r->frames + size_t(slot) * r->width * r->height, frame->pixels,
                        size_t(r->width) * r->height * sizeof(uint32_t));
            r->holds[slot] = hold;
            r->count++;
            r->pending_hold = 0;
        }
        pthread_cond_broadcast(&r->changed);
        pthread_mutex_unlock(&r->lock);
        r->slots = due;
        if (!room) {
            record_overflow(r);
            return;
        }
    }
}

void xrec_sound(const int16_t* values, int32_t count)
{
    Recording* r = recording;
    if (!r || !r->running || !r->clocked || !values || count <= 0) return;
    pthread_mutex_lock(&r->lock);
    const bool room = r->closed || sound_push(r, values, count);
    pthread_cond_broadcast(&r->changed);
    pthread_mutex_unlock(&r->lock);
    if (!room) record_overflow(r);
}

bool xrec_user_dir(const char* text, const char* name, const char* home, char* out, size_t size)
{
    if (!text || !name || !home || !out || size == 0) return false;
    const size_t name_length = std::strlen(name);
    bool found = false;
    const char* line = text;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        const char* p = line;
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (size_t(end - p) > name_length + 1 && !std::strncmp(p, name, name_length) && p[name_length] == '=' &&
            p[name_length + 1] == '"') {
            // A quoted value; a backslash takes the next character as it is.
            std::string value;
            bool quoted = false;
            for (p += name_length + 2; p < end; p++) {
                if (*p == '\\' && p + 1 < end) {
                    value += *++p;
                } else if (*p == '"') {
                    quoted = true;
                    break;
                } else {
                    value += *p;
                }
            }
            // Only $HOME/... and absolute paths are valid.
            std::string folder;
            if (quoted && value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
                folder = home + value.substr(5);
            else if (quoted && !value.empty() && value[0] == '/')
                folder = value;
            if (!folder.empty() && folder.size() < size) {
                std::memcpy(out, folder.c_str(), folder.size() + 1);
                found = true;
            }
        }
        line = *end ? end + 1 : end;
    }
    return found;
}
