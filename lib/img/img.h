// IMG: the one picture type, a rectangle of 0x00RRGGBB pixels in memory.
//
// Row-major from the top-left; pixel (x, y) is pixels[y * width + x].
// 0 is black and also the transparent key of keyed blits. Every drawing
// operation clips to the image; reads outside answer 0.
#pragma once
#include <cstddef>
#include <cstdint>

struct IMG {
    int32_t x;         // where img_draw places this image on another
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t* pixels;  // owned, width * height pixels
};

// Lifecycle.
IMG* img_new(void);
void img_delete(IMG** image);
void img_resize(IMG* image, int32_t width, int32_t height);

// Whole-image operations and pixel access.
void img_copy(IMG* source, IMG* destination);
void img_fill(IMG* image, uint32_t color);
void img_fill_rect(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
void img_put_pixel(IMG* image, int32_t x, int32_t y, uint32_t color);
uint32_t img_get_pixel(IMG* image, int32_t x, int32_t y);
void img_add_color(IMG* image, uint32_t color);
void img_sub_color(IMG* image, uint32_t color);

// PNM pictures (P1 to P6) decoded into a new image at position 0, 0; null
// when refused. Samples are taken as they stand (maxval is not used, ASCII
// samples above 255 give 255); a set bit or the digit 1 is white, and a P4
// width is rounded up to whole bytes. img_from_pnm trusts the buffer to hold
// a whole picture; img_from_pnm_bytes never reads past size bytes and refuses
// a picture that is truncated, has no magic, a width or height of 0 or a side
// above 16384.
IMG* img_from_pnm(const unsigned char* buffer);
IMG* img_from_pnm_bytes(const unsigned char* data, size_t size);

// Blits: source first, destination second; black source pixels are skipped.
// The rectangle a blit really touches: clipped to the source first, then to
// the destination. img_clip_blit answers false when nothing is left.
struct IMG_BLIT_AREA {
    int64_t sx, sy;  // corner in the source
    int64_t dx, dy;  // corner in the destination
    int64_t w, h;
};
bool img_clip_blit(const IMG* source, const IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, IMG_BLIT_AREA* area);
void img_blit_keyed(IMG* source, IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h);
void img_draw(IMG* source, IMG* destination);

// Spans, lines and ellipses, clipped to the image whatever the coordinates.
void img_hline(IMG* image, int32_t y, int32_t x0, int32_t x1, uint32_t color);
void img_line(IMG* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color);
void img_ellipse(IMG* image, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color);
void img_fill_ellipse(IMG* image, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color);
