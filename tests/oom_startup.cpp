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
#include "demo.h"
#include "platform/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {

bool counting = false;
long calls = 0;
long fail_from = 0;  // 0: no call fails

// Counts one allocation and answers whether it must fail.
bool refuse_allocation(void)
{
    if (!counting) return false;
    calls++;
    if (fail_from <= 0 || calls < fail_from) return false;
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" void* malloc(size_t size) { return refuse_allocation() ? nullptr : __libc_malloc(size); }
extern "C" void* calloc(size_t count, size_t size) { return refuse_allocation() ? nullptr : __libc_calloc(count, size); }
extern "C" void* realloc(void* block, size_t size) { return refuse_allocation() ? nullptr : __libc_realloc(block, size); }
extern "C" void free(void* block) { __libc_free(block); }

namespace {

const char* const out_of_memory_line = "vorn4026: out of memory while starting\n";
constexpr int frames_after_start = 5;

void stop_after_frames(void*) { std::_Exit(0); }

// The child: start-up with allocations failing from `from` on, then a few
// frames with memory back. Prints how many allocations start-up made.
[[noreturn]] void run_child(long from)
{
    alarm(60);
    fail_from = from;
    counting = true;
    demo::demo_startup();
    counting = false;
    std::printf("%ld\n", calls);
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

Outcome run(long from)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) { std::perror("pipe"); std::exit(2); }
    pid_t child = fork();
    if (child < 0) { std::perror("fork"); std::exit(2); }
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        run_child(from);
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    outcome.err = drain(err[0]);
    outcome.out = drain(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// The vector module's reporter is the one that prints ("VEC2D error", on
// standard output) when one of its records cannot be made.
bool only_vector_reports(const std::string& out)
{
    std::string rest = out;
    for (size_t at; (at = rest.find("VEC2D error\n")) != std::string::npos;) rest.erase(at, 12);
    return rest.empty();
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

    // Every one of the first allocations, then a spread up to the last.
    std::vector<long> points;
    for (long n = 1; n <= total && n <= 120; n++) points.push_back(n);
    for (long n = 121; n < total; n += total / 120 + 1) points.push_back(n);
    for (long n = total > 40 ? total - 40 : 1; n <= total + 1; n++) points.push_back(n);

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
    return failures ? 1 : 0;
}
