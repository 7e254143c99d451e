// Vector objects: shared points, copy and clone, drawing order and placement,
// and the object text parser rule by rule on small inline texts.
#include "img/img.h"
#include "obj2d/obj2d.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tests vector objects mostly by writing them out as short texts and comparing these with expected
// strings. Describing an object also checks that its point list holds the two ends of each segment
// in order, so every description doubles as a consistency check. For the parser, a text is parsed,
// described and freed in one step, which turns each rule into a pair of strings. Drawing is
// compared with positions worked out by hand and with a reference image made segment by segment. A
// set's objects are deleted one by one before its list, and its entries may be null.
void free_set(LIST* set)
{
    if (!set) return;
    for (int32_t k = 0; k < set->count; k++) {
        OBJ2D* object = static_cast<OBJ2D*>(set->items[k]);
        if (object) obj2d_delete(&object);
    }
    list_delete(&set);
}

// Callers pass the result straight to obj2d_add_segment and do not delete it: it goes away with
// the object.
SEG2D* segment(int32_t ax, int32_t ay, int32_t bx, int32_t by, uint32_t color)
{
    SEG2D* s = seg2d_new();
    *s->a = VEC2D{ax, ay, color};
    *s->b = VEC2D{bx, by, color};
    return s;
}

// Checks the point list invariant and writes each segment as
// "ax,ay,colour bx,by,colour" (colours in hex), objects in braces.
std::string describe_object(const OBJ2D* o)
{
    std::string out = "{";
    EXPECT_EQ(o->points->count, 2 * o->segments->count);
    for (int32_t k = 0; k < o->segments->count; k++) {
        const SEG2D* s = static_cast<const SEG2D*>(o->segments->items[k]);
        // The pointers themselves are compared, not the coordinates. Both lists must refer to the
        // same points, so that a change made through one is seen through the other.
        EXPECT_EQ(o->points->items[2 * k], s->a);
        EXPECT_EQ(o->points->items[2 * k + 1], s->b);
        // The longest text takes 68 characters: the separator, four numbers of 11, two colours of
        // 8 and five marks between them.
        char text[96];
        std::snprintf(text, sizeof text, "%s%d,%d,%x %d,%d,%x", k ? " | " : "", s->a->x, s->a->y, s->a->color,
                      s->b->x, s->b->y, s->b->color);
        out += text;
    }
    return out + "}";
}

std::string describe(LIST* set)
{
    std::string out;
    for (int32_t k = 0; k < set->count; k++) {
        const OBJ2D* o = static_cast<const OBJ2D*>(set->items[k]);
        if (k) out += " ";
        out += o ? describe_object(o) : "null";
    }
    return out;
}

std::string parse_to_text(const std::string& text)
{
    LIST* set = obj2d_parse(text.c_str());
    // Kept apart from the empty text, which stands for a set without objects.
    if (!set) return "no set";
    std::string out = describe(set);
    free_set(set);
    return out;
}

// ---------------------------------------------------------------------------
// Objects

TEST(Obj2d, NewObjectAndSharedPoints)
{
    OBJ2D* o = obj2d_new();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, nullptr);
    EXPECT_EQ(o->type, nullptr);
    EXPECT_EQ(o->position->x, 0);
    EXPECT_EQ(o->position->y, 0);
    EXPECT_EQ(o->scale->x, 1);
    EXPECT_EQ(o->scale->y, 1);
    EXPECT_EQ(o->angle, 0);
    EXPECT_EQ(o->segments->count, 0);

    obj2d_add_segment(o, segment(1, 2, 3, 4, 0x10));
    obj2d_add_segment(o, segment(5, 6, 7, 8, 0x20));
    EXPECT_EQ(describe_object(o), "{1,2,10 3,4,10 | 5,6,20 7,8,20}");
    obj2d_set_color(o, 0xabcdef);
    EXPECT_EQ(describe_object(o), "{1,2,abcdef 3,4,abcdef | 5,6,abcdef 7,8,abcdef}");

    // The position is added into the points themselves: (1, 2) moved by (-4, 10) becomes (-3, 12).
    // It is not reset afterwards, so drawing the object would add it once more.
    o->position->x = -4;
    o->position->y = 10;
    obj2d_apply_position(o);
    EXPECT_EQ(describe_object(o), "{-3,12,abcdef -1,14,abcdef | 1,16,abcdef 3,18,abcdef}");
    EXPECT_EQ(o->position->x, -4);
    obj2d_delete(&o);
    EXPECT_EQ(o, nullptr);
}

TEST(Obj2d, CopyNeedsEqualPointCountsAndLeavesTheSegmentListAlone)
{
    OBJ2D* source = obj2d_new();
    obj2d_add_segment(source, segment(1, 2, 3, 4, 0xff0000));
    source->position->x = 9;
    source->scale->y = -1;
    source->angle = 77;
    // The text is allocated because the object owns it and releases it; four bytes hold the three
    // letters and the closing zero.
    source->name = static_cast<char*>(std::malloc(4));
    std::snprintf(source->name, 4, "abc");

    OBJ2D* longer = obj2d_new();
    obj2d_add_segment(longer, seg2d_new());
    obj2d_add_segment(longer, seg2d_new());
    // Two points against four: the copy is refused as a whole, so placement and name stay as they
    // were too.
    obj2d_copy(source, longer);
    EXPECT_EQ(describe_object(longer), "{0,0,ffffff 1,1,ffffff | 0,0,ffffff 1,1,ffffff}");
    EXPECT_EQ(longer->position->x, 0);
    EXPECT_EQ(longer->angle, 0);
    EXPECT_EQ(longer->name, nullptr);

    OBJ2D* copy = obj2d_new();
    SEG2D* own = seg2d_new();
    obj2d_add_segment(copy, own);
    // Set beforehand so that the copy has something to clear: a null text in the source must
    // replace the old one.
    copy->type = static_cast<char*>(std::malloc(2));
    std::snprintf(copy->type, 2, "t");
    // With equal counts only the contents of the points are overwritten. The target keeps its own
    // segment records, so pointers to them stay valid.
    obj2d_copy(source, copy);
    EXPECT_EQ(copy->segments->items[0], own);
    EXPECT_EQ(describe_object(copy), "{1,2,ff0000 3,4,ff0000}");
    EXPECT_EQ(copy->position->x, 9);
    EXPECT_EQ(copy->scale->y, -1);
    EXPECT_EQ(copy->angle, 77);
    ASSERT_NE(copy->name, nullptr);
    EXPECT_STREQ(copy->name, "abc");
    EXPECT_NE(copy->name, source->name);  // each object owns its texts
    EXPECT_EQ(copy->type, nullptr);

    OBJ2D* clone = obj2d_clone(source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(describe_object(clone), "{1,2,ff0000 3,4,ff0000}");
    EXPECT_NE(clone->segments->items[0], source->segments->items[0]);
    EXPECT_EQ(clone->angle, 77);
    EXPECT_EQ(obj2d_clone(nullptr), nullptr);

    obj2d_delete(&clone);
    obj2d_delete(&copy);
    obj2d_delete(&longer);
    obj2d_delete(&source);
}

TEST(Obj2d, MissingRecordsChangeNothingSilently)
{
    OBJ2D* o = obj2d_new();
    OBJ2D* none = nullptr;
    IMG* image = img_new();
    testing::internal::CaptureStdout();
    obj2d_add_segment(nullptr, nullptr);
    obj2d_add_segment(o, nullptr);
    obj2d_copy(nullptr, o);
    obj2d_copy(o, nullptr);
    obj2d_draw(nullptr, image);
    obj2d_draw(o, nullptr);
    obj2d_apply_position(nullptr);
    obj2d_set_color(nullptr, 1);
    obj2d_delete(nullptr);
    obj2d_delete(&none);
    // A null text gives no set at all, unlike an empty text, which gives an empty set.
    EXPECT_EQ(obj2d_parse(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(o->segments->count, 0);
    obj2d_delete(&o);
    img_delete(&image);
}

class Obj2dDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = img_new();
        img_resize(image, 64, 48);
        object = obj2d_new();
    }
    void TearDown() override
    {
        img_delete(&image);
        obj2d_delete(&object);
    }
    IMG* image = nullptr;
    OBJ2D* object = nullptr;
};

// Segments are drawn from the last added to the first, so the red one covers the green one where
// they cross at (5, 5).
TEST_F(Obj2dDraw, FirstAddedSegmentEndsOnTop)
{
    obj2d_add_segment(object, segment(0, 5, 10, 5, 0xff0000));
    obj2d_add_segment(object, segment(5, 0, 5, 10, 0x00ff00));
    obj2d_draw(object, image);
    EXPECT_EQ(img_get_pixel(image, 5, 5), 0xff0000u);
    EXPECT_EQ(img_get_pixel(image, 5, 9), 0x00ff00u);
}

TEST_F(Obj2dDraw, PlacementScalesThenTurnsThenMoves)
{
    // Both ends are equal, so the segment is a single pixel and the placement can be read from one
    // position. Only x is scaled, which exposes the order: turned first, the point would lie on
    // the y axis, escape the scaling and end near (20, 19).
    obj2d_add_segment(object, segment(10, 0, 10, 0, 0x0000ff));
    object->scale->x = 2;
    object->angle = 256;
    object->position->x = 20;
    object->position->y = 10;
    obj2d_draw(object, image);
    // (10 * 2, 0) turned a quarter clockwise is (0, 19), then moved.
    EXPECT_EQ(img_get_pixel(image, 20, 29), 0x0000ffu);
    EXPECT_EQ(describe_object(object), "{10,0,ff 10,0,ff}");
    EXPECT_EQ(object->scale->x, 2);
}

// The drawing loop against the plain sequence of segment operations, with
// segments inside, across and far outside the image.
TEST_F(Obj2dDraw, MatchesTheSegmentByScratchSegmentDrawing)
{
    uint32_t seed = 12345;
    // Returns a number from -range to range, so 120 gives -120 to 120. The fixed seed makes each
    // run repeat the same sequence.
    auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 8) % uint32_t(2 * range + 1)) - range;
    };
    // C++ leaves open in which order the four calls are made, so coordinates may differ between
    // compilers; both images come from the same object, so the comparison still holds. Each
    // segment has its own colour, never 0, so a wrong drawing order shows up.
    for (int32_t k = 0; k < 300; k++)
        obj2d_add_segment(object, segment(next(120), next(120), next(120), next(120), uint32_t(k + 1)));
    struct Placement {
        int32_t sx, sy, angle, px, py;
    };
    const Placement placements[] = {
        {1, 1, 0, 0, 0}, {-1, 1, 0, 80, -20}, {2, -1, 100, 32, 24}, {1, 1, -300, 32, 24}, {3, 3, 1024, 10, 5},
    };
    IMG* reference = img_new();
    img_resize(reference, image->width, image->height);
    SEG2D* scratch = seg2d_new();
    for (const Placement& p : placements) {
        img_fill(image, 0);
        img_fill(reference, 0);
        *object->scale = VEC2D{p.sx, p.sy, 0};
        *object->position = VEC2D{p.px, p.py, 0};
        object->angle = p.angle;
        obj2d_draw(object, image);
        // The scratch segment is filled anew each time because scaling, turning and moving change
        // it in place. Going from the last segment to the first gives the same one on top as
        // obj2d_draw.
        for (int32_t k = object->segments->count - 1; k >= 0; k--) {
            seg2d_copy(static_cast<SEG2D*>(object->segments->items[k]), scratch);
            seg2d_scale(scratch, object->scale);
            seg2d_rotate(scratch, object->angle);
            seg2d_translate(scratch, object->position);
            seg2d_draw(scratch, reference);
        }
        int32_t differences = 0, lit = 0;
        for (int32_t k = 0; k < image->width * image->height; k++) {
            differences += image->pixels[k] != reference->pixels[k];
            lit += reference->pixels[k] != 0;
        }
        EXPECT_EQ(differences, 0) << "angle " << p.angle;
        // Two empty images would also match, so enough of the reference must be lit for the
        // comparison to mean something.
        EXPECT_GT(lit, 100) << "angle " << p.angle;
    }
    seg2d_delete(&scratch);
    img_delete(&reference);
}

// ---------------------------------------------------------------------------
// The object text parser

struct ParseCase {
    // The wanted string has the form that parse_to_text returns, with colours in hexadecimal.
    const char* text;
    const char* want;
};

void expect_parses(const ParseCase* cases, size_t count)
{
    for (size_t k = 0; k < count; k++) EXPECT_EQ(parse_to_text(cases[k].text), cases[k].want) << cases[k].text;
}

// A brace at the start of a token stands alone, so "{}{}{}" is three objects, but after other
// characters it belongs to their word. Each closing brace adds one entry, a null one if no object
// is open, which is why "{ { } }" gives an object and then a null.
TEST(Obj2dParse, BracesAndEmptyTexts)
{
    // In the last case the literal is split because a hexadecimal escape takes in all hexadecimal
    // digits that follow it; "\x90" and "1" written together would be one escape.
    const ParseCase cases[] = {
        {"", ""},
        {" ,;\n\t\r,, # { s 1 2 3 4 }\n;  # last", ""},
        {"{}{}{}", "{} {} {}"},
        {"} {", "null"},
        {"{ { } }", "{} null"},                   // objects do not nest
        {"{ s 1 2 3 4 }", "{1,2,0 3,4,0}"},       // closes without a newline at the end
        {"{ s 1 2 3 4 } { s 5 6 7 8", "{1,2,0 3,4,0}"},  // an open object is not added
        {"{s 1 2 3 4}", ""},                      // "4}" is one word, so nothing closes
        {"{ abc#d } # { }\n{ }", "{} {}"},        // "#" inside a word starts no comment
        {"{ \"x\" = }", "{}"},
        {"\xff{\x80s\x90" "1\xa0" "2\x7f" "3\x01" "4\xc0}", "{1,2,0 3,4,0}"},  // 127 to 255 are blanks
    };
    expect_parses(cases, std::size(cases));
}

// A segment word starts collecting four numbers, and a second one before the fourth number changes
// nothing: "s 1 2 3 s 4" still completes 1 2 3 4. The unfinished segment belongs to the parser,
// not to the object, so it outlives a closing brace. It joins whichever object is open when the
// fourth number arrives, or is dropped if none is.
TEST(Obj2dParse, SegmentsAndNumbers)
{
    // A minus is remembered until the next decimal number, even over a hexadecimal one, and two in
    // a row do not cancel out. Reading stops at the first character that is no digit, so "12abc"
    // is 12. Values wrap in 32 bits: 4294967297 is 4294967296 + 1 and becomes 1.
    const ParseCase cases[] = {
        {"{ s 3, 0, 3, 4 }", "{3,0,0 3,4,0}"},
        {"{ s 11,0,11,14, }", "{11,0,0 11,14,0}"},
        {"{ segment 8,0 8,9 }", "{8,0,0 8,9,0}"},
        {"{S;1;;2\n3\t4}\n}", "{1,2,0 3,4,0}"},
        {"{ s 1 2 3 s 4 5 6 7 8 }", "{1,2,0 3,4,0}"},
        {"{ 9 s 1 2 3 4 5 }", "{1,2,0 3,4,0}"},   // numbers outside a segment are ignored
        {"{ s 12abc 2x 3 4 }", "{12,2,0 3,4,0}"},
        {"{ s - 1 2 -3 4 }", "{-1,2,0 -3,4,0}"},
        {"- { s 1 - - 2 3 4 }", "{-1,-2,0 3,4,0}"},
        {"{ s - $10 1 2 3 4 }", "{-1,2,0 3,4,0}"},  // hexadecimal numbers keep the sign
        {"{ s 4294967297 2 - 2147483648 4 }", "{1,2,0 -2147483648,4,0}"},
        {"{ s 1 2 } { 3 4 }", "{} {1,2,0 3,4,0}"},  // the open segment crosses braces
        {"{ s 1 2 } 3 4 { 5 6 7 8 }", "{} {}"},     // completed outside: dropped
        {"s 1 2 3 4 { s 5 6 7 8 }", "{5,6,0 7,8,0}"},
    };
    expect_parses(cases, std::size(cases));
}

// A colour word makes the next hexadecimal number the current colour; a decimal one does not
// count. Each point takes the colour in force when it is read, so a change between the two ends
// gives them different colours, and the colour carries over to later objects. Words starting with
// h or x are hexadecimal too: "hello" reads the e and stops at the l. Of more than eight digits
// the last eight remain.
TEST(Obj2dParse, ColoursAndHexadecimalWords)
{
    const ParseCase cases[] = {
        {"c $ff0000 { s 1 2 3 4 }", "{1,2,ff0000 3,4,ff0000}"},
        {"{ s 1 2 color $ff 3 4 }", "{1,2,0 3,4,ff}"},
        {"{ color $00ffffff } { s 1 2 3 4 }", "{} {1,2,ffffff 3,4,ffffff}"},
        {"color $AACCEE { s 1 2 3 4 }", "{1,2,aaccee 3,4,aaccee}"},
        {"c hello { s 1 2 3 4 }", "{1,2,e 3,4,e}"},
        {"C x1Fz { s 1 2 3 4 }", "{1,2,1f 3,4,1f}"},
        {"c H12 $34 { s 1 2 3 4 }", "{1,2,12 3,4,12}"},  // only the next number is a colour
        {"$ff c 5 $-1 { s 1 2 3 4 }", "{1,2,0 3,4,0}"},  // "$-" is the number 0, then 1
        {"c $ff c $ { s 1 2 3 4 }", "{1,2,0 3,4,0}"},    // a lone "$" is 0
        {"c $123456789 { s 1 2 3 4 }", "{1,2,23456789 3,4,23456789}"},
        {"c $ ff { s 1 2 3 4 }", "{1,2,0 3,4,0}"},
        {"c - $a { s 1 2 3 4 }", "{-1,2,a 3,4,a}"},
    };
    expect_parses(cases, std::size(cases));
}

// A keyword takes the rest of its line as text, or the next line with something on it if nothing
// is left. Only the newline ends it, so braces, "#" and quotes lose their meaning there and a
// carriage return is kept. The name keeps a leading comma, while version and author skip commas
// and semicolons before the text. Case does not matter, and longer words such as "names" are not
// keywords.
TEST(Obj2dParse, KeywordLinesSetTheTexts)
{
    struct Case {
        const char* text;
        const char* name;
        const char* version;
        const char* author;
        const char* type;
    };
    const Case cases[] = {
        {"{ Name foo bar\n}", "foo bar", nullptr, nullptr, nullptr},
        {"{ n x \n}", "x ", nullptr, nullptr, nullptr},
        {"{ NAME\n\n   first line\n}", "first line", nullptr, nullptr, nullptr},
        {"{ name #\n}", "#", nullptr, nullptr, nullptr},
        {"{ name {\n}", "{", nullptr, nullptr, nullptr},
        {"{ name \"\n}", "\"", nullptr, nullptr, nullptr},
        {"{ name a }\n}", "a }", nullptr, nullptr, nullptr},
        {"{ name foo\r\n}", "foo\r", nullptr, nullptr, nullptr},
        {"{ name , foo\n}", ", foo", nullptr, nullptr, nullptr},
        {"{ name a\nname b\n}", "b", nullptr, nullptr, nullptr},
        {"{ names foo\n}", nullptr, nullptr, nullptr, nullptr},
        {"{ version , ;2013\n a me, too\n TY 2D\n}", nullptr, "2013", "me, too", "2D"},
        {"{ v\n1\nauthor\n;x\ntype\n2D}\n}", nullptr, "1", "x", "2D}"},
        {"{ typeface x\n}", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        LIST* set = obj2d_parse(c.text);
        ASSERT_EQ(set->count, 1) << c.text;
        const OBJ2D* o = static_cast<const OBJ2D*>(set->items[0]);
        ASSERT_NE(o, nullptr) << c.text;
        // Both arrays list the four texts in the same order; a null in the second means that the
        // text must not have been set.
        const char* got[] = {o->name, o->version, o->author, o->type};
        const char* want[] = {c.name, c.version, c.author, c.type};
        for (int k = 0; k < 4; k++) {
            if (want[k]) {
                ASSERT_NE(got[k], nullptr) << c.text;
                EXPECT_STREQ(got[k], want[k]) << c.text;
            } else {
                EXPECT_EQ(got[k], nullptr) << c.text;
            }
        }
        EXPECT_EQ(o->segments->count, 0) << c.text;
        free_set(set);
    }
}

// Before an opening brace there is no object to hold the text, but the line is used up all the
// same, so its words and digits start nothing. In "name {" the brace is part of the name, and the
// closing brace on the next line then adds a null.
TEST(Obj2dParse, HeaderLinesAreDiscarded)
{
    const ParseCase cases[] = {
        {"name font 2D 8x8\nversion 20130903\nauthor someone\ntype 2D\n{ s 1 2 3 4 }", "{1,2,0 3,4,0}"},
        {"name {\n}", "null"},               // the whole line is the name
        {"type\n\n, {\n}", "null"},          // the value line is found across blank lines
        {"{ } name", "{}"},                  // nothing left: no text
        {"name", ""},
    };
    expect_parses(cases, std::size(cases));
}

TEST(Obj2dParse, LongWordsAreCutAt255Characters)
{
    // A 300-character run: 255 characters, then 46 starting with the 255th.
    const std::string cut = std::string(254, 'q') + "s" + std::string(45, 'q');
    // The first piece starts with q and means nothing; the second starts with the repeated s and
    // opens the segment. Without that repeat the rest would start with q and the four numbers
    // would be ignored.
    EXPECT_EQ(parse_to_text("{ " + cut + " 1 2 3 4 }"), "{1,2,0 3,4,0}");
    // A run of exactly 255 is one token.
    const std::string exact = std::string(254, 'q') + "s";
    EXPECT_EQ(parse_to_text("{ " + exact + " 1 2 3 4 }"), "{}");
    // After "$" the following word fills the rest of the buffer.
    const std::string hex = "c $" + std::string(300, 'f') + " { s 1 2 3 4 }";
    EXPECT_EQ(parse_to_text(hex), "{1,2,ffffffff 3,4,ffffffff}");
}

// Any bytes at all, ending in a zero byte, parse without a crash and keep
// every object's point list in step with its segments.
TEST(Obj2dParse, ArbitraryBytesNeverBreakIt)
{
    std::vector<std::string> texts = {"{", "}", "$", "-", "#", "name", "{ name", "{ v", "{ s 1 2 3", "{ s $",
                                      "c", "c $", "\xff", std::string(1000, '$'), std::string(600, '9')};
    std::string all;
    // Starts at 1 because a zero byte would end the text for the parser.
    for (int c = 1; c < 256; c++) all += char(c);
    texts.push_back(all);
    uint32_t seed = 99;
    const char alphabet[] = "{}$#-sScCnNvVaAtTxXhH0123456789abcdef,; \n\r\t\"=\x80\xff";
    for (int n = 0; n < 200; n++) {
        std::string text;
        int length = 1 + n * 7;
        for (int k = 0; k < length; k++) {
            seed = seed * 1103515245u + 12345u;
            // One is taken off the size to leave out the literal's closing zero, which would cut
            // the text short.
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        LIST* set = obj2d_parse(text.c_str());
        ASSERT_NE(set, nullptr);
        // The returned text is not used; the call is made for the checks on the point list inside
        // it.
        describe(set);
        free_set(set);
    }
}

}  // namespace
