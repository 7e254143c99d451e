// IMG: picture lifecycle, pixel access and whole-image colour arithmetic.
#include "img/img.h"

#include "base/base.h"

#include <cstdlib>
#include <cstring>

extern const MODULE_ID img_module = {"IMG", "20261215", "VORN4026", "any", "raster"};

static constexpr bool img_diagnostics = false;

static void img_fail(void) { base_report(img_diagnostics, "IMG error"); }

// Rectangle fills report as the image-effects module does.
static void img_fail_rect(void) { base_report(false, "IMGFX error"); }

// Makes a black 16 x 16 image at position 0, 0.
IMG* img_new(void)
{
    IMG* image = static_cast<IMG*>(std::calloc(1, sizeof(IMG)));
    if (!image) { img_fail(); return nullptr; }
    image->pixels = static_cast<uint32_t*>(std::calloc(16 * 16, sizeof(uint32_t)));
    if (!image->pixels) { std::free(image); img_fail(); return nullptr; }
    image->width = 16;
    image->height = 16;
    return image;
}

// Frees the pixels and the record, and nulls the caller's handle.
void img_delete(IMG** image)
{
    if (!image || !*image) { img_fail(); return; }
    std::free((*image)->pixels);
    std::free(*image);
    *image = nullptr;
}

// Replaces the pixels by a black picture of the new size; x and y stay.
void img_resize(IMG* image, int32_t width, int32_t height)
{
    if (!image) { img_fail(); return; }
    // A negative size makes an empty image without pixels.
    if (width < 0 || height < 0) { width = 0; height = 0; }
    std::free(image->pixels);
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    image->pixels = count ? static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))) : nullptr;
    image->width = width;
    image->height = height;
}

// Copies all pixels between two images of the same size.
void img_copy(IMG* source, IMG* destination)
{
    if (!source || !destination || !source->pixels || !destination->pixels) { img_fail(); return; }
    if (source->width != destination->width || source->height != destination->height) {
        img_fail();
        return;
    }
    std::memcpy(destination->pixels, source->pixels,
                static_cast<size_t>(source->width) * source->height * sizeof(uint32_t));
}

// Sets every pixel to the colour.
void img_fill(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; i++) p[i] = color;
}

// Fills the clipped rectangle with top-left corner (x, y).
void img_fill_rect(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color)
{
    if (!image || !image->pixels) { img_fail_rect(); return; }
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + w, y1 = int64_t(y) + h;
    if (x1 <= 0 || y1 <= 0 || x0 >= image->width || y0 >= image->height) return;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > image->width) x1 = image->width;
    if (y1 > image->height) y1 = image->height;
    if (x1 <= x0 || y1 <= y0) return;
    for (int64_t row = y0; row < y1; row++) {
        uint32_t* p = image->pixels + row * image->width;
        for (int64_t col = x0; col < x1; col++) p[col] = color;
    }
}

// Stores one pixel; points outside the image are ignored.
void img_put_pixel(IMG* image, int32_t x, int32_t y, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->pixels[static_cast<size_t>(y) * image->width + x] = color;
}

// Reads one pixel; points outside answer 0.
uint32_t img_get_pixel(IMG* image, int32_t x, int32_t y)
{
    if (!image) { img_fail(); return 0; }
    if (!image->pixels || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    return image->pixels[static_cast<size_t>(y) * image->width + x];
}

// Adds the colour to every pixel, each channel saturating at 255.
void img_add_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const uint32_t cr = color & 0xFF0000, cg = color & 0xFF00, cb = color & 0xFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; i++) {
        uint32_t v = p[i];
        uint32_t r = (v & 0xFF0000) + cr, g = (v & 0xFF00) + cg, b = (v & 0xFF) + cb;
        r = r > 0xFF0000 ? 0xFF0000 : r;
        g = g > 0xFF00 ? 0xFF00 : g;
        b = b > 0xFF ? 0xFF : b;
        p[i] = r | g | b;
    }
}

// Subtracts the colour from every pixel, each channel stopping at 0.
void img_sub_color(IMG* image, uint32_t color)
{
    if (!image || !image->pixels) { img_fail(); return; }
    const int32_t cr = color & 0xFF0000, cg = color & 0xFF00, cb = color & 0xFF;
    uint32_t* p = image->pixels;
    size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; i++) {
        uint32_t v = p[i];
        int32_t r = int32_t(v & 0xFF0000) - cr, g = int32_t(v & 0xFF00) - cg, b = int32_t(v & 0xFF) - cb;
        r = r > 0xFFFF ? r : 0;
        g = g > 0xFF ? g : 0;
        b = b > 0 ? b : 0;
        p[i] = uint32_t(r | g | b);
    }
}
