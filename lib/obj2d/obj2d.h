// OBJ2D: a drawable line drawing, a list of segments plus a placement.
//
// `points` holds the endpoints of all segments, for each segment its `a`
// then its `b`: entry 2k is the very record segment k's `a` points to, not a
// copy, so colouring a point recolours its segment. Drawing maps a point p
// to rotate((p.x * scale.x, p.y * scale.y), angle) + position and draws the
// last segment first, so the first-added segment ends on top.
//
// An object set is a LIST of OBJ2D, read from the object text format by
// obj2d_parse: "{" and "}" enclose an object, "s" or "segment" and four
// numbers add a segment, "color $rrggbb" colours the segments that follow,
// "name", "version", "author" and "type" lines set the texts, "#" starts a
// comment. A stray "}" leaves a null entry. The parser keeps its read state
// in module-level variables: parses must not overlap. Failures are silent.
#pragma once
#include <cstdint>

#include "list/list.h"
#include "seg2d/seg2d.h"
#include "vec2d/vec2d.h"

struct IMG;

struct OBJ2D {
    char* name;       // owned texts, nullptr for none
    char* version;
    char* author;
    char* type;
    VEC2D* position;  // owned, added last when drawing, new (0, 0)
    VEC2D* scale;     // owned, per-axis factor applied first, new (1, 1)
    int32_t angle;    // 1024ths of a turn, applied after scaling
    LIST* points;     // VEC2D*: a and b of every segment, shared with them
    LIST* segments;   // SEG2D*, owned, in the order they were added
};

OBJ2D* obj2d_new(void);
void obj2d_delete(OBJ2D** object);                        // frees its segments and texts
void obj2d_add_segment(OBJ2D* object, SEG2D* segment);    // the object owns it from then on
OBJ2D* obj2d_clone(const OBJ2D* source);
void obj2d_copy(const OBJ2D* source, OBJ2D* destination); // equal point counts only
void obj2d_draw(const OBJ2D* object, IMG* target);
void obj2d_apply_position(OBJ2D* object);                 // moves the segments by position
void obj2d_set_color(OBJ2D* object, uint32_t color);
LIST* obj2d_parse(const char* text);                      // new object set, nullptr for no text
void obj2d_delete_set(LIST** set);                        // frees every object of the set, then the set
