// OBJ2D: vector objects, their placement and drawing, and the object text
// parser that turns the built-in fonts and shapes into object sets.
#include "obj2d/obj2d.h"

#include "base/base.h"
#include "img/img.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID obj2d_module = {"OBJ2D", "20261215", "VORN4026", "any", "vector"};

static void obj2d_fail(void) { base_report(false, "OBJ2D error"); }

static bool obj2d_ok(const OBJ2D* object)
{
    return object && object->position && object->scale && object->points && object->segments;
}

// Frees a text slot and nulls it.
static void obj2d_clear_text(char** slot)
{
    std::free(*slot);
    *slot = nullptr;
}

// Gives a text slot its own copy of `text`; an equal text is kept as it is,
// so copying placements every frame allocates nothing.
static void obj2d_take_text(char** slot, const char* text)
{
    if (*slot == text) return;
    if (!text) { obj2d_clear_text(slot); return; }
    if (*slot && std::strcmp(*slot, text) == 0) return;
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy) { obj2d_fail(); return; }
    std::memcpy(copy, text, size);
    std::free(*slot);
    *slot = copy;
}

// Makes an empty object: no texts, position (0, 0), scale (1, 1), angle 0.
OBJ2D* obj2d_new(void)
{
    OBJ2D* object = static_cast<OBJ2D*>(std::calloc(1, sizeof(OBJ2D)));
    if (!object) { obj2d_fail(); return nullptr; }
    object->position = vec2d_new();
    object->scale = vec2d_new();
    object->points = list_new();
    object->segments = list_new();
    if (!obj2d_ok(object)) { obj2d_delete(&object); obj2d_fail(); return nullptr; }
    object->scale->x = 1;
    object->scale->y = 1;
    return object;
}

// Frees the segments (and so the points), the texts, the placement and the
// record, and nulls the caller's handle.
void obj2d_delete(OBJ2D** object)
{
    if (!object || !*object) { obj2d_fail(); return; }
    OBJ2D* o = *object;
    if (o->segments) {
        for (int32_t k = 0; k < o->segments->count; k++) {
            SEG2D* segment = static_cast<SEG2D*>(o->segments->items[k]);
            if (segment) seg2d_delete(&segment);
        }
        list_delete(&o->segments);
    }
    if (o->points) list_delete(&o->points);
    std::free(o->position);
    std::free(o->scale);
    obj2d_clear_text(&o->name);
    obj2d_clear_text(&o->version);
    obj2d_clear_text(&o->author);
    obj2d_clear_text(&o->type);
    std::free(o);
    *object = nullptr;
}

// Frees every object of an object set (null entries are skipped), then the
// list, and nulls the caller's handle.
void obj2d_delete_set(LIST** set)
{
    if (!set || !*set) { obj2d_fail(); return; }
    LIST* objects = *set;
    for (int32_t k = 0; k < objects->count; k++) {
        OBJ2D* object = static_cast<OBJ2D*>(objects->items[k]);
        if (object) obj2d_delete(&object);
    }
    list_delete(set);
}

// Appends the segment, and its a then its b to the points.
void obj2d_add_segment(OBJ2D* object, SEG2D* segment)
{
    if (!obj2d_ok(object) || !segment || !segment->a || !segment->b) { obj2d_fail(); return; }
    list_push(object->segments, segment);
    list_push(object->points, segment->a);
    list_push(object->points, segment->b);
}

// Makes a new object with as many fresh segments as the source and copies
// the source into it.
OBJ2D* obj2d_clone(const OBJ2D* source)
{
    if (!obj2d_ok(source)) { obj2d_fail(); return nullptr; }
    OBJ2D* clone = obj2d_new();
    if (!clone) return nullptr;
    for (int32_t k = 0; k < source->segments->count; k++) {
        SEG2D* segment = seg2d_new();
        if (!segment) { obj2d_delete(&clone); obj2d_fail(); return nullptr; }
        obj2d_add_segment(clone, segment);
    }
    obj2d_copy(source, clone);
    return clone;
}

// Copies every point (last first), the placement and the texts; the
// destination's segments follow through the shared points.
void obj2d_copy(const OBJ2D* source, OBJ2D* destination)
{
    if (!obj2d_ok(source) || !obj2d_ok(destination)) { obj2d_fail(); return; }
    if (source->points->count != destination->points->count) { obj2d_fail(); return; }
    void** from = source->points->items;
    void** to = destination->points->items;
    for (int32_t k = source->points->count - 1; k >= 0; k--) {
        const VEC2D* point = static_cast<const VEC2D*>(from[k]);
        VEC2D* target = static_cast<VEC2D*>(to[k]);
        if (point && target) *target = *point;
    }
    *destination->position = *source->position;
    *destination->scale = *source->scale;
    destination->angle = source->angle;
    obj2d_take_text(&destination->name, source->name);
    obj2d_take_text(&destination->version, source->version);
    obj2d_take_text(&destination->author, source->author);
    obj2d_take_text(&destination->type, source->type);
}

// Draws every segment, last first, scaled, turned and moved by the
// placement; the object itself is not changed.
void obj2d_draw(const OBJ2D* object, IMG* target)
{
    if (!obj2d_ok(object) || !target || !target->pixels) { obj2d_fail(); return; }
    const uint32_t fx = uint32_t(object->scale->x), fy = uint32_t(object->scale->y);
    const uint32_t px = uint32_t(object->position->x), py = uint32_t(object->position->y);
    const int32_t angle = object->angle;
    const int32_t s = sine[angle & sine_mask];
    const int32_t c = sine[(uint32_t(angle) + 256) & sine_mask];
    const int32_t width = target->width, height = target->height;
    void** items = object->segments->items;
    for (int32_t k = object->segments->count - 1; k >= 0; k--) {
        const SEG2D* segment = static_cast<const SEG2D*>(items[k]);
        if (!segment || !segment->a || !segment->b) continue;
        int32_t x0 = int32_t(uint32_t(segment->a->x) * fx), y0 = int32_t(uint32_t(segment->a->y) * fy);
        int32_t x1 = int32_t(uint32_t(segment->b->x) * fx), y1 = int32_t(uint32_t(segment->b->y) * fy);
        if (angle != 0) {
            vec2d_turn(&x0, &y0, s, c);
            vec2d_turn(&x1, &y1, s, c);
        }
        x0 = int32_t(uint32_t(x0) + px);
        y0 = int32_t(uint32_t(y0) + py);
        x1 = int32_t(uint32_t(x1) + px);
        y1 = int32_t(uint32_t(y1) + py);
        // Every pixel of a line lies in its ends' bounding box: a box wholly
        // off the image would plot nothing, so skip the call.
        if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0)) continue;
        if ((x0 >= width && x1 >= width) || (y0 >= height && y1 >= height)) continue;
        img_line(target, x0, y0, x1, y1, segment->a->color);
    }
}

// Moves every segment by `position`, last first; `position` keeps its value.
void obj2d_apply_position(OBJ2D* object)
{
    if (!obj2d_ok(object)) { obj2d_fail(); return; }
    for (int32_t k = object->segments->count - 1; k >= 0; k--) {
        SEG2D* segment = static_cast<SEG2D*>(object->segments->items[k]);
        if (segment) seg2d_translate(segment, object->position);
    }
}

// Gives every point the colour, last first, and so recolours every segment.
void obj2d_set_color(OBJ2D* object, uint32_t color)
{
    if (!obj2d_ok(object)) { obj2d_fail(); return; }
    for (int32_t k = object->points->count - 1; k >= 0; k--) {
        VEC2D* point = static_cast<VEC2D*>(object->points->items[k]);
        if (point) point->color = color;
    }
}

// ---------------------------------------------------------------------------
// The object text parser. Its read state lives here, one parse at a time.

enum { token_capacity = 255 };

static const char* parse_at;                  // the current character; never moves past the zero byte
static char parse_token[token_capacity + 1];  // the token just read, zero-terminated
static int32_t parse_length;                  // characters in parse_token
static int32_t parse_sign;                    // +1, or -1 after a "-" until the next decimal number
static OBJ2D* parse_object;                   // the open object, or null
static SEG2D* parse_segment;                  // the open segment, or null
static int32_t parse_index;                   // next coordinate of the open segment: a.x, a.y, b.x, b.y
static uint32_t parse_color;                  // colour of the points that follow
static bool parse_color_pending;              // the next hexadecimal number is a colour

// Bytes are taken as signed, so 128 to 255 read as blanks.
static int32_t parse_char(void) { return int8_t(*parse_at); }
static void parse_advance(void) { if (*parse_at) parse_at++; }

static bool is_blank(int32_t c) { return (c >= 1 && c <= 32) || c == 127 || c < 0; }
static bool is_separator(int32_t c) { return is_blank(c) || c == ',' || c == ';'; }
static bool is_punctuation(int32_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}
static bool is_digit(int32_t c) { return c >= '0' && c <= '9'; }
static int32_t lower(int32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Reads one token into `out` starting at the current character, which is
// neither a separator nor the end: a punctuation character alone, or a run
// of at most `limit` characters. A longer run is cut, and its last kept
// character also begins the next token. Answers the characters stored.
static int32_t parse_run(char* out, int32_t limit)
{
    if (is_punctuation(parse_char())) {
        out[0] = char(parse_char());
        parse_advance();
        return 1;
    }
    int32_t n = 0;
    for (;;) {
        out[n++] = char(parse_char());
        if (n == limit) {
            int32_t following = int8_t(parse_at[1]);
            if (following == 0 || is_separator(following)) parse_advance();
            return n;
        }
        parse_advance();
        int32_t c = parse_char();
        if (c == 0 || is_separator(c)) return n;
    }
}

// Skips separators and reads the next token; false at the end of the text.
// A "$" takes the token that follows it at once into the same token.
static bool parse_next_token(void)
{
    while (is_separator(parse_char())) parse_advance();
    if (parse_char() == 0) return false;
    parse_length = parse_run(parse_token, token_capacity);
    if (parse_length == 1 && parse_token[0] == '$') {
        int32_t c = parse_char();
        if (c != 0 && !is_separator(c)) parse_length += parse_run(parse_token + 1, token_capacity - 1);
    }
    parse_token[parse_length] = 0;
    return true;
}

// Reads the token as hexadecimal digits after its first character.
static uint32_t parse_hex(void)
{
    uint32_t value = 0;
    for (int32_t k = 1; k < parse_length; k++) {
        int32_t c = parse_token[k], digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

// Reads the token's leading digits as a decimal number with the pending sign.
static int32_t parse_decimal(void)
{
    uint32_t value = 0;
    for (int32_t k = 0; k < parse_length && is_digit(parse_token[k]); k++)
        value = value * 10 + uint32_t(parse_token[k] - '0');
    if (parse_sign < 0) value = 0u - value;
    parse_sign = 1;
    return int32_t(value);
}

// True when the token is a prefix of the keyword, ignoring case.
static bool parse_is_prefix_of(const char* keyword)
{
    int32_t size = int32_t(std::strlen(keyword));
    if (parse_length > size) return false;
    for (int32_t k = 0; k < parse_length; k++)
        if (lower(parse_token[k]) != keyword[k]) return false;
    return true;
}

// Reads the rest of the line after a keyword, first skipping blanks (and
// "," and ";" too when asked), into `slot` when one is given; an empty rest
// at the end of the text means no text.
static void parse_line(char** slot, bool skip_all_separators)
{
    for (;;) {
        int32_t c = parse_char();
        if (c == 0 || !(skip_all_separators ? is_separator(c) : is_blank(c))) break;
        parse_advance();
    }
    const char* start = parse_at;
    while (*parse_at && *parse_at != '\n') parse_at++;
    if (!slot) return;
    size_t size = size_t(parse_at - start);
    if (size == 0) { obj2d_clear_text(slot); return; }
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (!text) { obj2d_fail(); return; }
    std::memcpy(text, start, size);
    text[size] = 0;
    std::free(*slot);
    *slot = text;
}

// Stores a decimal number as the open segment's next coordinate; the fourth
// one closes the segment into the open object, or drops it when none is open.
static void parse_coordinate(int32_t value)
{
    if (!parse_segment) return;
    switch (parse_index) {
    case 0: parse_segment->a->x = value; break;
    case 1: parse_segment->a->y = value; parse_segment->a->color = parse_color; break;
    case 2: parse_segment->b->x = value; break;
    default:
        parse_segment->b->y = value;
        parse_segment->b->color = parse_color;
        if (parse_object) obj2d_add_segment(parse_object, parse_segment);
        else seg2d_delete(&parse_segment);
        parse_segment = nullptr;
        parse_index = 0;
        return;
    }
    parse_index++;
}

// A hexadecimal number sets the colour when "color" asked for one.
static void parse_hex_number(void)
{
    uint32_t value = parse_hex();
    if (!parse_color_pending) return;
    parse_color = value;
    parse_color_pending = false;
}

// Acts on the token just read; the first statement that matches decides.
static void parse_statement(LIST* set)
{
    int32_t first = parse_token[0];
    if (parse_length == 1 && first == '#') {
        while (*parse_at && *parse_at != '\n') parse_at++;
    } else if (parse_length == 1 && first == '{') {
        if (!parse_object) parse_object = obj2d_new();
    } else if (parse_length == 1 && first == '}') {
        list_push(set, parse_object);
        parse_object = nullptr;
    } else if (parse_length == 1 && (first == '"' || first == '=')) {
        // ignored
    } else if (parse_length == 1 && first == '-') {
        parse_sign = -1;
    } else if (first == '$') {
        parse_hex_number();
    } else if (parse_is_prefix_of("name")) {
        parse_line(parse_object ? &parse_object->name : nullptr, false);
    } else if (parse_is_prefix_of("version")) {
        parse_line(parse_object ? &parse_object->version : nullptr, true);
    } else if (parse_is_prefix_of("author")) {
        parse_line(parse_object ? &parse_object->author : nullptr, true);
    } else if (parse_is_prefix_of("type")) {
        parse_line(parse_object ? &parse_object->type : nullptr, true);
    } else if (is_digit(first)) {
        parse_coordinate(parse_decimal());
    } else if (first == 'x' || first == 'X' || first == 'h' || first == 'H') {
        parse_hex_number();
    } else if (first == 'c' || first == 'C') {
        parse_color_pending = true;
    } else if (first == 's' || first == 'S') {
        if (!parse_segment) {
            parse_segment = seg2d_new();
            parse_index = 0;
        }
    }
}

// Reads a zero-terminated object text into a new object set, in the order
// of the closing braces. Malformed text is not reported: what matches no
// statement is skipped.
LIST* obj2d_parse(const char* text)
{
    if (!text) { obj2d_fail(); return nullptr; }
    LIST* set = list_new();
    if (!set) { obj2d_fail(); return nullptr; }
    parse_at = text;
    parse_length = 0;
    parse_sign = 1;
    parse_object = nullptr;
    parse_segment = nullptr;
    parse_index = 0;
    parse_color = 0;
    parse_color_pending = false;
    while (parse_next_token()) parse_statement(set);
    // An object never closed and a segment never completed belong to no
    // set: free them rather than lose them.
    if (parse_object) obj2d_delete(&parse_object);
    if (parse_segment) seg2d_delete(&parse_segment);
    parse_at = nullptr;
    return set;
}
