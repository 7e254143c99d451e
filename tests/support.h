// Small helpers shared by the unit tests.
#pragma once

#include "img/img.h"

#include <cstdint>

// A new image of w x h pixels, filled with `color` (black when 0).
inline IMG* image_of(int32_t w, int32_t h, uint32_t color = 0)
{
    IMG* image = img_new();
    img_resize(image, w, h);
    if (color) img_fill(image, color);
    return image;
}

// stb_image's PNM reader as an independent reference, where it is installed.
#if __has_include(<stb/stb_image.h>)
#define VORN_HAVE_STB 1
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#endif
