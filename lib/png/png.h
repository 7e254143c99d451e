// PNG: pictures written as 8-bit RGB PNG files.
//
// Pixels are 0x00RRGGBB, rows `stride` pixels apart; each is written as a
// sharp square `scale` pixels on a side. With libpng the data is compressed;
// without it (a WebAssembly build) Node.js's zlib compresses it when the
// program runs there, and elsewhere it goes into stored blocks: larger files
// with the same pixels. Nothing is kept between calls.
#pragma once
#include <cstdint>

// Writes the picture to path; answers the file's size in bytes, or -1 with
// errno set: why the file could not be written (EFBIG, ENOSPC, ...), EIO
// when the encoder itself failed. Nothing is printed.
int64_t png_write(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
                  int32_t scale);
