// Allocation that fails on purpose, for the start-up tests: included once
// into a program (oom_startup.cpp) or a library loaded into one
// (oom_preload.cpp), it replaces malloc, calloc and realloc for the whole
// process. While oom_counting is set each call is counted, and from the
// oom_fail_from'th on (none when 0) each fails as when memory runs out.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {

bool oom_counting = false;
long oom_calls = 0;
long oom_fail_from = 0;

// Counts one allocation and answers whether it must fail.
bool oom_refuse(void)
{
    if (!oom_counting) return false;
    oom_calls++;
    if (oom_fail_from <= 0 || oom_calls < oom_fail_from) return false;
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" void* malloc(size_t size) { return oom_refuse() ? nullptr : __libc_malloc(size); }
extern "C" void* calloc(size_t count, size_t size) { return oom_refuse() ? nullptr : __libc_calloc(count, size); }
extern "C" void* realloc(void* block, size_t size) { return oom_refuse() ? nullptr : __libc_realloc(block, size); }
extern "C" void free(void* block) { __libc_free(block); }
