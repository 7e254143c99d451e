// ENCODE: runs ffmpeg with the frames on one pipe and the sound on another,
// and keeps both fed without ever waiting on one pipe while ffmpeg waits on
// the other.
//
// ffmpeg reads its inputs one at a time, in the order its outputs need
// them, so a plain blocking write of a frame can wait for ever while ffmpeg
// waits for sound. Here each pipe has a queue; the tool waits only while a
// queue is longer than its bound, and then writes whichever pipe ffmpeg
// takes from. The video encoder looks about a second ahead, so its input
// runs ahead of the sound's: the sound's bound is ten seconds, the frames'
// one second. Neither input is probed: ffmpeg is told what they hold, and a
// probe would read seconds of one input before the first frame of the other.
#include "encode/encode.h"

#include "base/base.h"


#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t sound_bound = size_t(10) * frame_rate * frame_sound_bytes;  // ten seconds
constexpr size_t frame_bound = frame_rate;                                    // frames: one second
// Once watched: how long ffmpeg may go without a sign of work before it
// gets SIGTERM, and how long after that before SIGKILL.
constexpr auto stop_grace = std::chrono::seconds(encode_quiet_seconds);
constexpr auto kill_grace = std::chrono::seconds(3);
// How often a wait looks at the stop flag and the clock.
constexpr int wait_step_ms = 20;

using steady = std::chrono::steady_clock;

struct Pipe {
    int fd = -1;
    std::vector<uint8_t> queue;
    size_t sent = 0;  // bytes of the queue already written
    size_t bound = 0;

    size_t waiting(void) const { return queue.size() - sent; }
};

// The ffmpeg command line for one kind of file.
std::vector<std::string> encoder_arguments(const std::string& path, encode_kind kind, int32_t width, int32_t height,
                                           int32_t scale, bool sound, bool live)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // A live recording's failures are the program's one line to tell. Any
    // error ends ffmpeg with a failed status: without -xerror a write that
    // fails only as the file is closed (at the file size limit) ends it well.
    std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-loglevel", live ? "quiet" : "error", "-xerror",
                                  "-nostdin", "-y", "-probesize", "32", "-analyzeduration", "0", "-f", "rawvideo",
                                  "-pix_fmt", "bgr0", "-video_size", size, "-framerate", std::to_string(frame_rate),
                                  "-i", "pipe:0"};
    if (sound)
        a.insert(a.end(), {"-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar", std::to_string(sound_rate),
                           "-ac", "1", "-i", "pipe:3"});
    // Whole pixels, enlarged without blurring them.
    if (scale > 1)
        a.insert(a.end(), {"-vf", "scale=" + std::to_string(width * scale) + ":" + std::to_string(height * scale) +
                                      ":flags=neighbor"});
    if (kind == encode_kind::webm) {
        a.insert(a.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0", "-row-mt", "1",
                           "-deadline", live ? "realtime" : "good", "-cpu-used", live ? "8" : "4"});
        if (sound) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "128k"});
        a.insert(a.end(), {"-f", "webm"});
    } else {
        // A live recording must keep up with the demo and take as little of
        // the machine from it as it can: files twice as large, encoded at
        // about half the cost.
        a.insert(a.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", live ? "ultrafast" : "medium", "-crf",
                           "18", "-g", "100"});
        if (sound) a.insert(a.end(), {"-c:a", "aac", "-b:a", "160k"});
        // An MP4 in fragments, one per key frame (every two seconds), with its
        // index up front: a file cut short by a full disk still plays up to
        // its last whole fragment, as a Matroska or WebM file does anyway.
        if (kind == encode_kind::mp4)
            a.insert(a.end(), {"-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-f", "mp4"});
        else a.insert(a.end(), {"-f", "matroska"});
    }
    // A live recording hands each packet to the file at once, so that one
    // cut short keeps every whole fragment.
    if (live) a.insert(a.end(), {"-flush_packets", "1"});
    // The file protocol takes the name as it is: no other protocol, no option.
    a.push_back("file:" + path);
    return a;
}

// Puts descriptor `from` at `to` in a child about to run another program.
void place_descriptor(int from, int to)
{
    if (from == to) fcntl(to, F_SETFD, 0);
    else dup2(from, to);
}

// Writes what the pipe can take now; false when ffmpeg has stopped reading.
bool pipe_send(Pipe& pipe, std::string* problem)
{
    while (pipe.waiting() > 0) {
        ssize_t n = write(pipe.fd, pipe.queue.data() + pipe.sent, pipe.waiting());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n < 0) {
            *problem = std::string("ffmpeg stopped taking input: ") + std::strerror(errno);
            return false;
        }
        pipe.sent += size_t(n);
    }
    if (pipe.sent == pipe.queue.size()) {
        pipe.queue.clear();
        pipe.sent = 0;
    } else if (pipe.sent > pipe.queue.size() / 2) {
        pipe.queue.erase(pipe.queue.begin(), pipe.queue.begin() + std::ptrdiff_t(pipe.sent));
        pipe.sent = 0;
    }
    return true;
}

}  // namespace

struct encode_job {
    pid_t child = -1;               // -1 once reaped
    std::string path;
    size_t frame_bytes = 0;
    Pipe pipes[2];                  // frames, sound
    const volatile sig_atomic_t* stop = nullptr;
    bool stream = false;            // the output is a pipe or device, whose reader may pause
    bool finishing = false;         // the input is complete
    bool watched = false;
    steady::time_point quiet_since; // once watched: the last sign of ffmpeg working
    int64_t last_size = 0;
    int64_t last_cpu = -1;
};

namespace {

// The processor time the child has used, in clock ticks; -1 when unknown.
int64_t encoder_cpu(const encode_job* encoder)
{
    char path[32], text[512];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(encoder->child));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return -1;
    text[n] = 0;
    // After the name in brackets: the state, ten more fields, then the
    // user and system times.
    const char* at = std::strrchr(text, ')');
    for (int field = 0; at && field < 12; field++) at = std::strchr(at + 1, ' ');
    long long user = 0, system = 0;
    if (!at || std::sscanf(at + 1, "%lld %lld", &user, &system) != 2) return -1;
    return user + system;
}

// Why ffmpeg failed where its file is a full disk or at the size limit,
// which ffmpeg only tells in its own words; null otherwise.
const char* encoder_disk_problem(const encode_job* encoder)
{
    if (encoder->stream) return nullptr;
    const int64_t size = encode_file_size(encoder);
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size >= int64_t(limit.rlim_cur))
        return base_write_reason(EFBIG);
    // Less room than one of ffmpeg's writes.
    struct statvfs disk;
    if (statvfs(encoder->path.c_str(), &disk) == 0 && uint64_t(disk.f_bavail) * disk.f_frsize < 65536)
        return base_write_reason(ENOSPC);
    return nullptr;
}

// How a reaped ffmpeg ended; "" when well.
std::string encoder_ending(const encode_job* encoder, int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (const char* disk = encoder_disk_problem(encoder)) return disk;
    if (WIFEXITED(status)) return "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status));
    return "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
}

// Whether ffmpeg is on the clock: after a stop, and once its input is
// complete unless it writes to a pipe or device (whose reader may take its
// time). The first time, the grace starts.
bool encoder_watched(encode_job* encoder)
{
    const bool stopped = encoder->stop && *encoder->stop;
    if (!stopped && !(encoder->finishing && !encoder->stream)) return false;
    if (!encoder->watched) {
        encoder->watched = true;
        encoder->quiet_since = steady::now();
    }
    return true;
}

// Once watched: whether ffmpeg has neither taken input, grown its file nor
// used the processor for the grace period.
bool encoder_stalled(encode_job* encoder)
{
    const int64_t size = encode_file_size(encoder), cpu = encoder_cpu(encoder);
    if (size != encoder->last_size || cpu != encoder->last_cpu) {
        encoder->last_size = size;
        encoder->last_cpu = cpu;
        encoder->quiet_since = steady::now();
    }
    return steady::now() - encoder->quiet_since > stop_grace;
}

// ffmpeg stopped reading its input: when it has ended (as it does at once
// on a bad file or option), how it ended is the reason, not the pipe.
bool encoder_refused(encode_job* encoder, std::string* problem)
{
    if (encoder->child < 0) return false;  // already reaped and told
    for (int i = 0; i < 1000 / wait_step_ms; i++) {
        int status = 0;
        if (waitpid(encoder->child, &status, WNOHANG) == encoder->child) {
            encoder->child = -1;
            const std::string ended = encoder_ending(encoder, status);
            *problem = ended.empty() ? "ffmpeg ended before it had all its input" : ended;
            return false;
        }
        usleep(wait_step_ms * 1000);
    }
    return false;
}

// Writes to ffmpeg until every queue is within its bound (all of them empty
// when `all`), closing a pipe that is empty for good when `all`.
bool encoder_pump(encode_job* encoder, bool all, std::string* problem)
{
    for (;;) {
        pollfd waits[2];
        int count = 0;
        bool over = false;
        for (Pipe& pipe : encoder->pipes) {
            if (pipe.fd < 0) continue;
            if (all && pipe.waiting() == 0) {
                close(pipe.fd);
                pipe.fd = -1;
                continue;
            }
            over = over || pipe.waiting() > (all ? 0 : pipe.bound);
            if (pipe.waiting() > 0) waits[count++] = {pipe.fd, POLLOUT, 0};
        }
        if (!over) return true;
        // Once stopped, the frame under way is not held up; the last
        // hand-over waits only while ffmpeg shows signs of working.
        if (!all && encoder->stop && *encoder->stop) return true;
        if (encoder_watched(encoder) && encoder_stalled(encoder)) {
            *problem = "ffmpeg took no input for " + std::to_string(stop_grace.count()) + " s";
            return false;
        }
        const int ready = poll(waits, nfds_t(count), wait_step_ms);
        if (ready < 0 && errno != EINTR) {
            *problem = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
            return false;
        }
        for (int i = 0; ready > 0 && i < count; i++) {
            if (!waits[i].revents) continue;
            for (Pipe& pipe : encoder->pipes) {
                if (pipe.fd != waits[i].fd) continue;
                const size_t before = pipe.waiting();
                if (!pipe_send(pipe, problem)) return encoder_refused(encoder, problem);
                if (pipe.waiting() != before) encoder->quiet_since = steady::now();
            }
        }
    }
}

// Waits for the child; "" when it ended well, else how it ended. Once
// watched, a child that shows no sign of working gets SIGTERM, then
// SIGKILL, its whole process group with it.
std::string encoder_wait(encode_job* encoder)
{
    if (encoder->child < 0) return "";
    steady::time_point terminated;
    bool term_sent = false, kill_sent = false;
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(encoder->child, &status, WNOHANG);
        if (got == encoder->child) {
            if (term_sent) kill(-encoder->child, SIGKILL);  // whatever it started
            encoder->child = -1;
            if (term_sent)
                return "ffmpeg did nothing for " + std::to_string(stop_grace.count()) + " s and was ended";
            return encoder_ending(encoder, status);
        }
        if (got < 0 && errno != EINTR) return std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
        if (!term_sent && encoder_watched(encoder) && encoder_stalled(encoder)) {
            kill(-encoder->child, SIGTERM);
            term_sent = true;
            terminated = steady::now();
        }
        if (term_sent && !kill_sent && steady::now() - terminated > kill_grace) {
            kill(-encoder->child, SIGKILL);
            kill_sent = true;
        }
        usleep(wait_step_ms * 1000);
    }
}

bool encoder_queue(encode_job* encoder, int which, const uint8_t* data, size_t size, std::string* problem)
{
    Pipe& pipe = encoder->pipes[which];
    if (pipe.fd < 0) return true;
    pipe.queue.insert(pipe.queue.end(), data, data + size);
    if (!pipe_send(pipe, problem)) return encoder_refused(encoder, problem);
    return encoder_pump(encoder, false, problem);
}

}  // namespace

// Whether an executable ffmpeg stands in a directory of PATH.
static bool encoder_on_path(void)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string program = dir.empty() ? std::string(".") : dir;
        program.append("/ffmpeg");
        struct stat st;
        if (stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(program.c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

const char* encode_missing(void)
{
    return encoder_on_path() ? nullptr : "which is not installed (Debian: sudo apt-get install ffmpeg)";
}

encode_job* encode_start(const std::string& path, encode_kind kind, int32_t width, int32_t height, int32_t scale,
                         bool sound, bool live, const volatile sig_atomic_t* stop, std::string* problem)
{
    const std::vector<std::string> arguments = encoder_arguments(path, kind, width, height, scale, sound, live);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int frames[2] = {-1, -1}, sounds[2] = {-1, -1};
    if (pipe2(frames, O_CLOEXEC) != 0 || (sound && pipe2(sounds, O_CLOEXEC) != 0)) {
        *problem = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        for (int fd : {frames[0], frames[1], sounds[0], sounds[1]})
            if (fd >= 0) close(fd);
        return nullptr;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Out of the terminal's process group; default handling of the
        // signals the program ignores, none blocked (a thread of the program
        // may block them all); the pipes at 0 and 3, stdout to stderr.
        setpgid(0, 0);
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int frame_in = fcntl(frames[0], F_DUPFD_CLOEXEC, 10);
        const int sound_in = sound ? fcntl(sounds[0], F_DUPFD_CLOEXEC, 10) : -1;
        place_descriptor(frame_in, 0);
        if (sound) place_descriptor(sound_in, 3);
        dup2(2, 1);
        // Nothing else of the program's stays open in ffmpeg.
        close_range(4, ~0u, 0);
        execvp(argv[0], argv.data());
        // Only plain writes here: another thread of the program may have held
        // a lock of stdio when the process was copied.
        const char* why = std::strerror(errno);
        const char* parts[] = {program_invocation_short_name, ": cannot run ffmpeg: ", why, "\n"};
        for (const char* part : parts)
            if (write(2, part, std::strlen(part)) < 0) break;
        _exit(127);
    }
    close(frames[0]);
    if (sound) close(sounds[0]);
    if (child < 0) {
        *problem = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        close(frames[1]);
        if (sound) close(sounds[1]);
        return nullptr;
    }
    encode_job* encoder = new encode_job;
    encoder->child = child;
    encoder->path = path;
    encoder->stop = stop;
    struct stat st;
    encoder->stream = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    encoder->frame_bytes = size_t(width) * height * 4;
    encoder->pipes[0].fd = frames[1];
    encoder->pipes[0].bound = frame_bound * encoder->frame_bytes;
    encoder->pipes[1].fd = sound ? sounds[1] : -1;
    encoder->pipes[1].bound = sound_bound;
    for (Pipe& pipe : encoder->pipes)
        if (pipe.fd >= 0) fcntl(pipe.fd, F_SETFL, fcntl(pipe.fd, F_GETFL) | O_NONBLOCK);
    return encoder;
}

bool encode_frame(encode_job* encoder, const uint32_t* pixels, std::string* problem)
{
    // 0x00RRGGBB in memory order is the bytes B, G, R, 0.
    return encoder_queue(encoder, 0, reinterpret_cast<const uint8_t*>(pixels), encoder->frame_bytes, problem);
}

// The values as they lie in memory are the little-endian bytes ffmpeg is told of.
bool encode_sound(encode_job* encoder, const int16_t* values, size_t count, std::string* problem)
{
    return encoder_queue(encoder, 1, reinterpret_cast<const uint8_t*>(values), count * sizeof(int16_t), problem);
}

bool encode_finish(encode_job* encoder, std::string* problem)
{
    encoder->finishing = true;
    bool ok = encoder_pump(encoder, true, problem);
    for (Pipe& pipe : encoder->pipes)
        if (pipe.fd >= 0) close(pipe.fd);
    const std::string ended = encoder_wait(encoder);
    if (ok && !ended.empty()) {
        *problem = ended;
        ok = false;
    } else if (!ok && !ended.empty() && ended != *problem) {
        *problem += " (" + ended + ")";
    }
    delete encoder;
    return ok;
}

int64_t encode_file_size(const encode_job* encoder)
{
    struct stat st;
    return stat(encoder->path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

pid_t encode_group(const encode_job* encoder) { return encoder && encoder->child > 0 ? encoder->child : 0; }
