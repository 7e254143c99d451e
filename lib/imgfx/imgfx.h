// IMGFX: whole-image effects and the coloured drawing operations.
//
// Effects: inversion, a horizontal box blur with one radius per channel, a
// horizontal glare, and a mosaic of block averages on a centred grid. Drawing:
// an additive blit, a line dithered from one colour to another, and thick
// lines built from dithered copies. Everything clips to its target, reads
// outside an image count as black, and results keep the top byte 0.
// Blur and glare need two different images; the destination may have any
// size and receives the source's width x height clipped to it.
#pragma once
#include <cstdint>

struct IMG;

// The rectangle fill of the image module, under this module's name.
void imgfx_fill_rect(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);

// Effects.
void imgfx_invert(IMG* image);
void imgfx_blur(IMG* source, IMG* destination, int32_t red_radius, int32_t green_radius,
                int32_t blue_radius);
void imgfx_glare(IMG* source, IMG* destination, int8_t shift);
void imgfx_mosaic_average(IMG* image, int32_t block_width, int32_t block_height);
uint32_t imgfx_block_average(IMG* image, int32_t x, int32_t y, int32_t w, int32_t h);

// Drawing.
void imgfx_blit_add(IMG* source, IMG* destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                    int32_t w, int32_t h);
void imgfx_dither_line(IMG* image, int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1,
                       uint32_t c1);
void imgfx_thick_line(IMG* image, int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1,
                      uint32_t c1, int32_t thickness);
