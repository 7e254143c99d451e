// A sound sink paced in real time, for ALSA's file plugin to write into: it
// drains a FIFO at 88200 bytes a second (16-bit mono at 44100 values a
// second), as a sound card plays its buffer.
//
//   sink_paced FIFO SECONDS [BURST_MS]
//
// Like a card that the stream fills to three periods of one frame of sound
// before it starts, it starts playing once it holds 5292 bytes (60 ms), and
// when the FIFO runs dry it counts an underrun, plays silence and waits for
// 5292 bytes again. Each second it prints one line:
//   <second> <bytes played> <bytes queued in the FIFO> <underruns>
// A writer that goes away is waited for; the sink ends after SECONDS, or
// on SIGTERM with a last line.
//
// With BURST_MS the sink drains in bursts instead: once every BURST_MS it
// takes BURST_MS of sound at once, or what the FIFO holds when that is less
// (counted as an underrun), as a reader that wakes up seldom does.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

static constexpr long bytes_per_second = 88200;
static constexpr long start_bytes = 5292;
static constexpr long tick_ns = 5000000;

static volatile sig_atomic_t stopping = 0;
static void stop(int) { stopping = 1; }

static long long now_ns(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

static long queued(int fd)
{
    int n = 0;
    return ioctl(fd, FIONREAD, &n) < 0 ? 0 : n;
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) { std::fprintf(stderr, "usage: sink_paced FIFO SECONDS [BURST_MS]\n"); return 2; }
    const long long seconds = std::atoll(argv[2]);
    const long long burst_ms = argc == 4 ? std::atoll(argv[3]) : 0;
    // Read-write, so that the FIFO never reports an end while the writer is away.
    const int fd = open(argv[1], O_RDWR | O_NONBLOCK);
    if (fd < 0) { std::perror(argv[1]); return 2; }
    std::signal(SIGTERM, stop);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    static char buffer[bytes_per_second];
    bool playing = false;
    long long played = 0, underruns = 0, play_start = 0, played_since_start = 0;
    const long long begin = now_ns();
    long long next_report = begin + 1000000000, tick = begin, next_burst = begin + burst_ms * 1000000;
    while (!stopping && now_ns() - begin < seconds * 1000000000) {
        tick += tick_ns;
        timespec until = {time_t(tick / 1000000000), long(tick % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !stopping) {}
        const long long now = now_ns();
        if (burst_ms > 0) {
            if (now < next_burst) goto report;
            next_burst += burst_ms * 1000000;
            long long due = burst_ms * bytes_per_second / 1000 / 2 * 2;
            while (due > 0) {
                const ssize_t n = read(fd, buffer, size_t(due < bytes_per_second ? due : bytes_per_second));
                if (n <= 0) break;
                due -= n;
                played += n;
            }
            if (due > 0) underruns++;
            goto report;
        }
        if (!playing) {
            if (queued(fd) < start_bytes) goto report;
            playing = true;
            play_start = now;
            played_since_start = 0;
        }
        {
            // What the card has played since it started, in whole values.
            long long due = (now - play_start) * bytes_per_second / 1000000000 / 2 * 2 - played_since_start;
            while (due > 0) {
                const ssize_t n = read(fd, buffer, size_t(due < bytes_per_second ? due : bytes_per_second));
                if (n <= 0) break;
                due -= n;
                played += n;
                played_since_start += n;
            }
            if (due > 0) {
                underruns++;
                playing = false;
            }
        }
    report:
        if (now >= next_report) {
            std::printf("%lld %lld %ld %lld\n", (now - begin) / 1000000000, played, queued(fd), underruns);
            next_report += 1000000000;
        }
    }
    std::printf("%lld %lld %ld %lld\n", (now_ns() - begin) / 1000000000, played, queued(fd), underruns);
    return 0;
}
