// vorn4026-contact: one PNG that shows every built-in asset, for looking at
// them all at once (the README links the result, docs/assets.png).
//
//   vorn4026-contact [assets-dir [out.png]]
//
// It reads the files of assets/ and draws them with the demo's own code:
// img_from_pnm for the pictures, obj2d_parse and the vector font writer for
// the fonts and shapes, the bitmap font writer for the glyph sheet's text.
// Shown: both vector fonts (every glyph, enlarged, and sample lines at 1x),
// every shape with its index, the glyph sheet, the fill tiles, the logo on
// the start-up picture and the four letter pictures.
#include "base/base.h"
#include "font/font.h"
#include "img/img.h"
#include "imgfx/imgfx.h"
#include "lfont/lfont.h"
#include "list/list.h"
#include "obj2d/obj2d.h"

#include "png/png.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

static constexpr uint32_t paper = 0x181C24;    // background of the sheet
static constexpr uint32_t panel = 0x262C38;    // background behind each item
static constexpr uint32_t caption = 0xF0C850;  // section titles
static constexpr uint32_t ink = 0xF0F0F0;      // glyphs and shapes
static constexpr uint32_t note = 0x8090A8;     // index numbers

static std::string read_file(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) { std::perror(path.c_str()); return bytes; }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

static bool write_png(const char* path, IMG* image)
{
    if (png_write(path, image->pixels, image->width, image->height, image->width, 1) >= 0) return true;
    std::perror(path);
    return false;
}

// Copies an image enlarged by a whole factor, black kept as it is.
static void blit_scaled(IMG* source, IMG* target, int32_t x0, int32_t y0, int32_t factor)
{
    for (int32_t y = 0; y < source->height * factor; y++)
        for (int32_t x = 0; x < source->width * factor; x++)
            img_put_pixel(target, x0 + x, y0 + y, img_get_pixel(source, x / factor, y / factor));
}

// Writes text with a vector font at its cursor, one glyph per byte.
static void lfont_text(LFONT* font, const char* text)
{
    for (const char* p = text; *p; p++) {
        font->code = static_cast<unsigned char>(*p);
        lfont_draw_char(font);
    }
}

struct SHEET {
    IMG* canvas;
    LFONT* wire;   // the wire font, for captions and numbers
};

static void title(SHEET* sheet, int32_t x, int32_t y, const char* text)
{
    lfont_set_color(sheet->wire, caption);
    sheet->wire->scale->x = 1;
    sheet->wire->scale->y = 1;
    sheet->wire->cursor->x = x;
    sheet->wire->cursor->y = y;
    lfont_text(sheet->wire, text);
}

// Every glyph from 32 to 127 of a vector font, 16 to a row, enlarged.
static void glyph_grid(SHEET* sheet, LIST* set, int32_t x, int32_t y, int32_t design, int32_t factor,
                       int32_t pitch)
{
    LFONT* font = lfont_new();
    font->glyphs = set;
    font->target = sheet->canvas;
    font->scale->x = factor;
    font->scale->y = factor;
    lfont_set_color(font, ink);
    for (int32_t code = 32; code < 128; code++) {
        int32_t cx = x + ((code - 32) % 16) * pitch, cy = y + ((code - 32) / 16) * pitch;
        img_fill_rect(sheet->canvas, cx, cy, design * factor, design * factor, panel);
        font->cursor->x = cx;
        font->cursor->y = cy;
        font->code = code;
        lfont_draw_char(font);
    }
    lfont_delete(&font);
}

static const char* const usage_text =
    "usage: vorn4026-contact [ASSETS_DIR [OUT.png]]\n"
    "Draws every built-in asset into one PNG sheet with the demo's own code.\n"
    "ASSETS_DIR defaults to the source tree's assets/ (" VORN_SOURCE_DIR "/assets),\n"
    "OUT.png to its docs/assets.png.\n"
    "\n"
    "Status: 0 done, 1 an asset could not be read or the sheet written, 2 a bad\n"
    "command line.\n";

// Reads the command line, the assets, and writes the sheet.
int main(int argc, char** argv)
{
    base_start();
    const char* given[2] = {VORN_SOURCE_DIR "/assets", VORN_SOURCE_DIR "/docs/assets.png"};
    const int status = base_arguments(argc, argv, "vorn4026-contact", usage_text, given, 2);
    if (status >= 0) return status;
    std::string dir = std::string(given[0]) + "/";
    const std::string out = given[1];

    std::string wire_text = read_file(dir + "wire_font.obj"), small_text = read_file(dir + "small_font.obj");
    std::string shapes_text = read_file(dir + "shapes.obj");
    LIST* wire_set = obj2d_parse(wire_text.c_str());
    LIST* small_set = obj2d_parse(small_text.c_str());
    LIST* shape_set = obj2d_parse(shapes_text.c_str());
    static const char* const picture_files[] = {"glyph_sheet.pgm", "fill_tiles.ppm", "logo.pbm", "letter_v.pgm",
                                                "letter_o.pgm", "letter_r.pgm", "letter_n.pgm"};
    IMG* pictures[7];
    for (int i = 0; i < 7; i++) {
        std::string bytes = read_file(dir + picture_files[i]);
        pictures[i] = img_from_pnm_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (!pictures[i]) { std::fprintf(stderr, "%s: not readable\n", picture_files[i]); return 1; }
    }
    if (!wire_set || wire_set->count != 256 || !small_set || small_set->count != 256 || !shape_set) {
        std::fprintf(stderr, "the object texts are not readable\n");
        return 1;
    }
    IMG* glyph_sheet = pictures[0];
    IMG* tiles = pictures[1];
    IMG* logo = pictures[2];

    SHEET sheet;
    sheet.canvas = img_new();
    img_resize(sheet.canvas, 1248, 1600);  // cut to the height used at the end
    img_fill(sheet.canvas, paper);
    sheet.wire = lfont_new();
    sheet.wire->glyphs = wire_set;
    sheet.wire->target = sheet.canvas;

    // Left column: the vector fonts and the shapes.
    const int32_t left = 16;
    int32_t y = 16;
    title(&sheet, left, y, "WIRE FONT 16X16, CODES 32 TO 127, 2X");
    glyph_grid(&sheet, wire_set, left, y + 24, 16, 2, 38);
    y += 24 + 6 * 38 + 8;
    static const char* const samples[] = {"VORN4026 0123456789 ABCDEF:", "THE QUICK BROWN FOX JUMPS",
                                          "OVER THE LAZY DOG. 12:34:56", "!\"#$%&'()*+,-./;<=>?@[\\]^_`{|}~"};
    lfont_set_color(sheet.wire, ink);
    for (const char* line : samples) {
        sheet.wire->cursor->x = left;
        sheet.wire->cursor->y = y;
        lfont_text(sheet.wire, line);
        y += 18;
    }
    y += 14;

    title(&sheet, left, y, "8X8 FONT, CODES 32 TO 127, 4X");
    glyph_grid(&sheet, small_set, left, y + 24, 8, 4, 38);
    y += 24 + 6 * 38 + 8;
    // The letter rows' look: the word centred on its glyph middles, wide and squashed.
    LFONT* small = lfont_new();
    small->glyphs = small_set;
    small->target = sheet.canvas;
    small->advance->x = 8;
    small->advance->y = 8;
    lfont_set_color(small, 0xAACCEE);
    const int32_t row_scales[3][2] = {{12, 9}, {6, 6}, {1, 1}};
    int32_t row_x = left;
    for (const auto& s : row_scales) {
        small->scale->x = s[0];
        small->scale->y = s[1];
        small->cursor->x = row_x;
        small->cursor->y = y;
        lfont_text(small, "VORN");
        row_x += 4 * 8 * s[0] + 16;
    }
    y += 7 * 9 + 16;
    small->scale->x = 1;
    small->scale->y = 1;
    for (const char* line : samples) {
        small->cursor->x = left;
        small->cursor->y = y;
        lfont_text(small, line);
        y += 10;
    }
    lfont_delete(&small);
    y += 14;

    title(&sheet, left, y, "SHAPES 0 TO 86, 2X");
    y += 24;
    LFONT* shapes = lfont_new();
    shapes->glyphs = shape_set;
    shapes->target = sheet.canvas;
    shapes->scale->x = 2;
    shapes->scale->y = 2;
    lfont_set_color(shapes, ink);
    for (int32_t i = 0; i < shape_set->count; i++) {
        int32_t cx = left + (i % 14) * 44, cy = y + (i / 14) * 56;
        img_fill_rect(sheet.canvas, cx, cy, 32, 32, panel);
        shapes->cursor->x = cx;
        shapes->cursor->y = cy;
        shapes->code = i;
        lfont_draw_char(shapes);
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(i));
        lfont_set_color(sheet.wire, note);
        sheet.wire->cursor->x = cx;
        sheet.wire->cursor->y = cy + 35;
        lfont_text(sheet.wire, number);
    }
    lfont_delete(&shapes);
    const int32_t shapes_bottom = y + ((shape_set->count + 13) / 14) * 56 + 8;

    // Right column: the pictures.
    const int32_t right = 664;
    y = 16;
    title(&sheet, right, y, "GLYPH SHEET 256X256, 2X");
    blit_scaled(glyph_sheet, sheet.canvas, right, y + 24, 2);
    y += 24 + 512 + 8;
    FONT* text = font_new();
    text->cell_width = 16;
    text->cell_height = 16;
    text->sheet = glyph_sheet;
    text->target = sheet.canvas;
    static const char* const sheet_samples[] = {"BENCHMARK  PER FRAME:", "ELLIPSES 0123456789"};
    for (const char* line : sheet_samples) {
        text->x = right;
        text->y = y;
        font_put_text(text, line);
        y += 18;
    }
    text->x = right + 16 * 20;
    text->y = y - 18;
    font_put_number(text, 4026);
    font_delete(&text);
    y += 14;

    title(&sheet, right, y, "FILL TILES 0 TO 15: 4X, TILED");
    y += 24;
    IMG* tile = img_new();
    img_resize(tile, 8, 8);
    for (int32_t t = 0; t < 16; t++) {
        img_fill(tile, 0);
        img_blit_keyed(tiles, tile, 0, 8 * t, 0, 0, 8, 8);
        int32_t cx = right + t * 35;
        blit_scaled(tile, sheet.canvas, cx, y, 4);
        for (int32_t ty = 0; ty < 4; ty++)
            for (int32_t tx = 0; tx < 4; tx++) img_blit_keyed(tile, sheet.canvas, 0, 0, cx + 8 * tx, y + 36 + 8 * ty, 8, 8);
    }
    img_delete(&tile);
    y += 36 + 32 + 16;

    title(&sheet, right, y, "LOGO 128X64, 2X, AND AT START-UP");
    y += 24;
    blit_scaled(logo, sheet.canvas, right, y, 2);
    // The start-up picture: rings of colour, the inverted logo added in the middle.
    IMG* start = img_new();
    img_resize(start, 256, 256);
    for (int32_t i = 0; i < 64; i++)
        imgfx_fill_rect(start, i, i, 256 - 2 * i, 256 - 2 * i, uint32_t(0xFFFFFF - 525314 * i) & 0xFFFFFF);
    IMG* inverted = img_new();
    img_resize(inverted, logo->width, logo->height);
    img_copy(logo, inverted);
    imgfx_invert(inverted);
    imgfx_blit_add(inverted, start, 0, 0, (256 - logo->width) / 2, (256 - logo->height) / 2, logo->width,
                   logo->height);
    blit_scaled(start, sheet.canvas, right + 272, y, 1);
    img_delete(&inverted);
    img_delete(&start);
    y += 256 + 16;

    title(&sheet, right, y, "LETTER PICTURES V O R N");
    y += 24;
    img_fill_rect(sheet.canvas, right, y, 4 * 136, 192, 0x3050A0);
    for (int32_t k = 0; k < 4; k++) {
        IMG* letter = pictures[3 + k];
        letter->x = right + 136 * k + 4;
        letter->y = y;
        img_draw(letter, sheet.canvas);
    }

    y += 192 + 16;
    IMG* used = img_new();
    img_resize(used, sheet.canvas->width, std::max(y, shapes_bottom));
    img_blit_keyed(sheet.canvas, used, 0, 0, 0, 0, used->width, used->height);  // black is black either way
    bool ok = write_png(out.c_str(), used);
    if (ok) std::printf("%s: %d x %d\n", out.c_str(), int(used->width), int(used->height));
    return ok ? 0 : 1;
}
