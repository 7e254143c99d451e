// Soak probe: runs the demo on the current X display for a few minutes,
// pressing keys at random, and checks that it stays steady.
//
//   soak_probe SECONDS DEMO [SEED]
//
// The demo is this program's child, so the probe may read its memory: the
// frame counter is read from the demo's frame clock (found through the
// program's symbol table, `nm`), the resident memory from /proc/PID/status
// and the CPU time, all threads together, from /proc/PID/stat. Keys go to
// the window through xdotool. The keys are the demo's commands but the quit
// keys: SPACE, the toggles, mute, 6, and two pairs that are pressed back
// again soon after, p (pause and resume) and 5 (25 frames a second, then 6);
// the time spent paused or at 25 is taken off what the counter must reach.
//
// Checks, once SECONDS have passed (the first minute is the warm-up):
//   - resident memory after the first minute stays within 2% of its value then;
//   - CPU time is under 10% of one core;
//   - the frame counter advances at least 97% of 50 frames a second;
//   - q ends the demo with status 0.
// Prints the figures; exits 1 when a check fails, 2 when it cannot measure.
#include <algorithm>
#include "splitmix.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

pid_t demo = 0;

[[noreturn]] void give_up(const std::string& why)
{
    std::fprintf(stderr, "soak: %s\n", why.c_str());
    if (demo > 0) kill(demo, SIGKILL);
    std::exit(2);
}

double seconds_since(steady::time_point t) { return std::chrono::duration<double>(steady::now() - t).count(); }

void nap(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The first line a command prints, without its newline.
std::string first_line(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[512] = "";
    if (!std::fgets(line, sizeof line, pipe)) line[0] = 0;
    pclose(pipe);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The address, inside the program file, of the frame clock's pointer.
uint64_t clock_symbol(const std::string& program)
{
    const std::string value = first_line("nm -C --defined-only '" + program + "' | awk '$3 == \"demo::clock\" {print $1}'");
    if (value.empty()) give_up("no symbol demo::clock in " + program + " (nm from binutils is needed)");
    return std::strtoull(value.c_str(), nullptr, 16);
}

// Where the program file is mapped in the child: the start of its first
// mapping, at file offset 0.
uint64_t load_base(const std::string& program)
{
    char real[4096];
    if (!realpath(program.c_str(), real)) give_up("cannot resolve " + program);
    FILE* maps = std::fopen(("/proc/" + std::to_string(demo) + "/maps").c_str(), "r");
    if (!maps) give_up("cannot read the demo's memory map");
    char line[4096];
    uint64_t base = 0;
    while (!base && std::fgets(line, sizeof line, maps)) {
        unsigned long long start = 0, offset = 0;
        char path[4096] = "";
        if (std::sscanf(line, "%llx-%*x %*s %llx %*s %*s %4095s", &start, &offset, path) == 3 && offset == 0 &&
            std::strcmp(path, real) == 0)
            base = start;
    }
    std::fclose(maps);
    if (!base) give_up("the demo's program is not in its memory map");
    return base;
}

bool read_memory(uint64_t address, void* into, size_t size)
{
    static int mem = -1;
    if (mem < 0) mem = open(("/proc/" + std::to_string(demo) + "/mem").c_str(), O_RDONLY);
    return mem >= 0 && pread(mem, into, size, off_t(address)) == ssize_t(size);
}

// The frame counter, or -1 before the frame clock exists. The clock record
// holds three 32-bit fields, three 64-bit stamps and then the counter.
uint64_t clock_address = 0;
int64_t frames(void)
{
    uint64_t record = 0;
    if (!read_memory(clock_address, &record, sizeof record) || !record) return -1;
    int32_t counter = 0;
    if (!read_memory(record + 40, &counter, sizeof counter)) return -1;
    return counter;
}

// Resident memory in kB.
long resident_kb(void)
{
    FILE* status = std::fopen(("/proc/" + std::to_string(demo) + "/status").c_str(), "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// CPU seconds used so far, user and system, all threads.
double cpu_seconds(void)
{
    FILE* stat = std::fopen(("/proc/" + std::to_string(demo) + "/stat").c_str(), "r");
    if (!stat) return -1;
    char line[2048] = "";
    if (!std::fgets(line, sizeof line, stat)) line[0] = 0;
    std::fclose(stat);
    const char* after_name = std::strrchr(line, ')');
    if (!after_name) return -1;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13 come first, then utime (14) and stime (15).
    if (std::sscanf(after_name + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

std::string window;
void press(const char* key) { std::system(("xdotool key --window " + window + " " + key + " 2>/dev/null").c_str()); }


}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || std::atoi(argv[1]) < 90) {
        std::fprintf(stderr, "usage: soak_probe SECONDS DEMO [SEED] (SECONDS at least 90)\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as it comes
    const double total = std::atof(argv[1]);
    const std::string program = argv[2];
    uint64_t state = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : uint64_t(time(nullptr));
    std::printf("soak: %.0f s, keys from seed %" PRIu64 "\n", total, state);
    clock_address = clock_symbol(program);

    demo = fork();
    if (demo < 0) give_up("cannot fork");
    if (demo == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // The window made first is replaced at once by the demo's own, and both
    // carry the name: the window counts once the newest has been seen three
    // times in a row.
    const steady::time_point launched = steady::now();
    for (int seen = 0; seen < 3 && seconds_since(launched) < 30; nap(0.2)) {
        const std::string newest = first_line("xdotool search --name '^VORN4026$' 2>/dev/null | tail -1");
        seen = !newest.empty() && newest == window ? seen + 1 : 1;
        window = newest;
    }
    if (window.empty()) give_up("the demo's window did not appear within 30 s");
    clock_address += load_base(program);
    while (frames() < 1 && seconds_since(launched) < 60) nap(0.1);
    if (frames() < 1) give_up("the demo counted no frame within 60 s");

    // The run: a key every 1 to 4 s, sampled every second.
    const steady::time_point start = steady::now();
    const double cpu_start = cpu_seconds();
    const int64_t frames_start = frames();
    double held = 0;  // seconds of frames the keys took away: paused, or half of those at 25
    long rss_base = -1, rss_low = 0, rss_high = 0;
    int keys = 0;
    double next_key = 1;
    while (seconds_since(start) < total) {
        if (waitpid(demo, nullptr, WNOHANG) == demo) { demo = 0; give_up("the demo ended by itself"); }
        const double now = seconds_since(start);
        if (now >= 60) {
            const long rss = resident_kb();
            if (rss_base < 0) rss_base = rss_low = rss_high = rss;
            if (rss < rss_low) rss_low = rss;
            if (rss > rss_high) rss_high = rss;
        }
        if (now >= next_key) {
            static const char* const single[] = {"space", "b", "f", "g", "w", "s", "8", "o", "6", "x"};
            const uint64_t r = splitmix_next(state) % 12;
            if (r < 10) {
                press(single[r]);
            } else {
                const double hold = 0.2 + double(splitmix_next(state) % 4) / 10;
                const steady::time_point from = steady::now();
                press(r == 10 ? "p" : "5");
                nap(hold);
                press(r == 10 ? "p" : "6");
                held += seconds_since(from) * (r == 10 ? 1.0 : 0.5);
            }
            keys++;
            next_key = now + 1 + double(splitmix_next(state) % 30) / 10;
        }
        nap(0.25);
    }
    const double elapsed = seconds_since(start);
    const int64_t counted = frames() - frames_start;
    const double cpu = cpu_seconds() - cpu_start;

    press("q");
    int status = -1;
    const steady::time_point asked = steady::now();
    while (seconds_since(asked) < 10) {
        if (waitpid(demo, &status, WNOHANG) == demo) break;
        nap(0.05);
    }
    const bool ended = status != -1;
    if (!ended) kill(demo, SIGKILL);

    const double wanted = 50 * (elapsed - held);
    const double rate_share = 100 * double(counted) / wanted;
    const double cpu_share = 100 * cpu / elapsed;
    const double drift = 100 * double(std::max(rss_high - rss_base, rss_base - rss_low)) / double(rss_base);
    std::printf("soak: %d keys in %.1f s (%.1f s paused or slowed)\n", keys, elapsed, held);
    std::printf("soak: frames %" PRId64 " of %.0f wanted (%.1f%%, 97%% needed)\n", counted, wanted, rate_share);
    std::printf("soak: CPU %.2f s, %.1f%% of a core (under 10%% needed)\n", cpu, cpu_share);
    std::printf("soak: resident after the first minute %ld kB, then %ld to %ld kB (%.2f%%, 2%% allowed)\n", rss_base,
                rss_low, rss_high, drift);
    bool good = true;
    if (rate_share < 97) { std::printf("FAIL: the frame counter fell behind\n"); good = false; }
    if (cpu_share >= 10) { std::printf("FAIL: the demo used too much CPU\n"); good = false; }
    if (drift > 2) { std::printf("FAIL: the resident memory moved by more than 2%%\n"); good = false; }
    if (!ended) { std::printf("FAIL: q did not end the demo within 10 s\n"); good = false; }
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("FAIL: q ended the demo with status %d\n", status);
        good = false;
    } else {
        std::printf("soak: q ended the demo with status 0\n");
    }
    return good ? 0 : 1;
}
