// Symbols for the glyph sheet cells 1 to 31 (cell 0 stays empty), drawn
// with the same pen as the letters. A filled symbol has its first polyline
// filled in the pen's middle grey before the strokes are drawn.
//
// Stroke notation: see strokes.h. The box is that of the wire font.
#pragma once

struct SYMBOL {
    const char* name;
    bool filled;
    const char* strokes;
};

static const SYMBOL symbols[31] = {
    {"smile", false, "o(7,7,6,6,12,15) | 5,5 5,6 | 9,5 9,6 | 4,9 6,11 8,11 10,9"},
    {"heart", true, "7,4 5,2 3,2 2,3 2,6 7,12 12,6 12,3 11,2 9,2 7,4"},
    {"diamond", true, "7,1 12,7 7,13 2,7 7,1"},
    {"club", false, "o(7,4,2,2,6,0) | o(4,8,2,2,6,0) | o(10,8,2,2,6,0) | 7,9 7,13 | 5,13 9,13"},
    {"spade", true, "7,1 2,7 2,9 4,10 6,9 7,8 8,9 10,10 12,9 12,7 7,1 | 7,9 7,13 | 5,13 9,13"},
    {"bullet", true, "o(7,7,3,3,8,22.5)"},
    {"ring", false, "o(7,7,4,4,8,22.5)"},
    {"male", false, "o(6,9,3.5,3.5,8,22.5) | 9,6 12,3 | 9,3 12,3 12,6"},
    {"female", false, "o(7,5,3.5,3.5,8,22.5) | 7,9 7,14 | 4,12 10,12"},
    {"note", false, "5,12 4,11 5,10 7,10 8,11 7,12 5,12 | 8,11 8,2 11,4"},
    {"notes", false, "3,12 2,11 3,10 5,10 5,12 3,12 | 9,10 8,9 9,8 11,8 11,10 9,10 | 5,11 5,3 11,1 11,9"},
    {"sun", false, "o(7,7,3,3,8,22.5) | r(7,7,4.5,6.5,8,0)"},
    {"play", true, "3,2 12,7 3,12 3,2"},
    {"back", true, "11,2 2,7 11,12 11,2"},
    {"up and down", false, "7,1 7,13 | 4,4 7,1 10,4 | 4,10 7,13 10,10"},
    {"double bang", false, "5,1 5,9 | 9,1 9,9 | 5,12 5,13 | 9,12 9,13"},
    {"pilcrow", true, "7,1 4,1 2,3 2,5 4,7 7,7 7,1 | 7,13 7,1 12,1 | 10,1 10,13"},
    {"section", false, "10,1 5,1 4,2 4,4 10,8 10,10 9,11 | 4,3 4,5 10,9 10,12 9,13 4,13"},
    {"bar", true, "2,9 12,9 12,12 2,12 2,9"},
    {"up", false, "7,13 7,1 | 3,5 7,1 11,5"},
    {"down", false, "7,1 7,13 | 3,9 7,13 11,9"},
    {"right", false, "1,7 13,7 | 9,3 13,7 9,11"},
    {"left", false, "13,7 1,7 | 5,3 1,7 5,11"},
    {"left and right", false, "1,7 13,7 | 4,4 1,7 4,10 | 10,4 13,7 10,10"},
    {"up triangle", true, "7,3 12,11 2,11 7,3"},
    {"down triangle", true, "2,3 12,3 7,11 2,3"},
    {"box", false, "2,2 12,2 12,12 2,12 2,2"},
    {"block", true, "3,3 11,3 11,11 3,11 3,3"},
    {"tick", false, "2,8 5,11 12,3"},
    {"cross", false, "3,3 11,11 | 11,3 3,11"},
    {"star", true, "t(7,7.5,6.5,2.7,5,-90)"},
};
