// RASTER: the classic scrolling colour bars. Row y of the image shows table
// entry (position >> 16) + y, wrapping at the end of the table; advancing
// moves the position by the speed and wraps it back into the table.
#include "raster/raster.h"

#include "base/base.h"
#include "img/img.h"
#include "rand/rand.h"

#include <cstdlib>

extern const MODULE_ID raster_module = {"RASTER", "20261215", "VORN4026", "any", "raster"};

static void raster_fail(void) { base_report(false, "RASTER error"); }

// The table must be drawable: present and small enough for 16.16 positions.
static bool raster_ok(const RASTER* raster)
{
    return raster && raster->colors && raster->count > 0 && raster->count < 32768;
}

// Makes a raster of 256 black entries with a random speed.
RASTER* raster_new(void)
{
    RASTER* raster = static_cast<RASTER*>(std::calloc(1, sizeof(RASTER)));
    if (!raster) { raster_fail(); return nullptr; }
    raster->colors = static_cast<uint32_t*>(std::calloc(256, sizeof(uint32_t)));
    if (!raster->colors) { std::free(raster); raster_fail(); return nullptr; }
    raster->count = 256;
    raster->speed = rand_next() % 0xFFFFF + 0x10000;
    return raster;
}

// Frees the table and the record, and nulls the caller's handle.
void raster_delete(RASTER** raster)
{
    if (!raster || !*raster) { raster_fail(); return; }
    std::free((*raster)->colors);
    std::free(*raster);
    *raster = nullptr;
}

// Replaces the table by `count` black entries and rewinds; speed stays.
void raster_resize(RASTER* raster, int32_t count)
{
    if (!raster) { raster_fail(); return; }
    // A position of count * 65536 must fit in 32 bits.
    if (count < 0 || count >= 32768) { raster_fail(); return; }
    std::free(raster->colors);
    raster->colors = count ? static_cast<uint32_t*>(std::calloc(static_cast<size_t>(count), sizeof(uint32_t)))
                           : nullptr;
    raster->count = count;
    raster->position = 0;
}

// Paints each row in the next table colour, starting at the scroll position.
void raster_draw(RASTER* raster, IMG* image)
{
    if (!raster_ok(raster) || !image || !image->pixels) { raster_fail(); return; }
    // A position set out of range by hand still picks an entry inside the table.
    int32_t i = (raster->position >> 16) % raster->count;
    if (i < 0) i += raster->count;
    for (int32_t y = 0; y < image->height; y++) {
        raster_hline(image, raster->colors[i], y, 0, image->width - 1);
        if (++i == raster->count) i = 0;
    }
}

// Moves the position by the speed and wraps it into 0 .. count * 65536.
void raster_advance(RASTER* raster)
{
    if (!raster_ok(raster)) { raster_fail(); return; }
    // 64-bit so that any speed wraps instead of overflowing.
    const int64_t length = int64_t(raster->count) * 65536;
    int64_t position = int64_t(raster->position) + raster->speed;
    if (position >= length) position %= length;
    else if (position < 0) position = length + position % length;
    raster->position = int32_t(position);
}

// Fills row y from x0 to x1 inclusive, clipped to the image.
void raster_hline(IMG* image, uint32_t color, int32_t y, int32_t x0, int32_t x1)
{
    if (!image || !image->pixels) { raster_fail(); return; }
    if (x0 > x1 || y < 0 || y >= image->height) return;
    if (x0 < 0) x0 = 0;
    if (x1 > image->width - 1) x1 = image->width - 1;
    uint32_t* row = image->pixels + static_cast<size_t>(y) * image->width;
    for (int32_t x = x0; x <= x1; x++) row[x] = color;
}
