// Golden frames: chosen frames of the first cycle, run headless with the
// default frame cost and no keys, must keep their pixels. Each frame's hash is
// stored here; its picture is stored in tests/golden/ so that a change can be
// shown as the first pixel that differs.
//
// After an intended change of the pictures, regenerate both with
//   VORN_UPDATE_GOLDEN=1 ./it_golden
// which rewrites tests/golden/ and prints the new hash table.
#include "demo.h"

#include "base/base.h"
#include "img/img.h"
#include "platform/headless/headless.h"
#include "png/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct Golden {
    int64_t frame;
    const char* shows;
    uint64_t hash;
};

// The start-up picture, each visual part, and the transition styles the
// seeds reach in the first cycle.
const Golden goldens[] = {
    {0, "start-up picture", 0x98af384cf51ab699ull},
    {300, "letter rows", 0x13d43895249cf54full},
    {800, "transition after the rows (wipes)", 0x4cd45d52fa86c4aeull},
    {1200, "wave mesh", 0x46d05011d034b839ull},
    {2000, "letter pictures over raster bars", 0x97e03a9e915a1c75ull},
    {2600, "transition after the letters (ellipses)", 0x6ec17e281019f0deull},
    {3000, "ellipse benchmark", 0x028eb8de1488afb1ull},
    {3500, "transition after the benchmark (textured)", 0xcc2552c66d4e75f7ull},
    {4000, "rotating stars", 0x66859ecd87b1e56eull},
    {4500, "transition after the stars (lines)", 0xb60a5155f00b61f7ull},
    {5000, "filled-ellipse benchmark", 0x21a07f57ba6859c2ull},
    {5400, "transition after the filled benchmark (textured)", 0x2b403835479785b9ull},
};

std::map<int64_t, std::vector<uint32_t>> captured;

// FNV-1a over the shown colour of every pixel.
uint64_t frame_hash(const std::vector<uint32_t>& pixels)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels) {
        for (int shift = 0; shift < 24; shift += 8) h = (h ^ ((p >> shift) & 0xFF)) * 1099511628211ull;
    }
    return h;
}

void keep_frame(const IMG* frame, int64_t index, void*)
{
    for (const Golden& g : goldens)
        if (g.frame == index) {
            std::vector<uint32_t> pixels(frame->pixels, frame->pixels + size_t(frame->width) * frame->height);
            for (uint32_t& p : pixels) p &= 0xFFFFFF;
            captured[index] = pixels;
        }
}

void stop_run(void*) { demo::demo_stop(); }

std::string golden_path(int64_t frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "/tests/golden/frame_%05lld.png", static_cast<long long>(frame));
    return std::string(VORN_SOURCE_DIR) + name;
}

// Reads a golden picture as 0x00RRGGBB pixels; empty when it cannot.
std::vector<uint32_t> read_png(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (image.width != uint32_t(screen_width) || image.height != uint32_t(screen_height) ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    std::vector<uint32_t> pixels(size_t(screen_width) * screen_height);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint32_t(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    return pixels;
}

TEST(Golden, FirstCycleKeepsItsPictures)
{
    int64_t last = 0;
    for (const Golden& g : goldens) last = std::max(last, g.frame);
    headless_set_frame_sink(keep_frame, nullptr);
    headless_set_frame_limit(last + 1, stop_run, nullptr);
    demo::demo_startup();
    demo::demo_run();
    demo::demo_shutdown();

    const bool update = std::getenv("VORN_UPDATE_GOLDEN") != nullptr;
    for (const Golden& g : goldens) {
        ASSERT_EQ(captured.count(g.frame), 1u) << "frame " << g.frame << " was never shown";
        const std::vector<uint32_t>& got = captured[g.frame];
        const uint64_t hash = frame_hash(got);
        if (update) {
            ASSERT_GE(png_write(golden_path(g.frame).c_str(), got.data(), screen_width, screen_height, screen_width, 1), 0) << golden_path(g.frame);
            std::printf("    {%lld, \"%s\", 0x%016llxull},\n", static_cast<long long>(g.frame), g.shows,
                        static_cast<unsigned long long>(hash));
            continue;
        }
        if (hash == g.hash) continue;
        std::vector<uint32_t> want = read_png(golden_path(g.frame));
        if (want.empty()) {
            ADD_FAILURE() << "frame " << g.frame << " (" << g.shows << ") has hash 0x" << std::hex << hash
                          << ", and its golden picture " << golden_path(g.frame) << " cannot be read";
            continue;
        }
        size_t i = 0;
        while (i < got.size() && got[i] == want[i]) i++;
        if (i == got.size()) {
            ADD_FAILURE() << "frame " << g.frame << " (" << g.shows << ") matches its picture but its hash 0x"
                          << std::hex << hash << " is not the stored one";
            continue;
        }
        char where[160];
        std::snprintf(where, sizeof where, "first difference at (%zu, %zu): 0x%06x, golden 0x%06x", i % screen_width,
                      i / screen_width, got[i], want[i]);
        ADD_FAILURE() << "frame " << g.frame << " (" << g.shows << ") differs from its golden picture; " << where;
    }
}

}  // namespace
