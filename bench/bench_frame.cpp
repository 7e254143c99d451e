// Whole-frame image operations beside a plain memset or memcpy of the same
// 262144 bytes, measured in one run. The memcpy is the floor of the effects'
// ratios (bench/effect_ratios.sh), between buffers that do not alias.
#include "base/base.h"
#include "copy_floor.h"
#include "img/img.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// Four bytes for each 32-bit pixel: 256 x 256 x 4 = 262144. The cast comes first so that the whole
// product is computed as size_t.
constexpr size_t frame_bytes = size_t(screen_width) * screen_height * 4;

// Returns a new screen-sized image that the caller owns and must release with img_delete. The fill
// writes its pixels before the caller's timed loop begins.
IMG* screen_image(uint32_t color)
{
    IMG* image = img_new();
    img_resize(image, screen_width, screen_height);
    img_fill(image, color);
    return image;
}

void BM_memset_frame(benchmark::State& state)
{
    // The vector zeroes its bytes here, so the memory has been written once before the loop
    // starts.
    std::vector<uint8_t> buffer(frame_bytes);
    for (auto _ : state) {
        std::memset(buffer.data(), 0x5a, frame_bytes);
        benchmark::DoNotOptimize(buffer.data());
        // With the pointer escaped on the line above, this makes the compiler treat the bytes as
        // read, so it cannot drop the repeated identical writes.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
}
BENCHMARK(BM_memset_frame);

void BM_memcpy_frame(benchmark::State& state)
{
    // The floor owns the storage that both pointers lead into, so it has to stay alive for the
    // whole loop.
    CopyFloor floor = copy_floor_make(frame_bytes);
    for (auto _ : state) {
        std::memcpy(floor.to, floor.from, frame_bytes);
        benchmark::DoNotOptimize(floor.to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
}
BENCHMARK(BM_memcpy_frame);

void BM_img_fill(benchmark::State& state)
{
    IMG* image = screen_image(0);
    for (auto _ : state) {
        img_fill(image, 0x123456);
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&image);
}
BENCHMARK(BM_img_fill);

void BM_img_fill_rect(benchmark::State& state)
{
    IMG* image = screen_image(0);
    for (auto _ : state) {
        // The rectangle covers the whole image, so the byte count matches that of BM_img_fill and
        // the two rates compare directly.
        img_fill_rect(image, 0, 0, screen_width, screen_height, 0x123456);
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&image);
}
BENCHMARK(BM_img_fill_rect);

void BM_img_copy(benchmark::State& state)
{
    IMG* from = screen_image(0x102030);
    IMG* to = screen_image(0);
    for (auto _ : state) {
        img_copy(from, to);
        benchmark::DoNotOptimize(to->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&from);
    img_delete(&to);
}
BENCHMARK(BM_img_copy);

void BM_img_add_color(benchmark::State& state)
{
    IMG* image = screen_image(0x406080);
    for (auto _ : state) {
        // Nothing resets the image between passes, so each pass starts from the pixels the one
        // before left.
        img_add_color(image, 0x010101);
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&image);
}
BENCHMARK(BM_img_add_color);

void BM_img_sub_color(benchmark::State& state)
{
    IMG* image = screen_image(0x406080);
    for (auto _ : state) {
        img_sub_color(image, 0x010101);
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&image);
}
BENCHMARK(BM_img_sub_color);

// A keyed blit of a whole frame onto another, a third of its pixels black,
// as the letter sheets and sprites are drawn.
void BM_img_blit_keyed(benchmark::State& state)
{
    IMG* source = screen_image(0);
    IMG* destination = screen_image(0x406080);
    uint32_t seed = 1;
    for (int32_t i = 0; i < screen_width * screen_height; i++) {
        // The fixed start value gives the same picture in every run, and the unsigned product
        // wraps modulo 2^32. The first step turns 1 into 1103527590.
        seed = seed * 1103515245u + 12345u;
        // The shift drops the generator's low bits, which repeat soonest. A multiple of 3 becomes
        // black; 0 is one too, so a kept value is never black by chance. The first value,
        // 1103527590 >> 8 = 4310654, leaves 2 and is kept.
        source->pixels[i] = (seed >> 8) % 3 ? (seed >> 8) & 0xFFFFFF : 0;
    }
    for (auto _ : state) {
        img_blit_keyed(source, destination, 0, 0, 0, 0, screen_width, screen_height);
        benchmark::DoNotOptimize(destination->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame_bytes);
    img_delete(&source);
    img_delete(&destination);
}
BENCHMARK(BM_img_blit_keyed);

}  // namespace
