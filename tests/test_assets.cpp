// Built-in assets: every picture and object text has the form the demo
// relies on (header lines, sizes, counts, names, ranges, colours), read
// through the demo's own img_from_pnm and obj2d_parse; the pictures also
// decode to the same pixels with independent readers (stb_image for the
// grey and colour pictures, ImageMagick for the bitmap).
#include "assets/assets.h"
#include "img/img.h"
#include "list/list.h"
#include "obj2d/obj2d.h"

#include "support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// One row states what a test expects of a built-in picture. The data and size come from the asset
// itself, the rest is the expected form. The comment flag and the channel count together fix how
// many header lines are read, so a wrong value there also moves the point where the pixels are
// taken to start.
struct PICTURE {
    const char* name;
    const unsigned char* data;
    size_t size;
    const char* magic;
    int width, height;
    bool comment;      // a comment line between the magic and the size
    // Zero also means that the header has no line with the maximum value, since the P4 form ends
    // after the size.
    int channels;      // bytes per pixel; 0 for the packed bitmap
};

// The payload check counts width / 8 bytes for a bitmap row, so a P4 row here needs a width that
// is a multiple of 8.
const PICTURE pictures[] = {
    {"logo", asset_logo, asset_logo_size, "P4", 128, 64, true, 0},
    {"glyph_sheet", asset_glyph_sheet, asset_glyph_sheet_size, "P5", 256, 256, true, 1},
    {"fill_tiles", asset_fill_tiles, asset_fill_tiles_size, "P6", 8, 128, true, 3},
    {"letter_v", asset_letter_v, asset_letter_v_size, "P5", 128, 192, true, 1},
    {"letter_o", asset_letter_o, asset_letter_o_size, "P5", 128, 192, true, 1},
    {"letter_r", asset_letter_r, asset_letter_r_size, "P5", 128, 192, true, 1},
    {"letter_n", asset_letter_n, asset_letter_n_size, "P5", 128, 192, false, 1},
};

const PICTURE& picture(const char* name)
{
    for (const PICTURE& p : pictures)
        if (std::strcmp(p.name, name) == 0) return p;
    // A name missing from the table is a mistake in the test itself, so the whole run stops
    // instead of one check failing.
    std::abort();
}

// An image that frees itself.
struct Image {
    // Owned by this object. A copy would delete the same image a second time, so hand an Image on
    // by reference, as column_runs takes it.
    IMG* image;
    explicit Image(const PICTURE& p) : image(img_from_pnm(p.data)) {}
    ~Image() { img_delete(&image); }
    // Rows lie one after another without gaps: on the 256 wide sheet, (3, 2) is pixel 2 * 256 + 3
    // = 515. Nothing checks the range, so x and y must be inside the picture.
    uint32_t at(int x, int y) const { return image->pixels[size_t(y) * image->width + x]; }
};

// The header's lines, and where the pixel data start.
std::vector<std::string> header_lines(const PICTURE& p, size_t* data_start)
{
    // The magic and the size are always there; the comment and the maximum value are optional. The
    // logo gives 3 + 0 = 3 lines, fill_tiles 3 + 1 = 4 and letter_n 2 + 1 = 3.
    const int wanted = (p.comment ? 3 : 2) + (p.channels ? 1 : 0);
    std::vector<std::string> lines;
    size_t at = 0;
    // The lines are counted rather than recognised, because the binary pixel data may hold newline
    // bytes too. When the data run out early, fewer lines come back and the caller's count check
    // fails.
    while (int(lines.size()) < wanted && at < p.size) {
        const unsigned char* end = static_cast<const unsigned char*>(std::memchr(p.data + at, '\n', p.size - at));
        if (!end) break;
        lines.emplace_back(reinterpret_cast<const char*>(p.data + at), size_t(end - (p.data + at)));
        // One past the newline, so after the last header line this is the offset of the first
        // pixel byte. With "P4" and its newline at offset 2, the next line starts at 3.
        at = size_t(end - p.data) + 1;
    }
    *data_start = at;
    return lines;
}

TEST(AssetPictures, HeadersHaveTheirExactFormAndTheDataFillTheRest)
{
    for (const PICTURE& p : pictures) {
        SCOPED_TRACE(p.name);
        size_t start = 0;
        const std::vector<std::string> lines = header_lines(p, &start);
        size_t k = 0;
        // This has to stop the test, since the checks below index the lines without looking at
        // their number.
        ASSERT_EQ(lines.size(), size_t((p.comment ? 3 : 2) + (p.channels ? 1 : 0)));
        EXPECT_EQ(lines[k++], p.magic);
        if (p.comment) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix.
            EXPECT_EQ(lines[k++].rfind("# ", 0), 0u) << "a comment line";
        }
        EXPECT_EQ(lines[k++], std::to_string(p.width) + " " + std::to_string(p.height));
        if (p.channels) {
            EXPECT_EQ(lines[k++], "255");
        }
        // The logo needs 128 / 8 * 64 = 1024 bytes, fill_tiles 8 * 128 * 3 = 3072. The sum with
        // the header must equal the asset's size exactly, so neither a missing nor a trailing byte
        // passes.
        const size_t payload = p.channels ? size_t(p.width) * p.height * p.channels : size_t(p.width / 8) * p.height;
        EXPECT_EQ(p.size, start + payload);
        // The line count alone would not notice a comment in a picture listed without one, so the
        // first byte of the second line is compared with the flag both ways.
        const unsigned char* second = static_cast<const unsigned char*>(std::memchr(p.data, '\n', p.size)) + 1;
        EXPECT_EQ(*second == '#', p.comment) << "only the fourth letter picture goes without a comment";

        Image read(p);
        ASSERT_NE(read.image, nullptr);
        EXPECT_EQ(read.image->width, p.width);
        EXPECT_EQ(read.image->height, p.height);
    }
}

// Columns that hold at least one pixel of the colour, as runs [first, last].
std::vector<std::pair<int, int>> column_runs(const Image& im, uint32_t color)
{
    // Matching columns 2, 3, 4 and 7 give the runs {2, 4} and {7, 7}; without a match the result
    // is empty.
    std::vector<std::pair<int, int>> runs;
    bool in_run = false;
    for (int x = 0; x < im.image->width; x++) {
        bool any = false;
        for (int y = 0; y < im.image->height && !any; y++) any = im.at(x, y) == color;
        // The run is opened before its end is written on the next line, so back() has an element
        // to refer to. A column without the colour closes the run.
        if (any && !in_run) runs.push_back({x, x});
        if (any) runs.back().second = x;
        in_run = any;
    }
    return runs;
}

TEST(AssetPictures, LogoIsFourBlackBlockLettersFillingTheBitmap)
{
    Image logo(picture("logo"));
    // The bounds start inside out: with no black pixel at all, the height below comes to -1 - 64 +
    // 1 = -64 and the check fails.
    int black = 0, top = logo.image->height, bottom = -1;
    for (int y = 0; y < logo.image->height; y++)
        for (int x = 0; x < logo.image->width; x++) {
            const uint32_t c = logo.at(x, y);
            ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
            if (c) continue;
            black++;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // Letter bits are clear, so the letters read black on white.
    EXPECT_EQ(logo.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(logo.at(127, 63), 0xFFFFFFu);
    const auto letters = column_runs(logo, 0);
    // At least one column without black must part two neighbours, or they would merge into one
    // run. The check stops the test here because front() and back() need a run to exist.
    ASSERT_EQ(letters.size(), 4u) << "V, O, R and N side by side";
    EXPECT_GE(letters.back().second - letters.front().first + 1, 120) << "the word spans the width";
    EXPECT_GE(bottom - top + 1, 52) << "the letters span the height";
    // A quarter of the bitmap is 2048 pixels.
    EXPECT_GT(black, 128 * 64 / 4) << "block letters, not outlines";
}

TEST(AssetPictures, GlyphSheetHoldsTheCharactersInCodeOrder)
{
    const PICTURE& p = picture("glyph_sheet");
    Image sheet(p);
    // The pixels are the last 256 * 256 = 65536 bytes, so they can be found from the end without
    // reading the header.
    const unsigned char* data = p.data + (p.size - 65536);
    std::set<uint32_t> levels;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            // A grey byte is repeated in all three colour channels: 0x5A becomes 0x5A5A5A.
            ASSERT_EQ(sheet.at(x, y), data[y * 256 + x] * 0x010101u);
            levels.insert(sheet.at(x, y));
        }
    EXPECT_LE(levels.size(), 4u) << "glyphs in a few grey levels on black";
    EXPECT_TRUE(levels.count(0));

    // Copies the 16 x 16 cell of a code row by row, so two cells can be compared pixel for pixel.
    // The sheet has 16 cells in a row: code 65 is in column 1 of row 4, and its corner is at (16,
    // 64).
    auto cell_pixels = [&](int code) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) pixels.push_back(sheet.at(code % 16 * 16 + x, code / 16 * 16 + y));
        return pixels;
    };
    auto lit = [](const std::vector<uint32_t>& cell) { return std::count_if(cell.begin(), cell.end(), [](uint32_t c) { return c; }); };
    EXPECT_EQ(lit(cell_pixels(32)), 0) << "the blank";
    for (int code = 33; code <= 126; code++) EXPECT_GT(lit(cell_pixels(code)), 6) << "code " << code;
    // The lower case cells must repeat the capitals, which lie 32 codes earlier: 'a' is 97 and 'A'
    // is 65.
    for (int code = 'a'; code <= 'z'; code++) EXPECT_EQ(cell_pixels(code), cell_pixels(code - 32)) << char(code);
    std::set<std::vector<uint32_t>> distinct;
    // Ten digits, 26 capitals and the colon make 37. The set drops equal cells, so two characters
    // that look the same lower the count.
    for (int code : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:")) distinct.insert(cell_pixels(code));
    EXPECT_EQ(distinct.size(), 37u) << "digits, capitals and the colon are all different";
}

TEST(AssetPictures, FillTilesAreSixteenDistinctTilesWithoutBlackOrWhite)
{
    Image tiles(picture("fill_tiles"));
    std::set<std::vector<uint32_t>> distinct;
    // The tiles are stacked in one column, each 8 rows high: tile 3 takes rows 24 to 31.
    for (int t = 0; t < 16; t++) {
        std::vector<uint32_t> tile;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const uint32_t c = tiles.at(x, 8 * t + y);
                EXPECT_NE(c, 0u) << "tile " << t;
                EXPECT_NE(c, 0xFFFFFFu) << "tile " << t;
                tile.push_back(c);
            }
        // A tile of a single colour would leave one entry in this set and fail.
        EXPECT_GT(std::set<uint32_t>(tile.begin(), tile.end()).size(), 1u) << "tile " << t << " has a pattern";
        distinct.insert(tile);
    }
    EXPECT_EQ(distinct.size(), 16u);
}

TEST(AssetPictures, LetterPicturesAreGreyBodiesInsideWhiteRims)
{
    std::set<std::vector<uint32_t>> distinct;
    for (const char* name : {"letter_v", "letter_o", "letter_r", "letter_n"}) {
        SCOPED_TRACE(name);
        Image im(picture(name));
        // The bounds start inside out, so an empty picture fails the size checks instead of
        // passing with leftover values.
        int body = 0, rim = 0, left = 128, right = -1, top = 192, bottom = -1;
        for (int y = 0; y < 192; y++)
            for (int x = 0; x < 128; x++) {
                const uint32_t c = im.at(x, y);
                ASSERT_TRUE(c == 0 || c == 0xCCCCCC || c == 0xFFFFFF) << x << "," << y << ": " << std::hex << c;
                if (!c) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                // Rim pixels widen the bounds above but take no part in the neighbour check, as
                // they are the ones allowed to touch black.
                if (c == 0xFFFFFF) { rim++; continue; }
                body++;
                // The rim runs all round: no body pixel touches the black background.
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                    EXPECT_NE(img_get_pixel(im.image, x + dx, y + dy), 0u) << x << "," << y;
            }
        EXPECT_GT(body, 2 * rim) << "a bold body, a thin rim";
        EXPECT_GT(rim, 0);
        // A quarter of the picture is 6144 pixels, rim included.
        EXPECT_GT(body + rim, 128 * 192 / 4) << "bold";
        EXPECT_GE(right - left + 1, 110) << "fills most of the width";
        EXPECT_GE(bottom - top + 1, 170) << "fills most of the height";
        // The pixels are copied because the image is freed at the end of each pass, while the set
        // has to compare all the letters after the loop.
        distinct.insert(std::vector<uint32_t>(im.image->pixels, im.image->pixels + 128 * 192));
    }
    EXPECT_EQ(distinct.size(), 4u);
}

// Reads the bitmap through ImageMagick into one grey byte a pixel; the test
// command installs ImageMagick, so its absence or failure is a failure.
void imagemagick_grey(const PICTURE& p, std::vector<unsigned char>* grey)
{
    // The first path that can be executed wins. The result goes out through the pointer because a
    // fatal assertion can be used only in a function that returns void.
    const char* convert = nullptr;
    for (const char* path : {"/usr/bin/convert", "/usr/bin/convert-im6.q16", "/usr/bin/magick"})
        if (!convert && access(path, X_OK) == 0) convert = path;
    ASSERT_NE(convert, nullptr) << "ImageMagick is not installed (scripts/deps.sh test installs it)";
    // This must be a writable array, since mkstemp puts the chosen name over the X characters.
    char file[] = "/tmp/vorn_asset_XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0) << "no temporary file";
    // Kept as a flag and asserted only after the file is removed; a failed assertion here would
    // return at once and leave the file behind.
    const bool written = write(fd, p.data, p.size) == ssize_t(p.size);
    close(fd);
    // One byte more than expected is offered, so output that is too long shows as a wrong count:
    // 8193 places for the 8192 pixels of the logo.
    grey->assign(size_t(p.width) * p.height + 1, 0);
    // The temporary name has no extension, so the prefix tells ImageMagick the format. The output
    // is raw grey bytes without a header on standard output.
    const std::string command = std::string(convert) + " 'pbm:" + file + "' -depth 8 gray:-";
    FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
    const size_t got = pipe ? std::fread(grey->data(), 1, grey->size(), pipe) : 0;
    // Closing the pipe waits for the command and yields its exit status; -1 also stands for a
    // command that was never started.
    const int status = pipe ? pclose(pipe) : -1;
    // Removed before the assertions, so that no failure below leaves the file behind.
    std::remove(file);
    ASSERT_TRUE(written) << "could not write " << file;
    ASSERT_EQ(status, 0) << command;
    ASSERT_EQ(got, size_t(p.width) * p.height) << command;
    grey->resize(got);
}

TEST(AssetPictures, IndependentReadersSeeTheSamePixels)
{
    for (const PICTURE& p : pictures) {
        SCOPED_TRACE(p.name);
        Image ours(p);
        ASSERT_NE(ours.image, nullptr);
        std::vector<uint32_t> theirs;
        if (p.channels == 0) {
            // The usual reading of a bitmap is the reverse of ours: a set bit is black.
            std::vector<unsigned char> grey;
            // A fatal failure in the helper returns only from the helper. The wrapper ends this
            // test too, before an incomplete buffer is compared.
            ASSERT_NO_FATAL_FAILURE(imagemagick_grey(p, &grey));
            // Grey 0 from ImageMagick is a set bit and becomes 0xFFFFFF; 255 is a clear bit and
            // becomes 0.
            for (unsigned char v : grey) theirs.push_back((255 - v) * 0x010101u);
        } else {
#ifdef VORN_HAVE_STB
            int w = 0, h = 0, n = 0;
            // The last argument asks for three bytes a pixel whatever the file holds, so grey
            // pictures arrive as three equal bytes and one loop serves both kinds.
            unsigned char* rgb = stbi_load_from_memory(p.data, int(p.size), &w, &h, &n, 3);
            ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
            ASSERT_EQ(w, p.width);
            ASSERT_EQ(h, p.height);
            // Red goes into the high byte: the bytes 0x12, 0x34, 0x56 give 0x123456.
            for (int i = 0; i < w * h; i++) theirs.push_back(uint32_t(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
            stbi_image_free(rgb);
#else
            // Without the second reader the test fails rather than skips, so a comparison that did
            // not happen cannot look like a pass.
            FAIL() << "stb_image is not installed (scripts/deps.sh test installs libstb-dev)";
#endif
        }
        const std::vector<uint32_t> mine(ours.image->pixels, ours.image->pixels + size_t(p.width) * p.height);
        EXPECT_EQ(mine, theirs);
    }
}

// ---------------------------------------------------------------------------
// Object texts

struct TEXT {
    const char* name;
    const unsigned char* data;
    int objects;
    // The largest x or y in the whole text. It must occur somewhere, so it is more than an upper
    // limit.
    int coord_max;
    int least, most;          // segments in one non-empty object
    // Segments over all objects, matched exactly, while the two limits before it only bound each
    // object.
    int total;
    uint32_t color;
};

const TEXT small_font = {"small_font", asset_small_font, 256, 7, 1, 11, 396, 0xAACCEE};
const TEXT wire_font = {"wire_font", asset_wire_font, 256, 15, 1, 15, 447, 0xFFFFFF};
const TEXT shape_set = {"shapes", asset_shapes, 87, 15, 3, 28, 1273, 0xFFFFFF};

// No length goes along, so the text must end in a zero byte: the two scanners below run until they
// meet it.
const char* text_of(const TEXT& t) { return reinterpret_cast<const char*>(t.data); }

// The statement lines before the first object, comments and blanks left out.
std::vector<std::string> header_statements(const char* text)
{
    std::vector<std::string> lines;
    // The pointer always stands at the start of a line here, so only a brace in the first column
    // ends the header.
    for (const char* p = text; *p && *p != '{';) {
        const char* end = std::strchr(p, '\n');
        std::string line(p, end ? size_t(end - p) : std::strlen(p));
        // Only a "#" in the first column marks a comment; a line of spaces would be kept as a
        // statement.
        if (!line.empty() && line[0] != '#') lines.push_back(line);
        if (!end) break;
        p = end + 1;
    }
    return lines;
}

// The lines of object `index`: objects open on a line that starts with "{"
// and close on the line that starts with "}" (or on their opening line).
std::string object_text(const char* text, int index)
{
    // Starts below zero so that the first opening brace makes it object 0. An index past the last
    // object gives an empty string.
    int seen = -1;
    std::string out;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, '\n');
        const std::string line(p, end ? size_t(end - p) : std::strlen(p));
        if (!line.empty() && line[0] == '{') seen++;
        if (seen == index) {
            out += line + "\n";
            // An object may open and close on one line, as "{}" does; without the second test the
            // scan would run on into the next object.
            if (!line.empty() && (line[0] == '}' || (line[0] == '{' && line.back() == '}'))) break;
        }
        if (!end) break;
        p = end + 1;
    }
    return out;
}

OBJ2D* object(LIST* set, int i) { return static_cast<OBJ2D*>(list_get(set, i)); }
VEC2D* point(OBJ2D* o, int i) { return static_cast<VEC2D*>(list_get(o->points, i)); }

// Owns both the list and the objects in it. A failed parse leaves the set null, which the
// destructor accepts and the tests assert against before use.
struct Parsed {
    LIST* set;
    explicit Parsed(const TEXT& t) : set(obj2d_parse(text_of(t))) {}
    ~Parsed()
    {
        if (!set) return;
        // The objects go before the list, because they can be reached only through it.
        for (int i = 0; i < set->count; i++) {
            OBJ2D* o = object(set, i);
            if (o) obj2d_delete(&o);
        }
        list_delete(&set);
    }
};

TEST(AssetTexts, CountsRangesLimitsAndColours)
{
    for (const TEXT* t : {&small_font, &wire_font, &shape_set}) {
        SCOPED_TRACE(t->name);
        Parsed parsed(*t);
        ASSERT_NE(parsed.set, nullptr);
        ASSERT_EQ(parsed.set->count, t->objects);
        // The minima start very high and the maxima low, so the first value seen replaces them.
        int total = 0, least = 1 << 30, most = 0, lo = 1 << 30, hi = -1;
        for (int i = 0; i < parsed.set->count; i++) {
            OBJ2D* o = object(parsed.set, i);
            ASSERT_NE(o, nullptr) << "object " << i;
            const int n = o->segments->count;
            // Each segment brings two endpoints of its own, so a corner shared by two segments is
            // stored twice.
            ASSERT_EQ(o->points->count, 2 * n);
            total += n;
            // Empty objects are left out; the unused codes of the fonts would otherwise pull the
            // minimum down to 0.
            if (n) least = std::min(least, n);
            most = std::max(most, n);
            for (int k = 0; k < o->points->count; k++) {
                VEC2D* v = point(o, k);
                EXPECT_EQ(v->color, t->color) << "object " << i;
                lo = std::min({lo, v->x, v->y});
                hi = std::max({hi, v->x, v->y});
            }
        }
        EXPECT_EQ(total, t->total);
        EXPECT_GE(least, t->least);
        EXPECT_LE(most, t->most);
        EXPECT_GE(lo, 0);
        EXPECT_EQ(hi, t->coord_max) << "the drawings use their whole range";
    }
}

TEST(AssetTexts, FontsHaveTheirHeadersNamesAndLayout)
{
    struct FONT_FORM {
        const TEXT* text;
        const char* name;
        const char* version;
        bool upper_names;      // 97..122 named by the capital they repeat
        const char* name_126;
        // Codes below 33 have no segments in either font, so both positions used here, 32 and 0,
        // come before the first drawn glyph.
        int color_object;      // the object that carries the colour line
        const char* color_line;
    };
    const FONT_FORM forms[] = {
        {&small_font, "name font 2D 8x8", "version 20130903", true, "smile", 32, "color $AACCEE"},
        {&wire_font, "name font 16x16 wire", "version 20120515", false, "~", 0, "color $00ffffff"},
    };
    for (const FONT_FORM& f : forms) {
        SCOPED_TRACE(f.text->name);
        const std::vector<std::string> header = header_statements(text_of(*f.text));
        ASSERT_EQ(header.size(), 4u);
        EXPECT_EQ(header[0], f.name);
        EXPECT_EQ(header[1], f.version);
        EXPECT_EQ(header[2].rfind("author ", 0), 0u);
        EXPECT_EQ(header[3], "type 2D");
        EXPECT_NE(object_text(text_of(*f.text), f.color_object).find(f.color_line), std::string::npos);

        Parsed parsed(*f.text);
        ASSERT_NE(parsed.set, nullptr);
        ASSERT_EQ(parsed.set->count, 256);
        for (int code = 0; code < 256; code++) {
            OBJ2D* o = object(parsed.set, code);
            const int n = o->segments->count;
            // Codes 0 to 31 and 128 to 255 keep their place as empty, nameless objects, so that an
            // object's index equals its character code.
            if (code < 32 || code > 127) {
                EXPECT_EQ(n, 0) << code;
                EXPECT_EQ(o->name, nullptr) << code;
                continue;
            }
            // The character itself is the default and the lines below replace it for special
            // codes. Code 97 must be named "A" in the small font and "a" in the wire font.
            std::string want(1, char(code));
            if (code == 32) want = "space";
            if (code == 126) want = f.name_126;
            if (code == 127) want = "esc";
            if (code >= 'a' && code <= 'z' && f.upper_names) want = std::string(1, char(code - 32));
            ASSERT_NE(o->name, nullptr) << code;
            EXPECT_EQ(std::string(o->name), want) << code;
            EXPECT_EQ(n > 0, code != 32) << code << ": the blank alone has no segments";
        }
        for (int code = 'a'; code <= 'z'; code++) {
            OBJ2D* lower = object(parsed.set, code);
            OBJ2D* upper = object(parsed.set, code - 32);
            // The counts must agree before the loop, which uses one index for both glyphs.
            ASSERT_EQ(lower->points->count, upper->points->count) << char(code);
            for (int k = 0; k < lower->points->count; k++) {
                EXPECT_EQ(point(lower, k)->x, point(upper, k)->x) << char(code);
                EXPECT_EQ(point(lower, k)->y, point(upper, k)->y) << char(code);
            }
        }
    }
}

TEST(AssetTexts, ShapeSetHasItsNamesInOrder)
{
    // The position is the object's index. A null entry means that the object must have no name, as
    // at index 16.
    static const char* const names[87] = {
        "apple1", "apple2", "ball1", "ball2", "ball3", "ball4", "bird1", "bird2", "birds1", "birds2", "brick1",
        "brick2", "cadeau1", "candle1", "candle2", "candle3", nullptr, "car1", "car2", "car3", "circle1", "circle2",
        "circle3", "clobber", "cloud1", "cloud2", "clouds1", "clouds2", nullptr, "cubeClear1", "droplet1",
        "droplet2", "droplet3", nullptr, "female1", "flower1", "flower2", "flower3", "flower4", "fruit1", "fruit2",
        "heart", "house1", "house2", "kiss1", nullptr, "lips2", nullptr, "lolipop2", "lolipopBig1", "lolipopBig2",
        "male1", "maple", "maple2", "mug1", "mug2", "mug3", "paquet1", "paquet2", "pear1", "pentagon", "polo1",
        "polo2", "smile1", "smile2", "smileFace1", "smileFace2", "smileFace3", "smileFace4", "smileFace5",
        "square1", "star2", "star", "star3", "star4", "star5", "sun1", "sun2", "sunSmile1", "sweet1", "sweet2",
        "sweet3", "tree1", "triangle1", "wheel1", "wheel2", "wheel3"};
    const std::vector<std::string> header = header_statements(text_of(shape_set));
    ASSERT_EQ(header.size(), 1u) << "no header lines, only the colour";
    EXPECT_EQ(header[0], "color $00ffffff");

    Parsed parsed(shape_set);
    ASSERT_NE(parsed.set, nullptr);
    ASSERT_EQ(parsed.set->count, 87);
    std::set<std::string> drawings;
    for (int i = 0; i < 87; i++) {
        OBJ2D* o = object(parsed.set, i);
        if (names[i]) {
            ASSERT_NE(o->name, nullptr) << i;
            EXPECT_STREQ(o->name, names[i]) << i;
        } else {
            EXPECT_EQ(o->name, nullptr) << i;
        }
        // The drawing as text, with separators so that 1,12 and 11,2 stay different. The order of
        // the points counts: the same lines listed in another order would pass as another drawing.
        std::string drawing;
        for (int k = 0; k < o->points->count; k++)
            drawing += std::to_string(point(o, k)->x) + "," + std::to_string(point(o, k)->y) + " ";
        drawings.insert(drawing);
    }
    EXPECT_EQ(drawings.size(), 87u) << "every shape is its own drawing";
}

TEST(AssetTexts, SheetGlyphsAreDrawnFromTheWireFont)
{
    // Every endpoint of a wire glyph is lit in the same cell of the bitmap sheet.
    Parsed wire(wire_font);
    ASSERT_NE(wire.set, nullptr);
    Image sheet(picture("glyph_sheet"));
    // The blank has no endpoints to test, and 127 is left out although the wire font draws it.
    for (int code = 33; code <= 126; code++) {
        OBJ2D* o = object(wire.set, code);
        for (int k = 0; k < o->points->count; k++) {
            // Wire coordinates run from 0 to 15 and so fit a 16 pixel cell without scaling. For
            // code 65 the point (3, 5) is looked up at (16 + 3, 64 + 5) = (19, 69).
            const int x = point(o, k)->x, y = point(o, k)->y;
            EXPECT_NE(sheet.at(code % 16 * 16 + x, code / 16 * 16 + y), 0u) << char(code) << " at " << x << "," << y;
        }
    }
}

}  // namespace
