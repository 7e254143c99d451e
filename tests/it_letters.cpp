// The letter pictures part on the headless platform: the opening mosaic's
// blocks frame by frame, then the bars and the bobbing pictures in full, and
// the text sheet's tint undone as far as saturation allows.
#include "demo.h"
#include "demo_started.h"

#include "base/base.h"
#include "font/font.h"
#include "img/img.h"
#include "platform/headless/headless.h"
#include "raster/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int32_t size = 256;
constexpr int32_t full_detail = 256;  // the first frame without mosaic

struct Seen {
    int64_t first = 0;
    std::set<int32_t> wanted;
    std::map<int32_t, std::vector<uint32_t>> frames;  // by frame of the run
    int32_t phase = 0;                                // at full_detail
    int32_t raster_row0 = 0;                          // entry on row 0 at full_detail
};

void seen_sink(const IMG* image, int64_t index, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    const int32_t f = int32_t(index - seen->first);
    if (seen->wanted.count(f)) seen->frames[f].assign(image->pixels, image->pixels + size * size);
    if (f == full_detail) {
        seen->phase = demo::letters_phase;
        seen->raster_row0 = demo::letters_raster->position >> 16;
    }
}

// Counts the blocks of the centred grid of side `block` that are not of one
// colour, and the distinct colours of the others.
void block_check(const std::vector<uint32_t>& pixels, int32_t block, int32_t& mixed, int32_t& colors)
{
    const int32_t n = ((size / block) + 2) & ~1;
    const int32_t origin = (size - block * n) / 2;
    std::set<uint32_t> seen;
    mixed = 0;
    for (int32_t by = origin; by < size; by += block)
        for (int32_t bx = origin; bx < size; bx += block) {
            if (bx + block <= 0 || by + block <= 0) continue;
            const uint32_t first = pixels[std::max(by, 0) * size + std::max(bx, 0)];
            bool same = true;
            for (int32_t y = std::max(by, 0); y < std::min(by + block, size); y++)
                for (int32_t x = std::max(bx, 0); x < std::min(bx + block, size); x++) same &= pixels[y * size + x] == first;
            if (same)
                seen.insert(first);
            else
                mixed++;
        }
    colors = int32_t(seen.size());
}

TEST(Letters, MosaicRefinesFromBlocksOf64ThenBarsAndBobbingPicturesShowInFull)
{
    IMG* sheet = demo::text_font->sheet;
    const std::vector<uint32_t> sheet_before(sheet->pixels, sheet->pixels + sheet->width * sheet->height);

    Seen seen;
    seen.first = headless_frame_count();
    seen.wanted = {0, 3, 4, 8, 100, 251, full_detail};
    headless_set_frame_sink(seen_sink, &seen);
    headless_push_key(seen.first + full_detail, ' ');
    demo::demo_part_letters();
    headless_set_frame_sink(nullptr, nullptr);
    ASSERT_EQ(seen.frames.size(), seen.wanted.size());

    // Blocks of 64 - f / 4 pixels, each of one colour, over the overlay too.
    for (int32_t f : {0, 3, 4, 8, 100, 251}) {
        int32_t mixed, colors;
        block_check(seen.frames[f], 64 - f / 4, mixed, colors);
        EXPECT_EQ(mixed, 0) << "frame " << f;
        EXPECT_GT(colors, 4) << "frame " << f;
    }
    // From frame 256 on the picture is in full: the bars' table scrolled to
    // row 0's entry, V on top at its height on the wave, the bars around it.
    const std::vector<uint32_t>& full = seen.frames[full_detail];
    const uint32_t* colors = demo::letters_raster->colors;
    EXPECT_EQ(colors[0], 0x609F60u);  // 0x404040 with the lightened green 0x80FF80
    EXPECT_EQ(colors[1], 0x70AF78u);  // 0x606060 with 0x80FF90
    int32_t top[4], left[4];
    for (int32_t k = 0; k < 4; k++) {
        left[k] = (size - 128) * k / 3;
        top[k] = 32 + ((128 * sine[(seen.phase - 80 * k) & sine_mask]) >> 16);
    }
    EXPECT_EQ(left[3], 128);
    int32_t letter_pixels = 0, bar_pixels = 0;
    for (int32_t y = 32; y < size; y++)  // the floating letters stay above row 32
        for (int32_t x = 0; x < size; x++) {
            uint32_t expected = colors[(seen.raster_row0 + y) % 1536];
            for (int32_t k = 3; k >= 0; k--) {
                const IMG* picture = demo::letter_pictures[k];
                const int32_t px = x - left[k], py = y - top[k];
                if (px < 0 || py < 0 || px >= picture->width || py >= picture->height) continue;
                if (uint32_t p = picture->pixels[py * picture->width + px]) expected = p;
            }
            ASSERT_EQ(full[y * size + x], expected) << "(" << x << ", " << y << ")";
            (expected == colors[(seen.raster_row0 + y) % 1536] ? bar_pixels : letter_pixels)++;
        }
    EXPECT_GT(letter_pixels, 10000);
    EXPECT_GT(bar_pixels, 10000);

    // The sheet's tint is undone where it did not saturate; black glyph
    // ground comes back olive.
    for (size_t i = 0; i < sheet_before.size(); i++) {
        const uint32_t p = sheet_before[i];
        const bool unclipped = ((p >> 16) & 0xFF) >= 0x50 && ((p >> 8) & 0xFF) >= 0x50 && (p & 0xFF) <= 0xDF;
        if (p == 0 || p == 0x505000) {
            ASSERT_EQ(sheet->pixels[i], 0x505000u) << i;
        } else if (unclipped) {
            ASSERT_EQ(sheet->pixels[i], p) << i;
        }
    }
}

}  // namespace
