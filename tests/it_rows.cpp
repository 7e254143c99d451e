// The letter rows on the headless platform: every frame shows exactly the
// rows of an endless column that scrolls up without a seam, whatever row
// currently stands in the first slot; the look and the text sheet's tint
// follow the seed.
#include "demo.h"
#include "demo_started.h"
#include "rand/rand.h"

#include "base/base.h"
#include "font/font.h"
#include "img/img.h"
#include "lfont/lfont.h"
#include "platform/headless/headless.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

// The parameters a set-up draws from a seed, in the order it draws them.
struct Rows {
    int32_t width_phase1, width_speed1, width_step1;
    int32_t width_phase2, width_speed2, width_step2;
    int32_t height_phase, height_speed, height_step;
    int32_t color, color_step, scroll_speed;
    uint32_t fade_color;
    bool white;
};

Rows rows_from_seed(unsigned seed)
{
    rand_seed(seed);
    Rows r;
    r.width_phase1 = rand_next() & 1023;
    r.width_speed1 = (rand_next() & 0x1f) + 16;
    r.width_step1 = (rand_next() & 0xff) + 1;
    r.width_phase2 = rand_next() & 1023;
    r.width_speed2 = (rand_next() & 0xf) + 16;
    r.width_step2 = (rand_next() & 0xff) + 1;
    r.height_phase = rand_next() & 1023;
    r.height_speed = (rand_next() & 0x3f) + 48;
    r.height_step = (rand_next() & 0xff) + 256;
    r.color = rand_next() % 1536;
    r.color_step = (rand_next() & 0x1f) + 241;
    r.scroll_speed = -1 - (rand_next() & 7);
    r.fade_color = uint32_t(rand_next() & 0xf) * 0x0F0F0F + 0x101010;
    r.white = (rand_next() & 7) != 0;
    return r;
}

unsigned seed_for(int32_t scroll_speed, bool white)
{
    for (unsigned seed = 1;; seed++) {
        Rows r = rows_from_seed(seed);
        if (r.scroll_speed == scroll_speed && r.white == white) return seed;
    }
}

// Row k of the endless column in frame f, drawn with the small font: it has risen f x speed pixels,
// and its looks are those of the first row plus k row steps and f frames.
void draw_column_row(const Rows& r, int32_t f, int32_t k)
{
    LFONT* font = demo::small_font;
    const int32_t pa = (r.width_phase1 + f * r.width_speed1 + k * r.width_step1) & 1023;
    const int32_t pb = (r.width_phase2 + f * r.width_speed2 + k * r.width_step2) & 1023;
    const int32_t pc = (r.height_phase + f * r.height_speed + k * r.height_step) & 1023;
    const int32_t sx = (sine[pa] + sine[pb] + 10) >> 12;
    lfont_set_color(font, uint32_t(sample_get(demo::color_table, (r.color + k * r.color_step) % 1536)));
    font->angle = 0;
    font->scale->x = sx;
    font->scale->y = (sine[pc] >> 14) + 10;
    font->cursor->y = f * r.scroll_speed + 64 * (k + 1);
    // Four letters 8 sx apart about the screen's middle, 128.
    font->cursor->x = 128 - 12 * sx;
    for (int32_t letter : {'V', 'O', 'R', 'N'}) {
        font->code = letter;
        lfont_draw_char(font);
    }
}

// Where the floating letters may stand: tops 0 to 15, lefts 16 to 79.
bool overlay_box(int32_t x, int32_t y) { return y < 32 && x >= 16 && x < 96; }

// A colour of the hue circle has one channel at 0 and one at 255; black,
// white and the shapes' light colours have not.
bool table_color(uint32_t c)
{
    const uint32_t r = c >> 16 & 0xff, g = c >> 8 & 0xff, b = c & 0xff;
    const uint32_t lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return lo == 0 && hi == 0xff;
}

uint32_t channels(uint32_t c, uint32_t d, int sign)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int v = int(c >> shift & 0xff) + sign * int(d >> shift & 0xff);
        out |= uint32_t(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

struct Seen {
    int64_t first;
    std::vector<std::vector<uint32_t>> frames;  // the drawn frame, before finishing
    std::vector<uint32_t> sheet;                // the text sheet during the first frame
};

void seen_sink(const IMG*, int64_t index, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    const IMG* drawn = demo::frame;
    if (index - seen->first != int64_t(seen->frames.size())) return;
    seen->frames.emplace_back(drawn->pixels, drawn->pixels + drawn->width * drawn->height);
    if (seen->frames.size() == 1) {
        const IMG* sheet = demo::text_font->sheet;
        seen->sheet.assign(sheet->pixels, sheet->pixels + sheet->width * sheet->height);
    }
}

TEST(Rows, ScrollHandsOverWithoutASeam)
{
    // Speed 5 finds the scroll at -65 in frame 13 and hands over after it,
    // again in frame 26; speed 8 (fading) hands over every eight frames.
    struct Case {
        int32_t speed;
        bool white;
    };
    for (const Case run : {Case{-5, true}, Case{-8, false}}) {
        SCOPED_TRACE(run.speed);
        const unsigned seed = seed_for(run.speed, run.white);
        const Rows r = rows_from_seed(seed);
        const IMG* sheet = demo::text_font->sheet;
        const std::vector<uint32_t> sheet_before(sheet->pixels, sheet->pixels + sheet->width * sheet->height);

        constexpr int32_t frames = 30;
        Seen seen{headless_frame_count(), {}, {}};
        headless_set_frame_sink(seen_sink, &seen);
        headless_push_key(seen.first + frames - 1, ' ');  // due once that frame is shown
        rand_seed(seed);
        demo::demo_part_rows();
        headless_set_frame_sink(nullptr, nullptr);
        ASSERT_EQ(int32_t(seen.frames.size()), frames);

        EXPECT_EQ(demo::blur_on, 1);
        EXPECT_EQ(demo::glare_on, 0);
        EXPECT_EQ(demo::white_on, run.white ? 1 : 0);
        EXPECT_EQ(demo::fade_on, run.white ? 0 : 1);
        EXPECT_EQ(demo::fade_color, r.fade_color);

        // The sheet is tinted while the part runs and untinted after it, as
        // far as saturation lets the untint restore it.
        size_t tint_wrong = 0, untint_wrong = 0;
        for (size_t p = 0; p < sheet_before.size(); p++) {
            const uint32_t tinted = channels(channels(sheet_before[p], 0x000050, 1), 0x505000, -1);
            tint_wrong += seen.sheet[p] != tinted;
            untint_wrong += sheet->pixels[p] != channels(channels(tinted, 0x505000, 1), 0x000050, -1);
        }
        EXPECT_EQ(tint_wrong, 0u);
        EXPECT_EQ(untint_wrong, 0u);

        IMG* model = img_new();
        img_resize(model, screen_width, screen_height);
        demo::small_font->target = model;
        int32_t scroll = 0;  // where the part's first slot stands in frame f
        int32_t handovers = 0;
        for (int32_t f = 0; f < frames; f++) {
            SCOPED_TRACE(f);
            // The first slot holds the row that rose past -64 least recently.
            const int32_t first_row = (scroll - f * r.scroll_speed) / 64;
            img_fill(model, 0);
            for (int32_t k = first_row; k < first_row + 10; k++) draw_column_row(r, f, k);
            // Outside the floating letters every row pixel shows as the
            // column has it, and no row colour shows anywhere else (the
            // shapes are light).
            size_t wrong = 0, rows_seen = 0;
            for (int32_t i = 0; i < screen_width * screen_height; i++) {
                if (overlay_box(i % screen_width, i / screen_width)) continue;
                const uint32_t want = model->pixels[i], got = seen.frames[f][i];
                if (want) rows_seen++, wrong += got != want;
                else if (run.white || f == 0) wrong += table_color(got);
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_GT(rows_seen, 500u);
            if (scroll < -64) scroll += 64, handovers++;
            scroll += r.scroll_speed;
        }
        demo::small_font->target = demo::frame;
        img_delete(&model);
        EXPECT_GE(handovers, 2);
    }
}

}  // namespace
