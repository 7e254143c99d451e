// The floor the "x memcpy" ratios stand on: a plain copy of N bytes between
// two buffers that do not alias. Two buffers of their own each start at the
// same offset into a page, so every load meets a store 4 KiB apart, and on
// some processors the C library's string copy (rep movsb) then crawls, 30x a
// memset of the same bytes, which makes every ratio to it read far too well.
// Here the destination starts half a page past the source's offset, both on
// a cache line. bench/effect_ratios.sh checks the frame's floor against a
// memset of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CopyFloor {
    std::vector<uint8_t> storage;
    uint8_t* from = nullptr;
    uint8_t* to = nullptr;
};

// Two buffers of `bytes` each, the source filled with ones, half a page apart modulo 4 KiB.
inline CopyFloor copy_floor_make(size_t bytes)
{
    constexpr size_t page = 4096, line = 64;
    const size_t span = (bytes + page - 1) / page * page;
    CopyFloor floor;
    floor.storage.assign(2 * span + 2 * page, 0);
    const uintptr_t base = reinterpret_cast<uintptr_t>(floor.storage.data());
    floor.from = floor.storage.data() + ((page - base % page) % page);
    floor.to = floor.from + span + page / 2;
    static_assert(page / 2 % line == 0, "the destination stays on a cache line");
    for (size_t i = 0; i < bytes; i++) floor.from[i] = 1;
    return floor;
}
