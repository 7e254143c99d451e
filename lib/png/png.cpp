// PNG: the one writer of PNG files, through libpng where the build has it.
#include "png/png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#if VORN_HAVE_LIBPNG
#include <png.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#if !VORN_HAVE_LIBPNG && defined(__EMSCRIPTEN__)
// Compresses size bytes at data into the zlib stream at out (capacity bytes)
// with Node.js's own zlib; answers its length, or -1 outside Node.js or when
// it does not fit.
EM_JS(int, png_node_deflate, (const uint8_t* data, int size, uint8_t* out, int capacity), {
    if (typeof process !== 'object' || !process.versions || !process.versions.node) return -1;
    var z = require('zlib').deflateSync(HEAPU8.subarray(data, data + size), {level: 9});
    if (z.length > capacity) return -1;
    HEAPU8.set(z, out);
    return z.length;
});
#endif

namespace {

// One output row: the source row's pixels as R, G, B bytes, each `scale` times.
void png_row(const uint32_t* src, int32_t width, int32_t scale, uint8_t* out)
{
    for (int32_t x = 0; x < width; x++) {
        const uint8_t r = uint8_t(src[x] >> 16), g = uint8_t(src[x] >> 8), b = uint8_t(src[x]);
        for (int32_t k = 0; k < scale; k++, out += 3) out[0] = r, out[1] = g, out[2] = b;
    }
}

#if VORN_HAVE_LIBPNG
// Where libpng's bytes go, and why the first write that failed did.
struct png_sink {
    FILE* file;
    int error;
};

void png_put(png_structp png, png_bytep data, size_t size)
{
    png_sink* sink = static_cast<png_sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, sink->file) == size) return;
    sink->error = errno ? errno : EIO;
    png_error(png, "write failed");
}

void png_flush_sink(png_structp) {}

// The caller names every failure in its own line: libpng prints nothing.
void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet_warning(png_structp, png_const_charp) {}

// Encodes the picture into the file; 0, or why it failed (EIO when libpng
// itself did).
int png_encode(FILE* file, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t scale)
{
    png_sink sink = {file, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * scale * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    else if (ok) {
        png_set_write_fn(png, &sink, png_put, png_flush_sink);
        png_set_IHDR(png, info, uint32_t(width * scale), uint32_t(height * scale), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < height; y++) {
            png_row(pixels + size_t(y) * stride, width, scale, row.data());
            for (int32_t k = 0; k < scale; k++) png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok ? 0 : sink.error ? sink.error : png && info ? EIO : ENOMEM;
}

#else
void put_be32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v); }

// Works bitwise, low bit first: the mask is all ones when the bit shifted out is 1, else zero. The
// result is not yet inverted; png_chunk does that.
uint32_t png_crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

// Lays out length, type, body and CRC in one buffer. The length counts the body alone while the
// CRC covers type and body, so an empty IEND still takes 12 bytes.
bool png_chunk(FILE* file, const char* type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> chunk(8 + body.size() + 4);
    put_be32(chunk.data(), uint32_t(body.size()));
    std::memcpy(chunk.data() + 4, type, 4);
    if (!body.empty()) std::memcpy(chunk.data() + 8, body.data(), body.size());
    put_be32(chunk.data() + 8 + body.size(), ~png_crc(chunk.data() + 4, 4 + body.size()));
    return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

// The rows as a zlib stream of stored blocks of at most 65535 bytes.
std::vector<uint8_t> stored_stream(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // Adler-32 checksum: a sums the bytes from 1, b sums the successive a. Bytes 1, 2 give a = 4,
    // b = 6.
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    // The exit test sits at the end so that even empty input gets its one final block. 70000 bytes
    // make blocks of 65535 and 4465.
    for (size_t at = 0;; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        // Final flag, then the length and its complement, low byte first: 4465 (0x1171) is written
        // 71 11 8E EE.
        z.insert(z.end(), {uint8_t(last), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (last) break;
    }
    // The checksum trailer is big-endian, unlike the block lengths.
    z.resize(z.size() + 4);
    put_be32(z.data() + z.size() - 4, (b << 16) | a);
    return z;
}

int png_encode(FILE* file, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t scale)
{
    // Rows of filter 0 and R, G, B, compressed where Node.js is there to do it.
    const size_t row_bytes = size_t(width) * scale * 3;
    std::vector<uint8_t> raw(size_t(height) * scale * (1 + row_bytes));
    for (int32_t y = 0; y < height; y++) {
        uint8_t* first = raw.data() + size_t(y) * scale * (1 + row_bytes);
        first[0] = 0;
        png_row(pixels + size_t(y) * stride, width, scale, first + 1);
        for (int32_t k = 1; k < scale; k++) std::memcpy(first + k * (1 + row_bytes), first, 1 + row_bytes);
    }
    std::vector<uint8_t> z;
#ifdef __EMSCRIPTEN__
    z.resize(raw.size() + raw.size() / 1000 + 64);
    const int packed = png_node_deflate(raw.data(), int(raw.size()), z.data(), int(z.size()));
    z.resize(size_t(std::max(packed, 0)));
#endif
    if (z.empty()) z = stored_stream(raw);
    std::vector<uint8_t> header(13);
    put_be32(header.data(), uint32_t(width * scale));
    put_be32(header.data() + 4, uint32_t(height * scale));
    header[8] = 8, header[9] = 2;  // 8 bits, RGB
    const bool ok = std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file) == 8 && png_chunk(file, "IHDR", header) &&
                    png_chunk(file, "IDAT", z) && png_chunk(file, "IEND", {});
    return ok ? 0 : errno ? errno : EIO;
}
#endif

}  // namespace

int64_t png_write(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride,
                  int32_t scale)
{
    if (!path || !pixels || width <= 0 || height <= 0 || stride < width || scale < 1) {
        errno = EINVAL;
        return -1;
    }
    FILE* file = std::fopen(path, "wbe");
    if (!file) return -1;
    errno = 0;
    int saved = ENOMEM;
    try {
        saved = png_encode(file, pixels, width, height, stride, scale);
    } catch (const std::bad_alloc&) {
        // The row or the stored stream could not be made.
    }
    bool ok = saved == 0;
    if (std::fflush(file) != 0 && ok) ok = false, saved = errno;
    const long size = std::ftell(file);
    if (std::fclose(file) != 0 && ok) ok = false, saved = errno;
    if (!ok) {
        errno = saved;
        return -1;
    }
    return size;
}
