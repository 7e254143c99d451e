// Loaded into a program (LD_PRELOAD) by the start-up test: from the
// VORN_OOM_FROM'th allocation made after main begins, malloc, calloc and
// realloc fail as when memory runs out. With VORN_OOM_FROM unset or 0 none
// fails, and when main returns the count goes to standard error as
// "allocations: N".
#include "oom_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using main_function = int (*)(int, char**, char**);
using start_function = int (*)(main_function, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);

main_function program_main = nullptr;

// The program's main, with allocations counted from its first line.
int counted_main(int argc, char** argv, char** env)
{
    const char* from = std::getenv("VORN_OOM_FROM");
    oom_fail_from = from ? std::strtol(from, nullptr, 10) : 0;
    oom_counting = true;
    const int status = program_main(argc, argv, env);
    oom_counting = false;
    if (oom_fail_from <= 0) {
        char line[48];
        const int n = std::snprintf(line, sizeof line, "allocations: %ld\n", oom_calls);
        if (write(2, line, size_t(n)) < 0) {}
    }
    return status;
}

}  // namespace

// glibc's start of every program: main is wrapped on its way in.
extern "C" int __libc_start_main(main_function main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                                 void (*rtld_fini)(void), void* stack_end)
{
    const auto start = reinterpret_cast<start_function>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return start(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}
