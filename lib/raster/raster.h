// RASTER: scrolling colour bars. Every row of an image gets one colour from
// a table; the table scrolls by `speed` entries per advance.
//
// `position` and `speed` are 16.16 fixed point in table entries; only the
// integer part of `position` shows. After raster_advance,
// 0 <= position <= count * 65536, so `count` stays below 32768. The owner
// fills `colors` directly after raster_resize and may set `speed`.
#pragma once
#include <cstdint>

struct IMG;

struct RASTER {
    int32_t position;  // 16.16; position >> 16 is the entry shown on row 0
    int32_t speed;     // 16.16, added by raster_advance
    int32_t count;     // entries in the table
    uint32_t* colors;  // owned, count colours 0x00RRGGBB
};

RASTER* raster_new(void);  // 256 black entries, position 0, random speed 1.0 to 17.0
void raster_delete(RASTER** raster);
void raster_resize(RASTER* raster, int32_t count);  // black table of `count` entries, position 0
void raster_draw(RASTER* raster, IMG* image);
void raster_advance(RASTER* raster);

// Row y from column x0 to x1 inclusive, clipped; nothing when x0 > x1.
void raster_hline(IMG* image, uint32_t color, int32_t y, int32_t x0, int32_t x1);
