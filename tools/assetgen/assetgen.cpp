// vorn4026-assetgen: makes every built-in picture and object text of
// assets/ from the readable sources beside it.
//
//   glyphs_small.h, glyphs_wire.h  the two vector fonts, as stroke tables
//   shapes.h                       the shape set, in its fixed order
//   symbols.h, tiles.h             glyph-sheet symbols and the fill tiles
//   letters.h                      the block letters of the logo and the
//                                  letter pictures
//
// Change a table, run `vorn4026-assetgen [assets-dir]` (the default is the
// source tree's assets/) and commit what it writes. The bitmap glyph sheet
// is drawn from the wire font's own objects, read back with obj2d_parse and
// drawn with obj2d_draw, so the two fonts look alike. The tool checks the
// counts and limits that the demo relies on and exits with 1 when one is
// off, after writing everything so the result can be looked at.
#include "base/base.h"
#include "img/img.h"
#include "list/list.h"
#include "obj2d/obj2d.h"

#include "glyphs_small.h"
#include "glyphs_wire.h"
#include "letters.h"
#include "shapes.h"
#include "strokes.h"
#include "symbols.h"
#include "tiles.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The note every picture and text carries in its comment; no code reads it.
static const char* const authorship = "VORN4026 built-in assets, 20261215";

static constexpr uint32_t grey_shadow = 0x606060;  // pen levels of the glyph sheet
static constexpr uint32_t grey_body = 0xB8B8B8;
static constexpr uint32_t grey_light = 0xFFFFFF;
static constexpr uint8_t letter_body = 204;        // letter picture levels
static constexpr uint8_t letter_rim = 255;

static int problems = 0;

static void complain(const char* what, const char* detail, long have, long want)
{
    std::fprintf(stderr, "%s: %s is %ld, must be %ld\n", what, detail, have, want);
    problems++;
}

static bool write_file(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) { std::perror(path.c_str()); return false; }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::perror(path.c_str());
    return ok;
}

// ---------------------------------------------------------------------------
// Object texts

struct FONT_SPEC {
    const char* file;
    const char* about;         // first comment line
    const char* name;          // header lines
    const char* version;
    const GLYPH* glyphs;
    size_t glyph_count;
    int color_code;            // the object that carries the colour line
    const char* color;
    bool upper_names;          // 97..122 named by the capital they repeat
    const char* name_126;      // name of code 126 when it is not "~"
    int coord_max;
    int max_segments;          // per glyph
    int total_segments;
};

static const GLYPH* font_glyph(const FONT_SPEC& font, int code)
{
    if (code >= 'a' && code <= 'z') code -= 32;
    for (size_t i = 0; i < font.glyph_count; i++)
        if (font.glyphs[i].code == code) return &font.glyphs[i];
    return nullptr;
}

static std::string glyph_name(const FONT_SPEC& font, int code)
{
    if (code == 32) return "space";
    if (code == 127) return "esc";
    if (code == 126 && font.name_126) return font.name_126;
    if (code >= 'a' && code <= 'z' && font.upper_names) return std::string(1, char(code - 32));
    return std::string(1, char(code));
}

static void append_segments(std::string* text, const std::vector<STROKE_SEGMENT>& segments)
{
    char line[64];
    for (const STROKE_SEGMENT& s : segments) {
        std::snprintf(line, sizeof line, "s %d,%d,%d,%d\n", s.x0, s.y0, s.x1, s.y1);
        *text += line;
    }
}

// Checks one drawing's segments against the coordinate range; returns the count.
static int check_drawing(const char* what, const std::vector<STROKE_SEGMENT>& segments, int coord_max)
{
    for (const STROKE_SEGMENT& s : segments) {
        int lo = std::min(std::min(s.x0, s.y0), std::min(s.x1, s.y1));
        int hi = std::max(std::max(s.x0, s.y0), std::max(s.x1, s.y1));
        if (lo < 0) complain(what, "a coordinate", lo, 0);
        if (hi > coord_max) complain(what, "a coordinate", hi, coord_max);
    }
    return int(segments.size());
}

// One object per character code; codes without a glyph are empty objects.
static std::string font_text(const FONT_SPEC& font)
{
    std::string text = std::string("# ") + font.about + "\n# " + authorship +
                       "\n# Made by tools/assetgen from its glyph tables; edit those and regenerate.\n";
    text += std::string("name ") + font.name + "\n";
    text += std::string("version ") + font.version + "\n";
    text += "author VORN4026\ntype 2D\n";
    int total = 0, most = 0;
    for (int code = 0; code < 256; code++) {
        const GLYPH* glyph = code > 32 && code < 128 ? font_glyph(font, code) : nullptr;
        std::string color = code == font.color_code ? std::string("color ") + font.color + "\n" : "";
        if (code != 32 && !glyph) {
            if (code == 0 || code == 128) text += code == 0 ? "# codes 0 to 31: no glyph\n" : "# codes 128 to 255: no glyph\n";
            text += color.empty() ? "{ }\n" : "{ " + color.substr(0, color.size() - 1) + " }\n";
            continue;
        }
        text += "# " + std::to_string(code) + "\n{\nname " + glyph_name(font, code) + "\n" + color;
        if (glyph) {
            std::vector<STROKE_SEGMENT> segments;
            if (!stroke_parse(glyph->strokes, &segments)) problems++;
            std::string what = std::string(font.file) + " glyph " + std::to_string(code);
            int count = check_drawing(what.c_str(), segments, font.coord_max);
            if (count == 0) complain(what.c_str(), "the segment count", 0, 1);
            total += count;
            most = std::max(most, count);
            append_segments(&text, segments);
        }
        text += "}\n";
    }
    std::printf("%s: %d segments (must be %d), at most %d in a glyph (limit %d)\n", font.file, total,
                font.total_segments, most, font.max_segments);
    if (total != font.total_segments) complain(font.file, "the segment total", total, font.total_segments);
    if (most > font.max_segments) complain(font.file, "the largest glyph", most, font.max_segments);
    return text;
}

static constexpr int shape_count = 87;
static constexpr int shape_total = 1273;
static constexpr int shape_min = 3;
static constexpr int shape_max = 28;

static std::string shape_text(void)
{
    std::string text = std::string("# VORN4026 shape set: ") + std::to_string(shape_count) +
                       " line drawings on a 16 x 16 grid, coordinates 0 to 15.\n# " + authorship +
                       "\n# Made by tools/assetgen from shapes.h; edit that and regenerate.\n";
    text += "color $00ffffff\n";
    int total = 0, least = 1 << 30, most = 0;
    int count = int(sizeof shapes / sizeof shapes[0]);
    if (count != shape_count) complain("shapes.obj", "the shape count", count, shape_count);
    for (int i = 0; i < count; i++) {
        std::vector<STROKE_SEGMENT> segments;
        if (!stroke_parse(shapes[i].strokes, &segments)) problems++;
        std::string what = "shape " + std::to_string(i);
        int n = check_drawing(what.c_str(), segments, 15);
        std::printf("  %2d %-12s %2d\n", i, shapes[i].name ? shapes[i].name : "-", n);
        total += n;
        least = std::min(least, n);
        most = std::max(most, n);
        text += "# " + std::to_string(i) + "\n{\n";
        if (shapes[i].name) text += std::string("name ") + shapes[i].name + "\n";
        append_segments(&text, segments);
        text += "}\n";
    }
    std::printf("shapes.obj: %d segments (must be %d), %d to %d a shape (limits %d to %d)\n", total, shape_total,
                least, most, shape_min, shape_max);
    if (total != shape_total) complain("shapes.obj", "the segment total", total, shape_total);
    if (least < shape_min) complain("shapes.obj", "the smallest shape", least, shape_min);
    if (most > shape_max) complain("shapes.obj", "the largest shape", most, shape_max);
    return text;
}

// ---------------------------------------------------------------------------
// The glyph sheet

// Draws an object three times over to give it a bold two-pixel stroke: a
// dark shadow to the lower right, a middle grey body, a bright top-left edge.
static void pen_object(OBJ2D* object, IMG* cell)
{
    static const int shadow[3][2] = {{2, 1}, {1, 2}, {2, 2}};
    static const int body[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    const int (*passes[2])[2] = {shadow, body};
    const uint32_t colors[2] = {grey_shadow, grey_body};
    for (int pass = 0; pass < 2; pass++) {
        obj2d_set_color(object, colors[pass]);
        for (int i = 0; i < 3; i++) {
            object->position->x = passes[pass][i][0];
            object->position->y = passes[pass][i][1];
            obj2d_draw(object, cell);
        }
    }
    obj2d_set_color(object, grey_light);
    object->position->x = 0;
    object->position->y = 0;
    obj2d_draw(object, cell);
}

// Builds an object from a drawing, so symbols go through the same pen.
static OBJ2D* object_from_drawing(const char* drawing)
{
    std::vector<STROKE_SEGMENT> segments;
    if (!stroke_parse(drawing, &segments)) problems++;
    OBJ2D* object = obj2d_new();
    for (const STROKE_SEGMENT& s : segments) {
        SEG2D* segment = seg2d_new();
        segment->a->x = s.x0;
        segment->a->y = s.y0;
        segment->b->x = s.x1;
        segment->b->y = s.y1;
        obj2d_add_segment(object, segment);
    }
    return object;
}

// Fills the closed first polyline of a drawing in the body grey.
static void fill_first_polyline(const char* drawing, IMG* cell)
{
    std::vector<STROKE_SEGMENT> segments;
    stroke_parse(drawing, &segments);
    std::vector<LETTER_POINT> polygon;
    for (size_t i = 0; i < segments.size(); i++) {
        if (i > 0 && (segments[i].x0 != segments[i - 1].x1 || segments[i].y0 != segments[i - 1].y1)) break;
        polygon.push_back({double(segments[i].x0), double(segments[i].y0)});
    }
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (inside_polygon(x + 0.01, y + 0.01, polygon)) img_put_pixel(cell, x, y, grey_body);
}

// Cells 215 to 255: patterns in the pen's grey levels (0 black, 1 shadow,
// 2 body, 3 light). Dither levels, box-drawing pieces, stripes, blocks.
static int pattern_level(int index, int x, int y)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    bool on_h = y == 7 || y == 8, on_v = x == 7 || x == 8;
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:  // dithered light, 1/8 to 8/8
        return bayer[y & 3][x & 3] < 2 * (index + 1) ? 3 : 0;
    case 8: return on_h ? 3 : 0;                                            // horizontal line
    case 9: return on_v ? 3 : 0;                                            // vertical line
    case 10: return (on_h && x >= 7) || (on_v && y >= 7) ? 3 : 0;          // corner down-right
    case 11: return (on_h && x <= 8) || (on_v && y >= 7) ? 3 : 0;          // corner down-left
    case 12: return (on_h && x >= 7) || (on_v && y <= 8) ? 3 : 0;          // corner up-right
    case 13: return (on_h && x <= 8) || (on_v && y <= 8) ? 3 : 0;          // corner up-left
    case 14: return on_h || on_v ? 3 : 0;                                   // cross
    case 15: return on_v || (on_h && x >= 7) ? 3 : 0;                      // tee right
    case 16: return y % 4 < 2 ? 2 : 0;                                      // horizontal stripes
    case 17: return x % 4 < 2 ? 2 : 0;                                      // vertical stripes
    case 18: return (x + y) % 4 < 2 ? 2 : 0;                                // diagonal stripes
    case 19: return (x - y + 16) % 4 < 2 ? 2 : 0;                           // other diagonal
    case 20: return ((x >> 1) + (y >> 1)) & 1 ? 3 : 0;                      // fine checker
    case 21: return ((x >> 3) + (y >> 3)) & 1 ? 3 : 0;                      // coarse checker
    case 22: return x % 4 == 0 || y % 4 == 0 ? 1 : 0;                       // grid
    case 23: return x % 4 == 1 && y % 4 == 1 ? 3 : 0;                       // dots
    case 24: return 3;                                                      // full block
    case 25: return y < 8 ? 3 : 0;                                          // upper half
    case 26: return y >= 8 ? 3 : 0;                                         // lower half
    case 27: return x < 8 ? 3 : 0;                                          // left half
    case 28: return x >= 8 ? 3 : 0;                                         // right half
    case 29: return (x < 8) == (y < 8) ? 3 : 0;                             // quarter checker
    case 30: {                                                              // raised button
        if (x == 0 || y == 0) return 3;
        if (x == 15 || y == 15) return 1;
        return 2;
    }
    case 31: {                                                              // sunken button
        if (x == 0 || y == 0) return 1;
        if (x == 15 || y == 15) return 3;
        return 2;
    }
    case 32: {                                                              // rings
        int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
        return d < 36 ? 3 : d < 100 ? 0 : d < 196 ? 2 : d < 256 ? 0 : 1;
    }
    case 33: return std::abs(2 * x - 15) + std::abs(2 * y - 15) <= 15 ? 2 : 0;   // diamond
    case 34: return std::abs(2 * x - 15) + std::abs(2 * y - 15) <= 15 &&
                            std::abs(2 * x - 15) + std::abs(2 * y - 15) >= 11 ? 3 : 0;  // diamond outline
    case 35: return x == y || x == 15 - y ? 3 : 0;                           // saltire
    case 36: return x == 0 || y == 0 || x == 15 || y == 15 ? 3 : 0;          // frame
    case 37: return (x + 2 * y) % 8 < 3 ? 1 : (x + 2 * y) % 8 < 5 ? 2 : 0;  // woven
    case 38: return y >= 12 ? 3 : y >= 8 ? 2 : y >= 4 ? 1 : 0;               // steps of grey
    case 39: return x >= 12 ? 3 : x >= 8 ? 2 : x >= 4 ? 1 : 0;               // steps across
    default: {                                                               // bricks
        int row = y / 4, shift = row & 1 ? 4 : 0;
        return y % 4 == 3 || (x + shift) % 8 == 7 ? 1 : 2;
    }
    }
}

static IMG* draw_glyph_sheet(LIST* wire, LIST* shape_set)
{
    static const uint32_t levels[4] = {0, grey_shadow, grey_body, grey_light};
    IMG* sheet = img_new();
    img_resize(sheet, 256, 256);
    IMG* cell = img_new();  // 16 x 16: a pen that runs over the cell edge is cut there
    for (int code = 0; code < 256; code++) {
        img_fill(cell, 0);
        if (code >= 33 && code <= 127) {
            pen_object(static_cast<OBJ2D*>(list_get(wire, code)), cell);
        } else if (code >= 1 && code <= 31) {
            const SYMBOL& symbol = symbols[code - 1];
            if (symbol.filled) fill_first_polyline(symbol.strokes, cell);
            OBJ2D* object = object_from_drawing(symbol.strokes);
            pen_object(object, cell);
            obj2d_delete(&object);
        } else if (code >= 128 && code < 128 + shape_count) {
            OBJ2D* shape = static_cast<OBJ2D*>(list_get(shape_set, code - 128));
            obj2d_set_color(shape, grey_light);
            obj2d_draw(shape, cell);
        } else if (code >= 128 + shape_count) {
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    img_put_pixel(cell, x, y, levels[pattern_level(code - 128 - shape_count, x, y)]);
        }
        img_blit_keyed(cell, sheet, 0, 0, (code % 16) * 16, (code / 16) * 16, 16, 16);
    }
    img_delete(&cell);
    return sheet;
}

// ---------------------------------------------------------------------------
// Pictures

static std::string pnm_header(const char* magic, bool comment, int width, int height, bool maxval)
{
    std::string header = std::string(magic) + "\n";
    if (comment) header += std::string("# ") + authorship + "\n";
    header += std::to_string(width) + " " + std::to_string(height) + "\n";
    if (maxval) header += "255\n";
    return header;
}

// P5 from the low byte of every pixel (the pictures are grey).
static std::string grey_pnm(IMG* image, bool comment)
{
    std::string bytes = pnm_header("P5", comment, image->width, image->height, true);
    for (int32_t i = 0; i < image->width * image->height; i++) bytes += char(image->pixels[i] & 0xFF);
    return bytes;
}

// The logo: VORN in solid block letters, letter bits clear, background set.
static std::string logo_pbm(void)
{
    const int width = 128, height = 64;
    std::string bytes = pnm_header("P4", true, width, height, false);
    for (int y = 0; y < height; y++) {
        for (int byte = 0; byte < width / 8; byte++) {
            unsigned char bits = 0;
            for (int bit = 0; bit < 8; bit++) {
                int x = byte * 8 + bit, k = x / 32;
                LETTER_BOX box = {k * 32.0 + 2.5, 3.5, k * 32.0 + 29.5, 60.5, 9.5};
                bool letter = vorn_letters[k](box, x + 0.5, y + 0.5);
                if (!letter) bits |= 0x80 >> bit;
            }
            bytes += char(bits);
        }
    }
    return bytes;
}

// A letter picture: a grey body inside a white rim on black.
static IMG* letter_picture(LETTER_TEST letter)
{
    const int width = 128, height = 192, rim = 5;
    LETTER_BOX box = {5.0, 6.0, 123.0, 186.0, 36.0};
    std::vector<char> inside(width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) inside[y * width + x] = letter(box, x + 0.5, y + 0.5);
    IMG* picture = img_new();
    img_resize(picture, width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (!inside[y * width + x]) continue;
            bool edge = false;
            for (int dy = -rim; dy <= rim && !edge; dy++)
                for (int dx = -rim; dx <= rim && !edge; dx++) {
                    if (dx * dx + dy * dy > rim * rim) continue;
                    int nx = x + dx, ny = y + dy;
                    edge = nx < 0 || ny < 0 || nx >= width || ny >= height || !inside[ny * width + nx];
                }
            uint32_t level = edge ? letter_rim : letter_body;
            img_put_pixel(picture, x, y, level * 0x010101u);
        }
    }
    return picture;
}

static std::string tiles_ppm(void)
{
    const int count = int(sizeof tiles / sizeof tiles[0]);
    std::string bytes = pnm_header("P6", true, 8, 8 * count, true);
    for (int t = 0; t < count; t++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                uint32_t color = tiles[t].palette[tiles[t].rows[y][x] - '0'];
                if (color == 0 || color == 0xFFFFFF) complain(tiles[t].name, "a colour", long(color), 0x808080);
                bytes += char(color >> 16);
                bytes += char(color >> 8);
                bytes += char(color);
            }
    if (count != 16) complain("fill_tiles", "the tile count", count, 16);
    return bytes;
}

// ---------------------------------------------------------------------------

static const char* const usage_text =
    "usage: vorn4026-assetgen [ASSETS_DIR]\n"
    "Makes every built-in picture and object text of the demo from the tables it\n"
    "was built with, and writes them into ASSETS_DIR (default: the source tree's\n"
    "assets/, " VORN_SOURCE_DIR "/assets). Commit what it writes.\n"
    "\n"
    "Status: 0 done, 1 a file could not be written or an asset is off its limits\n"
    "(everything is written first, to be looked at), 2 a bad command line.\n";

// Reads the command line, makes every asset, writes them and checks them.
int main(int argc, char** argv)
{
    base_start();
    const char* given = VORN_SOURCE_DIR "/assets";
    const int status = base_arguments(argc, argv, "vorn4026-assetgen", usage_text, &given, 1);
    if (status >= 0) return status;
    if (!*given) return base_refuse("vorn4026-assetgen", "the assets directory needs a name, not", given);
    std::string dir = std::string(given) + "/";

    const FONT_SPEC small = {"small_font.obj", "VORN4026 8x8 vector font: glyphs in 0..7, middle at (4, 4).",
                             "font 2D 8x8", "20130903", small_glyphs, sizeof small_glyphs / sizeof small_glyphs[0],
                             32, "$AACCEE", true, "smile", 7, 11, 396};
    const FONT_SPEC wire = {"wire_font.obj", "VORN4026 16x16 wire vector font: glyphs in 0..15, top-left origin.",
                            "font 16x16 wire", "20120515", wire_glyphs, sizeof wire_glyphs / sizeof wire_glyphs[0],
                            0, "$00ffffff", false, nullptr, 15, 15, 447};
    std::string small_text = font_text(small);
    std::string wire_text = font_text(wire);
    std::string shapes_text = shape_text();

    LIST* wire_set = obj2d_parse(wire_text.c_str());
    LIST* shape_set = obj2d_parse(shapes_text.c_str());
    if (!wire_set || wire_set->count != 256 || !shape_set || shape_set->count != shape_count) {
        std::fprintf(stderr, "the object texts do not read back as 256 glyphs and %d shapes\n", shape_count);
        return 1;
    }
    IMG* sheet = draw_glyph_sheet(wire_set, shape_set);

    bool ok = write_file(dir + "small_font.obj", small_text) && write_file(dir + "wire_font.obj", wire_text) &&
              write_file(dir + "shapes.obj", shapes_text) && write_file(dir + "glyph_sheet.pgm", grey_pnm(sheet, true)) &&
              write_file(dir + "logo.pbm", logo_pbm()) && write_file(dir + "fill_tiles.ppm", tiles_ppm());
    static const char* const letter_files[4] = {"letter_v.pgm", "letter_o.pgm", "letter_r.pgm", "letter_n.pgm"};
    for (int k = 0; k < 4 && ok; k++) {
        IMG* picture = letter_picture(vorn_letters[k]);
        ok = write_file(dir + letter_files[k], grey_pnm(picture, k < 3));  // the fourth has no comment line
        img_delete(&picture);
    }
    img_delete(&sheet);
    if (!ok) return 1;
    if (problems) std::fprintf(stderr, "%d problem(s): the assets do not meet their limits\n", problems);
    return problems ? 1 : 0;
}
