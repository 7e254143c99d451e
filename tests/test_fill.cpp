// The stepwise flood fill: generations, repeats, borders, the pattern
// lookup, fills that would paint the colour they replace, and failures.
#include "array/array.h"
#include "fill/fill.h"
#include "img/img.h"
#include "rand/rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t wall = 0x203040;
constexpr uint32_t paint = 0xC08090;

// An image drawn as text: '.' white, '#' wall, '0' black.
IMG* picture(std::vector<const char*> rows)
{
    IMG* image = img_new();
    img_resize(image, int32_t(std::strlen(rows[0])), int32_t(rows.size()));
    for (int32_t y = 0; y < image->height; y++)
        for (int32_t x = 0; x < image->width; x++) {
            char c = rows[y][x];
            image->pixels[y * image->width + x] = c == '.' ? white : c == '#' ? wall : 0;
        }
    return image;
}

IMG* plain(int32_t w, int32_t h, uint32_t color)
{
    IMG* image = img_new();
    img_resize(image, w, h);
    img_fill(image, color);
    return image;
}

int count_color(const IMG* image, uint32_t color)
{
    int n = 0;
    for (int32_t i = 0; i < image->width * image->height; i++) n += image->pixels[i] == color;
    return n;
}

// Steps until a step answers 0 (or a limit); answers every step's count.
std::vector<int32_t> run(FILL* fill, bool patterned, int limit = 10000)
{
    std::vector<int32_t> counts;
    while (int(counts.size()) < limit) {
        counts.push_back(patterned ? fill_step_pattern(fill) : fill_step(fill));
        if (counts.back() == 0) break;
    }
    return counts;
}

// The fill written out plainly, point by point through the ARRAY and IMG
// calls, with the same rule that a point painted in the colour it replaces
// gathers nothing. The fast steps must match it exactly.
struct Reference {
    IMG* target;
    IMG* pattern;
    int32_t pattern_x, pattern_y;
    uint32_t old_color, fill_color;
    ARRAY* frontier;
    ARRAY* next;
};

void reference_start(Reference* r, int32_t x, int32_t y, uint32_t color)
{
    r->old_color = img_get_pixel(r->target, x, y);
    r->fill_color = color;
    r->frontier = array_new();
    array_set_element_size(r->frontier, 8);
    r->next = array_new();
    array_set_element_size(r->next, 8);
    int32_t seed[2] = {x, y};
    array_push(r->frontier, seed);
}

int32_t reference_step(Reference* r, bool patterned)
{
    if (r->frontier->length == 0 && r->next->length == 0) return 0;
    for (int32_t i = r->frontier->length - 1; i >= 0; i--) {
        int32_t pt[2];
        array_get(r->frontier, pt, i);
        array_remove(r->frontier, i);
        int32_t x = pt[0], y = pt[1];
        if (img_get_pixel(r->target, x, y) != r->old_color) continue;
        if (patterned)
            r->fill_color = img_get_pixel(r->pattern, (x + r->pattern_x) % r->pattern->width,
                                          (y + r->pattern_y) % r->pattern->height);
        img_put_pixel(r->target, x, y, r->fill_color);
        if (r->fill_color == r->old_color) continue;
        const int32_t around[4][2] = {{x + 1, y}, {x, y + 1}, {x - 1, y}, {x, y - 1}};
        for (auto& n : around) {
            bool inside = n[0] >= 0 && n[1] >= 0 && n[0] < r->target->width && n[1] < r->target->height;
            if (img_get_pixel(r->target, n[0], n[1]) == r->old_color && inside) array_push(r->next, n);
        }
    }
    std::swap(r->frontier, r->next);
    return r->frontier->length;
}

bool same_points(ARRAY* a, ARRAY* b)
{
    return a->length == b->length && std::memcmp(a->data, b->data, size_t(a->length) * 8) == 0;
}

TEST(Fill, StepsMatchThePlainFillPointForPoint)
{
    struct Case {
        int32_t x, y;
        bool patterned;
        int32_t pattern_x, pattern_y;
        uint32_t color;
    };
    const Case cases[] = {
        {20, 15, false, 0, 0, paint},
        {0, 0, false, 0, 0, paint},
        {-1, 7, false, 0, 0, paint},   // seed left of the image, on black or white
        {39, 31, true, 0, 0, paint},
        {11, 3, true, 5, -3, paint},   // negative sums read black outside the pattern
        {11, 3, true, -9, 2, paint},
        {11, 3, false, 0, 0, white},   // paint equal to the colour replaced
        {5, 5, true, 1, 1, paint},     // a pattern holding white as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.x << "," << c.y << " pattern " << c.patterned);
        // Scattered walls and black specks over white, the same for both fills.
        rand_seed(77);
        IMG* fast_img = plain(40, 32, white);
        for (int32_t i = 0; i < 40 * 32; i++) {
            int r = rand_next() % 8;
            fast_img->pixels[i] = r == 0 ? wall : r == 1 ? 0 : white;
        }
        IMG* slow_img = plain(40, 32, 0);
        img_copy(fast_img, slow_img);
        IMG* pattern = plain(3, 5, 0);
        for (int32_t i = 0; i < 15; i++) pattern->pixels[i] = 0x808080 + uint32_t(i) * 0x030507;
        if (c.x == 5) pattern->pixels[4] = white;

        FILL* fill = fill_new();
        fill->target = fast_img;
        fill->pattern = pattern;
        fill->pattern_x = c.pattern_x;
        fill->pattern_y = c.pattern_y;
        fill_start(fill, c.x, c.y, c.color);
        Reference ref = {slow_img, pattern, c.pattern_x, c.pattern_y, 0, 0, nullptr, nullptr};
        reference_start(&ref, c.x, c.y, c.color);

        int steps = 0;
        for (;; steps++) {
            ASSERT_LT(steps, 5000);
            int32_t fast = c.patterned ? fill_step_pattern(fill) : fill_step(fill);
            int32_t slow = reference_step(&ref, c.patterned);
            ASSERT_EQ(fast, slow) << "step " << steps;
            ASSERT_TRUE(same_points(fill->frontier, ref.frontier)) << "step " << steps;
            ASSERT_EQ(fill->fill_color, ref.fill_color) << "step " << steps;
            ASSERT_EQ(std::memcmp(fast_img->pixels, slow_img->pixels, 40 * 32 * 4), 0) << "step " << steps;
            if (fast == 0) break;
        }
        fill_delete(&fill);
        array_delete(&ref.frontier);
        array_delete(&ref.next);
        img_delete(&fast_img);
        img_delete(&slow_img);
        img_delete(&pattern);
    }
}

TEST(Fill, GenerationsCountRepeatsAndStopAtBordersAndWalls)
{
    struct Case {
        std::vector<const char*> rows;
        int32_t x, y;
        std::vector<int32_t> counts;
        int painted;
    };
    const Case cases[] = {
        // A seed boxed in by walls: painted by the first step, which answers 0.
        {{"###", "#.#", "###"}, 1, 1, {0}, 1},
        // From a corner only the neighbours inside are gathered; (1, 1) is
        // gathered twice in step 2 and the repeat is skipped in step 3.
        {{"..", ".."}, 0, 0, {2, 2, 0}, 4},
        // Two areas of the same colour: only the seed's is painted.
        {{"..#..", "..#..", "..#.."}, 0, 0, {2, 3, 2, 0}, 6},
    };
    for (const Case& c : cases) {
        IMG* image = picture(c.rows);
        FILL* fill = fill_new();
        fill->target = image;
        fill_start(fill, c.x, c.y, paint);
        EXPECT_EQ(fill->old_color, white);
        EXPECT_EQ(run(fill, false), c.counts);
        EXPECT_EQ(count_color(image, paint), c.painted);
        fill_delete(&fill);
        img_delete(&image);
    }
}

TEST(Fill, WholeScreenFromTheCentreTakes257Steps)
{
    IMG* image = plain(256, 256, 0);
    FILL* fill = fill_new();
    fill->target = image;
    fill_start(fill, 128, 128, paint);
    for (int step = 1; step <= 256; step++) ASSERT_GT(fill_step(fill), 0) << step;
    EXPECT_EQ(img_get_pixel(image, 0, 0), 0u);  // 256 steps away: still waiting
    EXPECT_EQ(count_color(image, paint), 65535);
    EXPECT_EQ(fill_step(fill), 0);
    EXPECT_EQ(count_color(image, paint), 65536);
    fill_delete(&fill);
    img_delete(&image);
}

TEST(Fill, SeedOutsideReachesInThroughItsNeighbours)
{
    struct Case {
        int32_t x, y;
        uint32_t color;
        int32_t first_count;
    };
    const Case cases[] = {
        {-1, 2, paint, 1},  // (0, 2) is inside and black
        {4, 0, paint, 1},   // (3, 0)
        {-1, -1, paint, 0}, // no neighbour inside
        {-1, 2, 0, 0},      // painting black over black gathers nothing
        {INT32_MAX, INT32_MIN, paint, 0},
    };
    for (const Case& c : cases) {
        IMG* image = plain(4, 4, 0);
        FILL* fill = fill_new();
        fill->target = image;
        fill_start(fill, c.x, c.y, c.color);
        EXPECT_EQ(fill->old_color, 0u);
        EXPECT_EQ(fill_step(fill), c.first_count) << c.x << "," << c.y;
        if (c.first_count) {
            run(fill, false);
            EXPECT_EQ(count_color(image, paint), 16);
        }
        fill_delete(&fill);
        img_delete(&image);
    }
}

TEST(Fill, PatternTilesFromTheOriginShiftedByTheOffsets)
{
    IMG* pattern = plain(8, 8, 0);
    for (int32_t i = 0; i < 64; i++) pattern->pixels[i] = 0x800000 + uint32_t(i);
    struct Case {
        int32_t pattern_x, pattern_y, x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 9, 17, 0x800000 + 1 * 8 + 1},
        {3, 2, 9, 17, 0x800000 + 3 * 8 + 4},
        {-10, 0, 9, 17, 0},  // 9 - 10 < 0 reads outside the pattern: black
        {-1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        IMG* image = plain(32, 32, white);
        FILL* fill = fill_new();
        fill->target = image;
        fill->pattern = pattern;
        fill->pattern_x = c.pattern_x;
        fill->pattern_y = c.pattern_y;
        fill_start(fill, 0, 0, paint);
        std::vector<int32_t> counts = run(fill, true);
        EXPECT_EQ(counts.size(), 63u);  // (31, 31) is 62 steps from the seed
        EXPECT_EQ(img_get_pixel(image, c.x, c.y), c.expected);
        EXPECT_EQ(fill->fill_color, image->pixels[32 * 32 - 1]);  // the last pixel painted
        fill_delete(&fill);
        img_delete(&image);
    }
    img_delete(&pattern);
}

TEST(Fill, PaintingTheColourReplacedEnds)
{
    // Solid: the seed is painted in its own colour and nothing is gathered.
    // (Without that rule the frontier would multiply every step, hence the
    // short step limits here.)
    IMG* image = plain(16, 16, white);
    FILL* fill = fill_new();
    fill->target = image;
    fill_start(fill, 8, 8, white);
    EXPECT_EQ(run(fill, false, 10), std::vector<int32_t>{0});
    EXPECT_EQ(count_color(image, white), 256);

    // Pattern: the white column 0 and 2 stop the spread, column 1 is painted.
    IMG* small = plain(3, 4, white);
    IMG* pattern = plain(2, 1, white);
    pattern->pixels[1] = paint;
    fill->target = small;
    fill->pattern = pattern;
    fill_start(fill, 1, 0, white);
    EXPECT_EQ(run(fill, true, 10), (std::vector<int32_t>{3, 3, 3, 2, 0}));
    EXPECT_EQ(count_color(small, paint), 4);
    fill_delete(&fill);
    img_delete(&pattern);
    img_delete(&small);
    img_delete(&image);
}

TEST(Fill, RestartAbandonsTheFillInProgressAndReusesItsArrays)
{
    IMG* image = plain(64, 64, white);
    FILL* fill = fill_new();
    fill->target = image;
    fill_start(fill, 0, 0, paint);
    for (int i = 0; i < 10; i++) fill_step(fill);
    ARRAY* frontier = fill->frontier;
    ARRAY* next = fill->next;
    fill_start(fill, 63, 63, 0x90A0B0);
    EXPECT_EQ(fill->old_color, white);
    EXPECT_EQ(fill->frontier, frontier);
    EXPECT_EQ(fill->next, next);
    EXPECT_EQ(frontier->length, 1);
    EXPECT_EQ(next->length, 0);
    run(fill, false);
    EXPECT_EQ(count_color(image, paint), 55);  // the ten generations from the first seed
    EXPECT_EQ(count_color(image, 0x90A0B0), 64 * 64 - 55);
    fill_delete(&fill);
    EXPECT_EQ(fill, nullptr);
    img_delete(&image);
}

TEST(Fill, MissingPartsFailAndChangeNothing)
{
    IMG* image = plain(4, 4, white);
    IMG* empty = img_new();
    img_resize(empty, 0, 0);
    FILL* fill = fill_new();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill_step(nullptr), 0);
    EXPECT_EQ(fill_step_pattern(nullptr), 0);
    fill_start(nullptr, 0, 0, paint);
    fill_start(fill, 0, 0, paint);  // no target
    EXPECT_FALSE(fill->started);
    EXPECT_EQ(fill->frontier, nullptr);

    fill->target = image;
    EXPECT_EQ(fill_step(fill), 0);  // not started
    fill_start(fill, 1, 1, paint);
    EXPECT_EQ(fill_step_pattern(fill), 0);  // no pattern
    fill->pattern = empty;
    EXPECT_EQ(fill_step_pattern(fill), 0);  // a pattern without pixels
    EXPECT_EQ(count_color(image, white), 16);
    EXPECT_EQ(fill->frontier->length, 1);

    fill->target = empty;
    EXPECT_EQ(fill_step(fill), 0);  // a target without pixels
    fill->target = nullptr;
    EXPECT_EQ(fill_step(fill), 0);
    fill->target = image;
    EXPECT_GT(fill_step(fill), 0);  // the fill is still there to go on with

    fill_delete(&fill);
    fill_delete(&fill);
    fill_delete(nullptr);
    img_delete(&empty);
    img_delete(&image);
}

}  // namespace
