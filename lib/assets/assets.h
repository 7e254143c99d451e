// ASSETS: the built-in pictures and object texts, compiled into the program.
//
// The build turns every file of assets/ into a byte array (cmake/embed.cmake).
// Pictures are PNM data; object texts end in a zero byte that the size does
// not count, so they can be handed to obj2d_parse as they are.
#pragma once
#include <cstddef>

extern const unsigned char asset_logo[];         // P4 128 x 64, the word VORN
extern const size_t asset_logo_size;
extern const unsigned char asset_glyph_sheet[];  // P5 256 x 256, 16 x 16 glyphs
extern const size_t asset_glyph_sheet_size;
extern const unsigned char asset_fill_tiles[];   // P6 8 x 128, 16 tiles
extern const size_t asset_fill_tiles_size;
extern const unsigned char asset_letter_v[];     // P5 128 x 192 letter pictures
extern const size_t asset_letter_v_size;
extern const unsigned char asset_letter_o[];
extern const size_t asset_letter_o_size;
extern const unsigned char asset_letter_r[];
extern const size_t asset_letter_r_size;
extern const unsigned char asset_letter_n[];
extern const size_t asset_letter_n_size;
extern const unsigned char asset_small_font[];   // 8x8 vector font text
extern const size_t asset_small_font_size;
extern const unsigned char asset_wire_font[];    // 16x16 wire vector font text
extern const size_t asset_wire_font_size;
extern const unsigned char asset_shapes[];       // the shape set text
extern const size_t asset_shapes_size;
