// Points and segments: arithmetic, rotation through the sine table, the
// argument orders, drawing, and which failures are printed.
#include "img/img.h"
#include "seg2d/seg2d.h"
#include "vec2d/vec2d.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Point {
    int32_t x, y;
};

// The default colour is the white that vec2d_new gives, so tests that don't care about colour can
// leave it out.
VEC2D make(int32_t x, int32_t y, uint32_t color = 0xffffff) { return VEC2D{x, y, color}; }

TEST(Vec2d, NewPointAndSegmentStartWhiteAtTheirPlaces)
{
    VEC2D* v = vec2d_new();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 0);
    EXPECT_EQ(v->y, 0);
    EXPECT_EQ(v->color, 0xffffffu);
    // Delete takes the address of the caller's pointer and sets it to null, so no dangling pointer
    // is left behind.
    vec2d_delete(&v);
    EXPECT_EQ(v, nullptr);

    SEG2D* s = seg2d_new();
    ASSERT_NE(s, nullptr);
    // The ends must be two separate points; if they were shared, moving one end would move the
    // other too.
    ASSERT_NE(s->a, s->b);
    EXPECT_EQ(s->a->x, 0);
    EXPECT_EQ(s->a->y, 0);
    EXPECT_EQ(s->b->x, 1);
    EXPECT_EQ(s->b->y, 1);
    EXPECT_EQ(s->a->color, 0xffffffu);
    EXPECT_EQ(s->b->color, 0xffffffu);
    seg2d_delete(&s);
    EXPECT_EQ(s, nullptr);
}

TEST(Vec2d, RotationFollowsTheSineTable)
{
    struct Case {
        int32_t x, y, angle, want_x, want_y;
    };
    // Products are shifted right by 15, so a factor of 32766 loses a little: 7 * 32766 = 229362,
    // and >> 15 gives 6. The wrapped case is 100000 * 32766 = 3276600000, which is -1018367296 in
    // 32 bits, and >> 15 gives -31079. With the sign reversed, the same shift rounds down to
    // 31078, so the two results are not mirror images.
    const Case cases[] = {
        {7, 7, 0, 7, 7},              // angle 0 is exact
        {100, 0, 256, 0, 99},         // clockwise on screen, shrunk by the 32766 peak
        {7, 7, 1024, 6, 6},           // a full turn is not an identity
        {1, 1, 1024, 0, 0},
        {-1, -1, 1024, -1, -1},       // arithmetic shift rounds toward minus infinity
        {7, 7, 2048, 6, 6},
        {100, 0, 512, -100, 0},       // half a turn: (100 * -32766) >> 15 = -100
        {0, 100, 256, -100, 0},
        {100000, 0, 1024, -31079, 0}, // the products wrap in 32 bits
        {-100000, 0, 1024, 31078, 0},
    };
    for (const Case& c : cases) {
        VEC2D v = make(c.x, c.y, 0x123456);
        vec2d_rotate(&v, c.angle);
        EXPECT_EQ(v.x, c.want_x) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(v.y, c.want_y) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(v.color, 0x123456u);
    }
}

TEST(Vec2d, NegativeAndLargeAnglesWrap)
{
    const Point points[] = {{100, 0}, {-37, 58}, {1234, -999}, {5, 5}};
    // Each pair names two angles that must land on the same table entry. INT32_MIN is a multiple
    // of 1024 but is matched with 1024 rather than 0, because only angle 0 leaves a point exact:
    // (5, 5) turned by 1024 becomes (4, 4).
    const int32_t pairs[][2] = {{-256, 768}, {1024 + 100, 100}, {-1, 1023}, {INT32_MAX, 1023}, {INT32_MIN, 1024}};
    for (const Point& p : points) {
        for (const auto& pair : pairs) {
            VEC2D a = make(p.x, p.y), b = make(p.x, p.y);
            vec2d_rotate(&a, pair[0]);
            vec2d_rotate(&b, pair[1]);
            EXPECT_EQ(a.x, b.x) << pair[0];
            EXPECT_EQ(a.y, b.y) << pair[0];
        }
    }
}

TEST(Vec2d, AddTakesTheOffsetFirstAndScaleTheFactorLast)
{
    // Both arguments have the same type, so the compiler cannot catch a swap. The different
    // colours and the check that the offset is unchanged show which point was written.
    VEC2D offset = make(3, -4, 0x111111), target = make(10, 20, 0x222222);
    vec2d_add(&offset, &target);
    EXPECT_EQ(target.x, 13);
    EXPECT_EQ(target.y, 16);
    EXPECT_EQ(target.color, 0x222222u);
    EXPECT_EQ(offset.x, 3);
    EXPECT_EQ(offset.y, -4);

    VEC2D mirror = make(-1, 1, 0x333333);
    // Here the point that changes comes first, the reverse of vec2d_add. The factor works per
    // axis, so (-1, 1) mirrors x alone: 13 becomes -13 and 16 stays.
    vec2d_scale(&target, &mirror);
    EXPECT_EQ(target.x, -13);
    EXPECT_EQ(target.y, 16);
    EXPECT_EQ(target.color, 0x222222u);
    // A zero factor is a valid one and collapses the point onto the origin.
    VEC2D zero = make(0, 0);
    vec2d_scale(&target, &zero);
    EXPECT_EQ(target.x, 0);
    EXPECT_EQ(target.y, 0);

    VEC2D copy = make(0, 0, 0);
    // Copy goes from first to second and takes the colour along, whereas add and scale leave the
    // target's colour alone.
    vec2d_copy(&offset, &copy);
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(copy.y, -4);
    EXPECT_EQ(copy.color, 0x111111u);
}

TEST(Seg2d, OperationsActOnBothEndsAndCopyKeepsColours)
{
    SEG2D* s = seg2d_new();
    *s->a = make(2, 3, 0xff0000);
    *s->b = make(-4, 5, 0x00ff00);
    VEC2D factor = make(3, -2), offset = make(100, 200);
    // The order matters. Scaling first takes (2, 3) to (6, -6) and the offset then gives (106,
    // 194); translating first would give x = (2 + 100) * 3 = 306.
    seg2d_scale(s, &factor);
    seg2d_translate(s, &offset);
    EXPECT_EQ(s->a->x, 106);
    EXPECT_EQ(s->a->y, 194);
    EXPECT_EQ(s->b->x, 88);
    EXPECT_EQ(s->b->y, 190);
    // The same offset serves both ends, so it must come through unchanged.
    EXPECT_EQ(offset.x, 100);

    SEG2D* t = seg2d_new();
    seg2d_copy(s, t);
    EXPECT_EQ(t->a->x, 106);
    EXPECT_EQ(t->b->y, 190);
    EXPECT_EQ(t->a->color, 0xff0000u);
    EXPECT_EQ(t->b->color, 0x00ff00u);
    // The copy fills the points t already owns. Sharing them would let the edits below reach s,
    // and both deletes would free the same points.
    EXPECT_NE(t->a, s->a);

    *t->a = make(100, 0);
    *t->b = make(0, 100);
    // A quarter turn shows both roundings: 3276600 >> 15 is 99, while -3276600 >> 15 is -100.
    seg2d_rotate(t, 256);
    EXPECT_EQ(t->a->x, 0);
    EXPECT_EQ(t->a->y, 99);
    EXPECT_EQ(t->b->x, -100);
    EXPECT_EQ(t->b->y, 0);
    seg2d_delete(&s);
    seg2d_delete(&t);
}

// A new fixture object is set up for each test, so pixels drawn in one test cannot add to the
// counts of another.
class Seg2dDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = img_new();
        img_resize(image, 16, 16);
        segment = seg2d_new();
    }
    void TearDown() override
    {
        img_delete(&image);
        seg2d_delete(&segment);
    }
    int count(uint32_t color)
    {
        int n = 0;
        // The bound must match the size given to img_resize in SetUp.
        for (int32_t k = 0; k < 16 * 16; k++) n += image->pixels[k] == color;
        return n;
    }
    IMG* image = nullptr;
    SEG2D* segment = nullptr;
};

TEST_F(Seg2dDraw, DrawsInTheStartColourOnly)
{
    *segment->a = make(1, 1, 0xffffff);
    *segment->b = make(5, 1, 0xff0000);
    seg2d_draw(segment, image);
    // Both ends are drawn: x runs from 1 to 5, which is five pixels.
    EXPECT_EQ(count(0xffffff), 5);
    EXPECT_EQ(count(0xff0000), 0);
    EXPECT_EQ(img_get_pixel(image, 5, 1), 0xffffffu);
}

TEST_F(Seg2dDraw, EqualEndsDrawOnePixelAndOutsidePartsClip)
{
    *segment->a = make(7, 9, 0x00ff00);
    *segment->b = make(7, 9, 0xff0000);
    seg2d_draw(segment, image);
    EXPECT_EQ(count(0x00ff00), 1);
    EXPECT_EQ(img_get_pixel(image, 7, 9), 0x00ff00u);

    *segment->a = make(-10, 3, 0x0000ff);
    *segment->b = make(30, 3, 0x0000ff);
    seg2d_draw(segment, image);
    // The line covers 41 positions from -10 to 30, of which only columns 0 to 15 lie on the image.
    EXPECT_EQ(count(0x0000ff), 16);
}

// VEC2D is the one module that prints its failures; SEG2D's stay silent.
TEST(Vec2d, FailuresPrintOneLineEachAndChangeNothing)
{
    VEC2D v = make(5, 6, 7);
    VEC2D* none = nullptr;
    testing::internal::CaptureStdout();
    vec2d_copy(nullptr, &v);
    vec2d_copy(&v, nullptr);
    vec2d_add(nullptr, &v);
    vec2d_add(&v, nullptr);
    vec2d_scale(&v, nullptr);
    vec2d_scale(nullptr, &v);
    vec2d_rotate(nullptr, 5);
    vec2d_delete(nullptr);
    vec2d_delete(&none);
    std::string out = testing::internal::GetCapturedStdout();
    std::string want;
    // One line for each of the nine calls above; a call added there needs this count raised too.
    for (int k = 0; k < 9; k++) want += "VEC2D error\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(v.color, 7u);
}

TEST(Seg2d, FailuresAreSilentAndChangeNothing)
{
    SEG2D* s = seg2d_new();
    SEG2D* none = nullptr;
    // Has no points to free, so it lives on the stack and is not passed to seg2d_delete.
    SEG2D broken = {nullptr, nullptr};
    VEC2D offset = make(1, 1);
    IMG* image = img_new();
    testing::internal::CaptureStdout();
    seg2d_copy(nullptr, s);
    seg2d_copy(s, nullptr);
    // SEG2D has to notice the null ends itself: handing them on to VEC2D would print an error line
    // and break the silence checked below.
    seg2d_copy(&broken, s);
    seg2d_translate(s, nullptr);
    seg2d_translate(nullptr, &offset);
    seg2d_translate(&broken, &offset);
    seg2d_scale(s, nullptr);
    seg2d_rotate(nullptr, 3);
    seg2d_rotate(&broken, 3);
    seg2d_draw(s, nullptr);
    seg2d_draw(nullptr, image);
    seg2d_delete(nullptr);
    seg2d_delete(&none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The ends are still where seg2d_new put them, so no refused call wrote part of its result.
    EXPECT_EQ(s->a->x, 0);
    EXPECT_EQ(s->b->x, 1);
    seg2d_delete(&s);
    img_delete(&image);
}

}  // namespace
