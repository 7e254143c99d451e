// Start-up when memory runs out: the headless demo is started with every
// allocation from the Nth on failing, for a spread of N over all the
// allocations start-up makes. Each run must end with the one line
// "vorn4026: out of memory while starting" and status 1, never with a
// signal, a hang or another message; with N past start-up it must start and
// run its first frames.
//
// The program replaces malloc, calloc and realloc for its whole process, so
// it cannot run under AddressSanitizer, which owns those itself. Each run is
// a child process forked before anything of the demo is made.
//
// The capture tool is run the same way as a program of its own, with
// oom_preload.cpp loaded into it: from its first allocation on, the tool
// must end with status 1 and one line, "out of memory while starting" while
// it starts (leaving no file behind) and "out of memory; stopped after N
// frames" once it runs; never with an uncaught exception.
#include "demo.h"
#include "oom_alloc.h"
#include "platform/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const out_of_memory_line = "vorn4026: out of memory while starting\n";
constexpr int frames_after_start = 5;

void stop_after_frames(void*) { std::_Exit(0); }

// The child: start-up with allocations failing from `from` on, then a few
// frames with memory back. Prints how many allocations start-up made.
[[noreturn]] void run_child(long from)
{
    alarm(60);
    oom_fail_from = from;
    oom_counting = true;
    demo::demo_startup();
    oom_counting = false;
    std::printf("%ld\n", oom_calls);
    std::fflush(stdout);
    headless_set_frame_limit(frames_after_start, stop_after_frames, nullptr);
    for (;;) demo::demo_run_cycle();
}

struct Outcome {
    int status = -1;  // exit status, or -1 after a signal
    int signal = 0;
    std::string out, err;
};

std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// Runs `child` (which never returns) in a child process with its output
// and error caught.
template <typename Child> Outcome spawn(Child child)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) { std::perror("pipe"); std::exit(2); }
    pid_t pid = fork();
    if (pid < 0) { std::perror("fork"); std::exit(2); }
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        child();
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    outcome.err = drain(err[0]);
    outcome.out = drain(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

Outcome run(long from)
{
    return spawn([from] { run_child(from); });
}

// The vector module's reporter is the one that prints ("VEC2D error", on
// standard output) when one of its records cannot be made.
bool only_vector_reports(const std::string& out)
{
    std::string rest = out;
    for (size_t at; (at = rest.find("VEC2D error\n")) != std::string::npos;) rest.erase(at, 12);
    return rest.empty();
}

// The points to try among `total` allocations: every one of the first,
// then a spread up to the last, and one past it.
std::vector<long> failing_points(long total)
{
    std::vector<long> points;
    for (long n = 1; n <= total && n <= 120; n++) points.push_back(n);
    for (long n = 121; n < total; n += total / 120 + 1) points.push_back(n);
    for (long n = total > 40 ? total - 40 : 1; n <= total + 1; n++) points.push_back(n);
    return points;
}

// The capture tool, recording three frames into a fresh directory, with
// allocations failing from `from` on (none with 0).
Outcome run_capture(long from, const char* dir)
{
    return spawn([from, dir] {
        if (chdir(dir) != 0) _exit(125);
        setenv("LD_PRELOAD", VORN_OOM_PRELOAD, 1);
        setenv("VORN_OOM_FROM", std::to_string(from).c_str(), 1);
        alarm(60);
        execl(VORN_CAPTURE, VORN_CAPTURE, "--frames", "3", "--audio", "a.wav", "--png", "pictures", "--video", "v.y4m",
              static_cast<char*>(nullptr));
        _exit(126);
    });
}

// Empties a directory of plain files and directories of them.
void empty_directory(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (entry->d_type == DT_DIR) {
            empty_directory(path);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
    closedir(d);
}

bool directory_empty(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    int entries = 0;
    while (readdir(d)) entries++;
    closedir(d);
    return entries == 2;
}

// Whether the text is one line saying memory ran out: while starting (the
// tool's own line or the demo's), or during the run.
bool out_of_memory_said(const std::string& err, bool* starting)
{
    *starting = err == "vorn4026-capture: out of memory while starting\n" || err == out_of_memory_line;
    const std::string running = "vorn4026-capture: out of memory; stopped after ";
    return *starting || (err.compare(0, running.size(), running) == 0 && err.find('\n') == err.size() - 1);
}

// The capture tool with allocations failing from each point on: one line,
// status 1, no file left by a start that did not finish.
int check_capture(void)
{
    char dir[] = "/tmp/oom_capture_XXXXXX";
    if (!mkdtemp(dir)) { std::perror("mkdtemp"); return 1; }
    Outcome whole = run_capture(0, dir);
    const std::string counted = "allocations: ";
    if (whole.status != 0 || whole.err.compare(0, counted.size(), counted) != 0) {
        std::fprintf(stderr, "capture without failures: status %d, signal %d, \"%s\"\n", whole.status, whole.signal,
                     whole.err.c_str());
        return 1;
    }
    const long total = std::strtol(whole.err.c_str() + counted.size(), nullptr, 10);
    int failures = 0;
    const std::vector<long> points = failing_points(total);
    for (long n : points) {
        empty_directory(dir);
        Outcome o = run_capture(n, dir);
        bool starting = false;
        const bool good = n > total ? o.status == 0 && o.err.empty()
                                    : o.status == 1 && out_of_memory_said(o.err, &starting) &&
                                          only_vector_reports(o.out) && (!starting || directory_empty(dir));
        if (good) continue;
        failures++;
        std::fprintf(stderr, "capture, allocation %ld of %ld fails: status %d, signal %d, said \"%s\"%s\n", n, total,
                     o.status, o.signal, o.err.c_str(), directory_empty(dir) ? "" : ", left files");
    }
    empty_directory(dir);
    rmdir(dir);
    std::printf("the capture tool makes %ld allocations in a run of 3 frames; %zu failing points tried, %d wrong\n", total,
                points.size(), failures);
    return failures;
}


}  // namespace

int main(void)
{
    // A run without failures: start-up's allocations are counted.
    Outcome whole = run(0);
    if (whole.status != 0 || !whole.err.empty()) {
        std::fprintf(stderr, "start-up without failures: status %d, signal %d, \"%s\"\n", whole.status, whole.signal,
                     whole.err.c_str());
        return 1;
    }
    const long total = std::strtol(whole.out.c_str(), nullptr, 10);
    if (total <= 0) { std::fprintf(stderr, "start-up made no allocation\n"); return 1; }

    const std::vector<long> points = failing_points(total);

    int failures = 0;
    for (long n : points) {
        Outcome o = run(n);
        const bool ended = n <= total;
        const bool good = ended ? (o.status == 1 && o.err == out_of_memory_line && only_vector_reports(o.out))
                                : (o.status == 0 && o.err.empty());
        if (good) continue;
        failures++;
        std::fprintf(stderr, "allocation %ld of %ld fails: status %d, signal %d, said \"%s\"\n", n, total, o.status,
                     o.signal, o.err.c_str());
    }
    std::printf("start-up makes %ld allocations; %zu failing points tried, %d wrong\n", total, points.size(), failures);
    failures += check_capture();
    return failures ? 1 : 0;
}
