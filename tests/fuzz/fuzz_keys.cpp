// Key-script fuzzer: the headless demo driven by random key presses.
//
// The demo keeps its state in globals and starts once per process, so each
// script runs in a child forked right after one start-up: every script starts
// from the same state and a seed reproduces it exactly. A script is a few
// hundred frames with keys at random frames: SPACE often, so every part's
// set-up and teardown is met at any moment, and pause, mute, the rate keys,
// the toggles, unknown keys and now and then a quit key. A finding is a child
// that dies of a signal (a crash, or a sanitizer's abort), ends with a status
// other than 0 (a leak report among them), or does not end in time; the seed
// and the script are printed with a command that replays them.
//
//   fuzz_keys SECONDS [FIRST_SEED]   scripts from FIRST_SEED on (default: the
//                                    time) until SECONDS have passed
//   fuzz_keys --seed SEED            the one script of SEED
#include "demo.h"
#include "platform/headless/headless.h"
#include "../splitmix.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int hang_seconds = 120;  // a script of a few hundred frames ends within this under the sanitizers

struct ScriptKey {
    int64_t frame;
    int8_t code;
};

struct Script {
    int64_t frames;      // frames run after start-up
    int64_t frame_cost;  // virtual microseconds each frame costs at least, so the benchmarks meet slack and overrun
    std::vector<ScriptKey> keys;
};

// The key of one draw: SPACE `space_share` percent of the time, p often
// enough to pause and resume, a quit key one time in a hundred, the rest
// spread over the other commands, Shift-B and a key without a command.
int8_t draw_key(uint64_t& state, uint64_t space_share)
{
    static const char others[] = {'5', '6', '8', 'b', 'f', 'g', 'o', 's', 'w', 'B', 'x'};
    static const int8_t quits[] = {27, 'q', 'Q'};
    const uint64_t r = splitmix_next(state) % 100;
    if (r < space_share) return ' ';
    if (r < space_share + 10) return 'p';
    if (r < space_share + 11) return quits[splitmix_next(state) % 3];
    return others[splitmix_next(state) % sizeof others];
}

// The script of one seed; frames count from `first`, the first frame after
// start-up. Scripts heavy on SPACE walk through the whole cycle (a set-up
// ended in its first frame included); light ones stay long inside a part.
Script make_script(uint64_t seed, int64_t first)
{
    uint64_t state = seed;
    Script script;
    script.frames = 200 + int64_t(splitmix_next(state) % 401);
    const int64_t costs[] = {1000, 5000, 15000, 19000, 25000, 45000};
    script.frame_cost = costs[splitmix_next(state) % 6];
    const uint64_t shares[] = {10, 30, 60};
    const uint64_t space_share = shares[splitmix_next(state) % 3];
    const uint64_t gap = 1 + splitmix_next(state) % 40;  // keys come every 0 to gap frames
    for (int64_t at = first + int64_t(splitmix_next(state) % (gap + 1)); at < first + script.frames;
         at += int64_t(splitmix_next(state) % (gap + 1)))
        script.keys.push_back({at, draw_key(state, space_share)});
    return script;
}

// The script in the capture tool's --keys form.
std::string describe(const Script& script)
{
    std::string text;
    for (const ScriptKey& key : script.keys) {
        if (!text.empty()) text += ',';
        text += std::to_string(key.frame) + ':';
        if (key.code == ' ') text += "space";
        else if (key.code == 27) text += "esc";
        else text += char(key.code);
    }
    return text;
}

// The script's last frame stops the run, as a quit key does.
void end_run(void*) { demo::demo_stop(); }

// The child: runs the script on the started demo until its last frame or a
// quit key, then shuts the demo down and ends through exit, so that the leak
// checker sees what the parts made and dropped beside a clean shutdown.
[[noreturn]] void run_script(const Script& script)
{
    alarm(hang_seconds);
    for (const ScriptKey& key : script.keys) headless_push_key(key.frame, key.code);
    headless_set_frame_cost(script.frame_cost);
    headless_set_frame_limit(headless_frame_count() + script.frames, end_run, nullptr);
    demo::demo_run();
    demo::demo_shutdown();
    std::exit(0);
}

// Runs one seed in a child; answers a description of the finding, or "".
std::string try_seed(uint64_t seed)
{
    const Script script = make_script(seed, headless_frame_count());
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return "cannot fork";
    if (child == 0) run_script(script);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "lost the child";
    std::string finding;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        finding = "did not end within " + std::to_string(hang_seconds) + " s";
    else if (WIFSIGNALED(status))
        finding = "died of signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else if (WEXITSTATUS(status) != 0)
        finding = "ended with status " + std::to_string(WEXITSTATUS(status));
    if (finding.empty()) return finding;
    return "seed " + std::to_string(seed) + ": " + finding + "\n  replay: fuzz_keys --seed " + std::to_string(seed) +
           "\n  or: vorn4026-capture --frames " + std::to_string(headless_frame_count() + script.frames - 1) +
           " --frame-cost " + std::to_string(script.frame_cost) + " --keys " + describe(script) + " --report";
}

bool parse_count(const char* text, uint64_t& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return text[0] >= '0' && text[0] <= '9' && *end == 0 && errno == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: fuzz_keys SECONDS [FIRST_SEED] | fuzz_keys --seed SEED\n";
    uint64_t seconds = 0, seed = 0;
    const bool one = argc == 3 && std::strcmp(argv[1], "--seed") == 0;
    if (one) {
        if (!parse_count(argv[2], seed)) { std::fputs(usage, stderr); return 2; }
    } else {
        if (argc < 2 || argc > 3 || !parse_count(argv[1], seconds) || seconds == 0) { std::fputs(usage, stderr); return 2; }
        seed = uint64_t(std::time(nullptr));
        if (argc == 3 && !parse_count(argv[2], seed)) { std::fputs(usage, stderr); return 2; }
    }

    // Start-up runs once, here; each script forks from what it made.
    demo::demo_startup();

    if (one) {
        std::string finding = try_seed(seed);
        if (!finding.empty()) { std::fprintf(stderr, "fuzz_keys: %s\n", finding.c_str()); return 1; }
        std::printf("fuzz_keys: seed %llu ran to its end\n", static_cast<unsigned long long>(seed));
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::seconds(seconds);
    uint64_t runs = 0;
    const uint64_t first = seed;
    while (std::chrono::steady_clock::now() - start < budget) {
        std::string finding = try_seed(seed);
        runs++;
        if (!finding.empty()) { std::fprintf(stderr, "fuzz_keys: %s\n", finding.c_str()); return 1; }
        seed++;
    }
    std::printf("fuzz_keys: %llu scripts, seeds %llu to %llu, no finding\n", static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(seed - 1));
    return 0;
}
