// XPTR: the pointer's state record. Made at start-up; nothing fills or reads it.
#pragma once
#include <cstdint>

struct XPTR {
    int32_t x;        // position within the window
    int32_t y;
    int32_t root_x;   // position on the screen
    int32_t root_y;
    int32_t last_x;   // position at the previous query
    int32_t last_y;
    int32_t buttons;  // bits 0, 1, 2: buttons 1, 2, 3 down
};

XPTR* xptr_new(void);
void xptr_delete(XPTR** pointer);
