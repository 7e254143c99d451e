// The ellipse benchmarks on the headless platform: how the counters follow
// the previous frame's slack, how many ellipses a frame draws (seen through
// the random numbers it takes), and the statistics text.
#include "demo.h"
#include "demo_started.h"
#include "rand/rand.h"

#include "font/font.h"
#include "fps/fps.h"
#include "img/img.h"
#include "platform/headless/headless.h"
#include "sample/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int64_t no_spare_time = 30000;  // virtual microseconds a frame costs
constexpr int64_t spare_time = 1000;

struct Benchmark {
    const char* name;
    void (*part)(void);
    int32_t* count;
    const char* title;
};
const Benchmark outlines{"outlines", demo::demo_part_ellipses, &demo::ellipse_count, "ELLIPSES"};
const Benchmark filled{"filled", demo::demo_part_filled_ellipses, &demo::filled_count, "FILLED ELLIPSES"};

// What the last frame of a run showed, and how much of the statistics text
// with `number` on its last line it held, pixel for pixel.
struct Shown {
    const char* title = "";
    const char* number = "";
    std::vector<uint32_t> pixels;
    int64_t text_pixels = 0;
    int64_t text_matches = 0;
};

// Writes the expected statistics into a scratch image with the sheet as it
// is tinted now, and counts where the shown frame agrees with it.
void shown_sink(const IMG* image, int64_t, void* user)
{
    Shown* shown = static_cast<Shown*>(user);
    shown->pixels.assign(image->pixels, image->pixels + image->width * image->height);
    IMG* expected = img_new();
    img_resize(expected, 256, 256);
    FONT* writer = font_new();
    *writer = *demo::text_font;
    writer->target = expected;
    const struct {
        int32_t y;
        const char* text;
    } lines[] = {{32, shown->title}, {48, "BENCHMARK"}, {192, shown->title}, {208, "PER FRAME:"}, {224, shown->number}};
    for (const auto& line : lines) {
        writer->x = 0;
        writer->y = line.y;
        font_put_text(writer, line.text);
    }
    shown->text_pixels = shown->text_matches = 0;
    for (int32_t i = 0; i < 256 * 256; i++) {
        if (!expected->pixels[i]) continue;
        shown->text_pixels++;
        shown->text_matches += expected->pixels[i] == image->pixels[i];
    }
    font_delete(&writer);
    img_delete(&expected);
}

// Runs a benchmark for `frames` frames (SPACE in the last one), each frame
// costing `cost`, after the previous frame left `slack`.
Shown run(const Benchmark& benchmark, int32_t frames, int64_t cost, int32_t slack, const char* number = "")
{
    Shown shown;
    shown.title = benchmark.title;
    shown.number = number;
    headless_set_frame_sink(shown_sink, &shown);
    headless_set_frame_cost(cost);
    headless_push_key(headless_frame_count() + frames - 1, ' ');
    demo::clock->slack = slack;
    benchmark.part();
    headless_set_frame_sink(nullptr, nullptr);
    headless_set_frame_cost(spare_time);
    return shown;
}

TEST(Ellipses, FirstFrameWithoutSpareTimeDrawsTheCounterPlusTheBenchmarksExtra)
{
    // Set-up takes one number; the scattered letters five; each ellipse five:
    // centre x, centre y, radius x, radius y, colour. The outlines draw
    // nothing (1 + 5), the filled benchmark one ellipse (1 + 5).
    for (const Benchmark* benchmark : {&outlines, &filled}) {
        // A seed whose filled ellipse has its centre clear of the text.
        unsigned seed = 1;
        int r[7];
        for (;; seed++) {
            rand_seed(seed);
            for (int& v : r) v = rand_next();
            if (r[2] % 256 >= 64 && r[2] % 256 < 192) break;
        }
        *benchmark->count = 0;
        rand_seed(seed);
        const Shown shown = run(*benchmark, 1, no_spare_time, 0);
        EXPECT_EQ(*benchmark->count, 0) << benchmark->name;
        EXPECT_EQ(rand_next(), r[6]) << benchmark->name << ": six numbers taken";
        if (benchmark == &filled) {
            const uint32_t color = uint32_t(sample_get(demo::color_table, r[5] % 1536));
            EXPECT_EQ(shown.pixels[(r[2] % 256) * 256 + r[1] % 256], color);
        }
    }
}

TEST(Ellipses, CounterClimbsWithSpareTimeFallsWithoutAndCarriesOver)
{
    demo::filled_count = 0;
    run(filled, 3, spare_time, 1);
    EXPECT_EQ(demo::filled_count, 3);
    // The next run goes on from 3: its first frame still reads the spare
    // time left by the last frame that waited (19000 microseconds), then
    // five frames overrun.
    run(filled, 6, no_spare_time, 19000);
    EXPECT_EQ(demo::filled_count, 0) << "4, then down by one a frame and never below 0";
    // Every frame is cleared to white after it is shown.
    EXPECT_TRUE(std::all_of(demo::frame->pixels, demo::frame->pixels + 256 * 256, [](uint32_t p) { return p == 0xFFFFFF; }));
    EXPECT_EQ(demo::white_on, 1);
    EXPECT_EQ(demo::fade_on, 0);
}

TEST(Ellipses, StatisticsShowTheAdjustedCounterInTenDigitsUnlessSwitchedOff)
{
    const struct {
        const Benchmark& benchmark;
        uint8_t stats;
        int32_t count;
        int32_t slack;
        int32_t after;
    } cases[] = {
        {filled, 1, 1235, 0, 1234},   // 1236 ellipses drawn, 1234 shown
        {filled, 0, 1233, 1, 1234},   // no text, the counter still adapts
        {outlines, 1, 1233, 1, 1234},
        {outlines, 0, 1235, -5, 1234},
    };
    for (const auto& c : cases) {
        *c.benchmark.count = c.count;
        demo::stats_on = c.stats;
        const Shown shown = run(c.benchmark, 1, spare_time, c.slack, "0000001234");
        demo::stats_on = 1;
        const std::string what = std::string(c.benchmark.name) + (c.stats ? " with" : " without") + " statistics";
        EXPECT_EQ(*c.benchmark.count, c.after) << what;
        ASSERT_GT(shown.text_pixels, 0) << what;
        if (!c.stats)
            EXPECT_EQ(shown.text_matches, 0) << what;
        else if (&c.benchmark == &filled)
            EXPECT_EQ(shown.text_matches, shown.text_pixels) << what;  // the bouncing letters stay clear of it
        else
            EXPECT_GT(shown.text_matches * 20, shown.text_pixels * 19) << what;  // the scattered word may cross it
    }
}

}  // namespace

TEST(Ellipses, CountersSettleWhereTheVirtualTimeOfTheirEllipsesFillsTheFrame)
{
    // Each frame costs the fixed part plus its ellipses: the counter climbs
    // while that is under 20000 microseconds and then swings around the
    // balance instead of climbing for ever.
    const struct {
        int64_t fixed_us;
        int64_t ellipse_ns;
        int32_t balance;  // ellipses that just fill the period
    } cases[] = {
        {1000, 200000, 95},
        {5000, 1000000, 15},
    };
    for (const auto& c : cases)
        for (const Benchmark* benchmark : {&outlines, &filled}) {
            *benchmark->count = 0;
            headless_set_ellipse_cost(c.ellipse_ns);
            run(*benchmark, 400, c.fixed_us, 1);
            headless_set_ellipse_cost(headless_default_ellipse_cost_ns);
            // The filled benchmark draws one ellipse more than its counter.
            const int32_t balance = c.balance - (benchmark == &filled);
            EXPECT_GE(*benchmark->count, balance - 2) << benchmark->name << " " << c.ellipse_ns;
            EXPECT_LE(*benchmark->count, balance + 2) << benchmark->name << " " << c.ellipse_ns;
        }
}
