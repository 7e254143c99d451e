// For the integration tests that count heap blocks: the C library's heap
// calls are routed through its own entry points, and every block allocated
// while heap_watching is set is noted until it is freed. heap_watched is the
// number of such blocks still alive.
//
// Under a sanitizer its own allocator stands in for the C library's and its
// leak check covers the run: nothing is watched there and heap_watch_works
// is false. Include this header in one source of a test program only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HEAP_WATCH 0
#endif
#endif
#ifndef HEAP_WATCH
#define HEAP_WATCH 1
#endif

namespace {

constexpr bool heap_watch_works = HEAP_WATCH != 0;
bool heap_watching = false;
int64_t heap_watched = 0;

}  // namespace

#if HEAP_WATCH
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {

// The watched blocks: an open-addressed set of addresses, linear probing,
// with removal by shifting the rest of a run back (no allocation of its own).
constexpr size_t watch_slots = size_t(1) << 20;
void* watch_set[watch_slots];

size_t watch_home(const void* block)
{
    return size_t((uint64_t(uintptr_t(block)) >> 4) * 0x9E3779B97F4A7C15ull >> 44) & (watch_slots - 1);
}

void watch_new(void* block)
{
    if (!heap_watching || !block || heap_watched >= int64_t(watch_slots / 2)) return;
    size_t i = watch_home(block);
    while (watch_set[i]) i = (i + 1) & (watch_slots - 1);
    watch_set[i] = block;
    heap_watched++;
}

void watch_gone(void* block)
{
    if (!block || heap_watched == 0) return;
    size_t i = watch_home(block);
    while (watch_set[i] && watch_set[i] != block) i = (i + 1) & (watch_slots - 1);
    if (!watch_set[i]) return;
    // Pull back every later entry of the run that may sit at or before i.
    for (size_t j = (i + 1) & (watch_slots - 1); watch_set[j]; j = (j + 1) & (watch_slots - 1)) {
        const size_t home = watch_home(watch_set[j]);
        const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (!movable) continue;
        watch_set[i] = watch_set[j];
        i = j;
    }
    watch_set[i] = nullptr;
    heap_watched--;
}

}  // namespace

extern "C" void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    watch_new(block);
    return block;
}

extern "C" void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    watch_new(block);
    return block;
}

extern "C" void* realloc(void* old, size_t size)
{
    void* block = __libc_realloc(old, size);
    if (block || size == 0) watch_gone(old);
    watch_new(block);
    return block;
}

extern "C" void free(void* block)
{
    watch_gone(block);
    __libc_free(block);
}

#endif
