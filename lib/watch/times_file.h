// TIMES_FILE: the system's side of the frame times file, which the frame
// observer (watch.cpp) writes the same on every platform. Each system
// implements it beside its start (lib/platform/posix/posix.cpp,
// lib/platform/win32/system_win32.cpp, lib/platform/web/system_web.cpp).
// Failures leave the reason in errno.
#pragma once
#include <cstddef>
#include <cstdint>

// Opens the file for writing, replacing it, without waiting on a FIFO that
// nobody reads yet (-1 with ENXIO then); says whether it is a plain file,
// whose length can be cut back. -1 with errno when it cannot be opened.
int times_file_open(const char* path, bool* regular);
// Writes in one call, which a pipe takes whole or not at all: the bytes
// taken, or -1 with errno (EAGAIN: a full pipe; EPIPE: its reader went).
int64_t times_file_write(int file, const char* data, size_t size);
// Cuts a plain file back to `size` bytes, as far as it can.
void times_file_cut(int file, int64_t size);
void times_file_close(int file);
