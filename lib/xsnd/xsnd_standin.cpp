// XSND's stand-in device: a device that tests script write by write. It
// takes or refuses each write as told, reports the level it is given, and
// counts what it was asked to write.
#include "xsnd/xsnd_device.h"

#include <cstdlib>

// Takes the values, or refuses them when told to.
static bool xsnd_standin_write(XSND_DEVICE* device, const int16_t*, int32_t count)
{
    XSND_STANDIN* standin = reinterpret_cast<XSND_STANDIN*>(device);
    standin->writes++;
    if (standin->refuse) return false;
    standin->values += count;
    return true;
}

// The level the script gave it.
static int32_t xsnd_standin_level(XSND_DEVICE* device) { return reinterpret_cast<XSND_STANDIN*>(device)->level; }

// Frees the record.
static void xsnd_standin_close(XSND_DEVICE* device) { std::free(device); }

// Makes a stand-in that takes every write, at its steady level.
XSND_STANDIN* xsnd_standin_new(int32_t rate, int32_t steady, bool may_vanish)
{
    XSND_STANDIN* standin = static_cast<XSND_STANDIN*>(std::calloc(1, sizeof(XSND_STANDIN)));
    if (!standin) return nullptr;
    standin->device.write = xsnd_standin_write;
    standin->device.level = steady > 0 ? xsnd_standin_level : nullptr;
    standin->device.close = xsnd_standin_close;
    standin->device.rate = rate;
    standin->device.steady = steady;
    standin->device.may_vanish = may_vanish;
    standin->level = steady;
    return standin;
}
