// RGB888: mixing single colours, used to build the raster bars' colour
// table (a palette colour lightened by a grey, then averaged with a shade).
// Nothing here can fail, so the module has no failure reporter.
#include "rgb888/rgb888.h"

#include "base/base.h"

extern const MODULE_ID rgb888_module = {"RGB888", "20261215", "VORN4026", "any", "raster"};

static inline uint32_t channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

static inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

static inline uint32_t add_saturated(uint32_t a, uint32_t b)
{
    uint32_t s = a + b;
    return s > 255 ? 255 : s;
}

// Adds two colours channel by channel, saturating at 255.
uint32_t rgb888_add(uint32_t a, uint32_t b)
{
    return rgb(add_saturated(channel(a, 16), channel(b, 16)),
               add_saturated(channel(a, 8), channel(b, 8)),
               add_saturated(channel(a, 0), channel(b, 0)));
}

// Averages two colours channel by channel, rounding down.
uint32_t rgb888_average(uint32_t a, uint32_t b)
{
    return rgb((channel(a, 16) + channel(b, 16)) >> 1,
               (channel(a, 8) + channel(b, 8)) >> 1,
               (channel(a, 0) + channel(b, 0)) >> 1);
}

// Lightens a colour by a grey level; only the level's low byte counts.
uint32_t rgb888_add_gray(uint32_t a, uint32_t level)
{
    uint32_t g = level & 0xFF;
    return rgb888_add(a, rgb(g, g, g));
}
