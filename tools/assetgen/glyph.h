// One entry of a glyph or shape table: what it is, and its strokes.
#pragma once

struct GLYPH {
    int code;             // character code, or the shape's index
    const char* strokes;  // line drawing in the stroke notation of strokes.h
};

struct SHAPE {
    const char* name;     // nullptr: the object has no name line
    const char* strokes;
};
