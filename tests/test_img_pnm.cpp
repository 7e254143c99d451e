// PNM reading: the header forms and sample encodings, refusals, the bounded
// reader's limits, and every pixel against independent readers (ImageMagick
// for all six variants, stb_image for P5 and P6).
#include "img/img.h"

#include "support.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The pointer is valid only as long as the string lives and is not changed.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The length comes from the string and not from a terminator, since binary samples may contain
// zero bytes. The caller deletes the returned image, which is null when the stream is refused.
IMG* read(const std::string& s) { return img_from_pnm_bytes(bytes(s), s.size()); }

std::vector<uint32_t> pixels(const IMG* image)
{
    return std::vector<uint32_t>(image->pixels, image->pixels + size_t(image->width) * image->height);
}

// Bytes placed so that the first byte past them is unreadable: a read past
// the end faults instead of passing unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::string& s)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Rounds the size up to whole pages and adds one more as the guard. With 4096-byte pages,
        // 10 bytes need 4096 + 4096 = 8192.
        length_ = (s.size() + page - 1) / page * page + page;
        base_ = static_cast<unsigned char*>(mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Protection works on whole pages only, which is why the data is pushed to the end of the
        // page before this one instead of starting at base_.
        mprotect(base_ + length_ - page, page, PROT_NONE);
        // In the example above the data starts at 8192 - 4096 - 10 = 4086, and its last byte
        // touches the guard. An empty string maps only the guard page, so data_ points straight at
        // it and even reading the first byte faults.
        data_ = base_ + length_ - page - s.size();
        std::memcpy(data_, s.data(), s.size());
    }
    ~GuardedBytes() { munmap(base_, length_); }
    const unsigned char* data() const { return data_; }

private:
    unsigned char* base_ = nullptr;
    unsigned char* data_ = nullptr;
    size_t length_ = 0;
};

// Builds raw bytes from numbers, zero included; appending a string literal would stop at the first
// zero byte.
std::string bin(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

struct Case {
    const char* what;
    std::string stream;
    // The size the reader must report, which for P4 is the width rounded up to whole bytes, not
    // the one in the header.
    int32_t width, height;
    std::vector<uint32_t> pixels;  // empty: refused
};

const uint32_t W = 0xFFFFFF;

std::vector<Case> cases()
{
    // In P4 the highest bit is the leftmost pixel and a set bit is white, so 0x81 lights pixels 0
    // and 7. Ten columns take two bytes a row and come out as 16 pixels: the 0x01 in the first row
    // lights column 15, beyond the stated width. Samples below the maximum value are kept as they
    // are, so 9 out of 15 becomes 0x090909 and not a brighter grey.
    return {
        {"P6 without a comment", "P6\n2 1\n255\n" + bin({1, 2, 3, 0xFF, 0x80, 0}), 2, 1, {0x010203, 0xFF8000}},
        {"P6 with a comment after the magic", "P6\n# made by hand\n2 1\n255\n" + bin({1, 2, 3, 0xFF, 0x80, 0}), 2, 1,
         {0x010203, 0xFF8000}},
        {"comment between width and height", "P5\n2 # two\n1\n255\n" + bin({7, 200}), 2, 1, {0x070707, 0xC8C8C8}},
        {"P5 maxval 15 stays unscaled", "P5 3 1 15\n" + bin({0, 9, 15}), 3, 1, {0, 0x090909, 0x0F0F0F}},
        {"P4 first byte 0x81", "P4\n8 1\n" + bin({0x81}), 8, 1, {W, 0, 0, 0, 0, 0, 0, W}},
        {"P4 width 10 reads two bytes a row", "P4\n10 2\n" + bin({0xC0, 0x01, 0x00, 0x80}), 16, 2,
         {W, W, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, W, 0, 0, 0, 0, 0, 0, 0, 0, W, 0, 0, 0, 0, 0, 0, 0}},
        {"P3 with blanks", "P3\n2 1\n255\n1 2 3\n255 0 16\n", 2, 1, {0x010203, 0xFF0010}},
        {"P3 with commas", "P3\n2 1\n255\n1,2,3,255,0,16,", 2, 1, {0x010203, 0xFF0010}},
        {"P2 over several lines", "P2\n3 1\n255\n0\n 128\n\n255", 3, 1, {0, 0x808080, W}},
        {"P2 samples above 255 stay white", "P2 2 1 255 256 99999999999999999999", 2, 1, {W, W}},
        {"P1 digits need no blanks and keep their width", "P1\n3 2\n010 1\n10", 3, 2, {0, W, 0, W, W, 0}},
        {"a hash inside ASCII data is no comment", "P2 2 1 255\n#5 6", 2, 1, {0x050505, 0x060606}},
        {"P7 is refused", "P7\n1 1\n255\n" + bin({1}), 0, 0, {}},
        {"P0 is refused", "P0\n1 1\n255\n" + bin({1}), 0, 0, {}},
        {"width 0 is refused", "P5\n0 1\n255\n" + bin({1}), 0, 0, {}},
        {"height 0 is refused", "P5\n1 0\n255\n" + bin({1}), 0, 0, {}},
        {"a missing magic is refused", "1 1 255\n" + bin({1}), 0, 0, {}},
        {"a bare P is refused", "P", 0, 0, {}},
        {"an open comment is refused", "P5 # no end", 0, 0, {}},
        {"short binary data is refused", "P6 2 1 255\n" + bin({1, 2, 3, 4, 5}), 0, 0, {}},
        {"short ASCII data is refused", "P3 1 1 255\n1 2", 0, 0, {}},
        {"a header without its last byte is refused", "P5 1 1 255", 0, 0, {}},
        {"a side above 16384 is refused", "P5 16385 1 255\n" + std::string(16385, 'x'), 0, 0, {}},
        {"a height above 16384 is refused", "P5 1 16385 255\n" + std::string(16385, 'x'), 0, 0, {}},
        {"a huge picture with little data is refused", "P6 16384 16384 255\n" + bin({1, 2, 3}), 0, 0, {}},
    };
}

TEST(ImgPnm, DecodesAndRefusesTheWorkedStreams)
{
    for (const Case& c : cases()) {
        GuardedBytes guarded(c.stream);
        IMG* image = img_from_pnm_bytes(guarded.data(), c.stream.size());
        if (c.pixels.empty()) {
            EXPECT_EQ(image, nullptr) << c.what;
            // Does nothing on the expected null, but releases the image if a stream was accepted
            // after all.
            img_delete(&image);
            // Refused streams do not go on to the reader without a length: it cannot tell that
            // data is short and would read beyond the string.
            continue;
        }
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->x, 0);
        EXPECT_EQ(image->y, 0);
        EXPECT_EQ(image->width, c.width) << c.what;
        EXPECT_EQ(image->height, c.height) << c.what;
        EXPECT_EQ(pixels(image), c.pixels) << c.what;
        img_delete(&image);

        // The reader without a length decodes the same, from the same bytes.
        std::string terminated = c.stream + '\n';
        // The added newline gives a closing ASCII number, such as the last 255 of the P2 case, a
        // character that ends it.
        image = img_from_pnm(bytes(terminated));
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(pixels(image), c.pixels) << c.what;
        img_delete(&image);
    }
}

TEST(ImgPnm, UnboundedReaderRefusesWhatItCanSee)
{
    EXPECT_EQ(img_from_pnm(nullptr), nullptr);
    EXPECT_EQ(img_from_pnm_bytes(nullptr, 10), nullptr);
    // Each of these is wrong in the header itself, by its magic or its size, so the reader can
    // refuse it without touching the samples that are absent here.
    for (const char* s : {"P7\n1 1\n255\n", "P0 1 1 255\n", "P5\n0 1\n255\n", "P4 1 0\n", "P5 3000000000 1 255\n"})
        EXPECT_EQ(img_from_pnm(bytes(s)), nullptr) << s;
}

TEST(ImgPnm, BoundedReaderRefusesEveryTruncationAndStaysInside)
{
    const std::string streams[] = {
        "P1\n# c\n5 2\n1 0 1 0 1\n0 1 0 1 0\n",
        "P2\n3 2\n255\n0 10 20\n30 40 250\n",
        "P3 2 1 255 1 2 3 4 5 6\n",
        "P4\n# c\n10 2\n" + bin({0xFF, 0xC0, 0x12, 0x80}),
        "P5\n4 1\n255\n" + bin({0, 1, 2, 3}),
        "P6\n1 2\n255\n" + bin({9, 8, 7, 6, 5, 4}),
    };
    for (const std::string& s : streams) {
        // Shows first that the complete stream is valid, so that the refusals below are due to the
        // cut alone.
        IMG* whole = read(s);
        ASSERT_NE(whole, nullptr) << s;
        img_delete(&whole);
        // An ASCII stream cut inside its last number still reads whole (with
        // a shorter number), so only cuts before that number must be refused.
        const size_t last = s.find_last_of("0123456789");
        // The second character is the variant digit; up to '3' the samples are text. There, need
        // is the offset at which the last number starts: in a stream ending in "40 250" a cut
        // after "25" would still decode, with 25 as the sample. Binary streams need every byte.
        const size_t need = s[1] <= '3' ? s.find_last_not_of("0123456789", last) + 1 : s.size();
        for (size_t cut = 0; cut < need; cut++) {
            const std::string part = s.substr(0, cut);
            // A copy of just the cut part, so reading one byte beyond it faults even though the
            // full stream goes on.
            GuardedBytes guarded(part);
            IMG* image = img_from_pnm_bytes(guarded.data(), cut);
            EXPECT_EQ(image, nullptr) << s.substr(0, 2) << " cut at " << cut;
            img_delete(&image);
        }
    }
}

TEST(ImgPnm, AcceptsSidesUpTo16384)
{
    IMG* wide_image = read("P5 16384 1 255\n" + std::string(16384, '\x05'));
    ASSERT_NE(wide_image, nullptr);
    EXPECT_EQ(wide_image->width, 16384);
    EXPECT_EQ(wide_image->pixels[16383], 0x050505u);
    img_delete(&wide_image);
    // 16380 columns need 2048 bytes, which is exactly 16384 pixels, so the rounded width still
    // meets the limit.
    IMG* packed = read("P4 16380 1\n" + std::string(2048, '\xFF'));  // rounds up to 16384
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->width, 16384);
    img_delete(&packed);
}

// Random pictures of every variant, as a Netpbm writer would put them.
struct Picture {
    int variant, width, height;
    // Holds the meaning by the format's own rule, where a set bit is black. That is the opposite
    // of what img_from_pnm_bytes yields for bitmaps; expect_matches bridges the two.
    std::vector<uint32_t> rgb;  // what the picture means, 0x00RRGGBB
    std::string stream;
};

Picture picture(int variant, int width, int height, std::mt19937& rng)
{
    Picture p{variant, width, height, {}, "P" + std::to_string(variant) + "\n# test picture\n" + std::to_string(width) + " " +
                                              std::to_string(height) + "\n"};
    // The bitmap variants have no maximum value in their header; a number here would be taken for
    // samples.
    if (variant != 1 && variant != 4) p.stream += "255\n";
    for (int y = 0; y < height; y++) {
        // Starts afresh on every row, because P4 rows begin on a byte boundary.
        unsigned bits = 0;
        int nbits = 0;
        for (int x = 0; x < width; x++) {
            // All four values are drawn for every pixel, whatever the variant uses, so the random
            // sequence advances by the same amount for each.
            const uint32_t r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF, bit = rng() & 1;
            switch (variant) {
            case 1: p.stream += bit ? "1 " : "0 "; p.rgb.push_back(bit ? 0 : W); break;
            // Multiplying by 0x010101 repeats the grey value in all three channels: 0x80 becomes
            // 0x808080.
            case 2: p.stream += std::to_string(r) + " "; p.rgb.push_back(r * 0x010101); break;
            case 3: p.stream += std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + "\n"; p.rgb.push_back(r << 16 | g << 8 | b); break;
            case 4:
                bits = bits << 1 | bit;
                if (++nbits == 8) { p.stream.push_back(char(bits)); bits = 0; nbits = 0; }
                p.rgb.push_back(bit ? 0 : W);
                break;
            case 5: p.stream.push_back(char(r)); p.rgb.push_back(r * 0x010101); break;
            default: p.stream += bin({int(r), int(g), int(b)}); p.rgb.push_back(r << 16 | g << 8 | b); break;
            }
        }
        // Moves the leftover bits to the top of the last byte, where reading starts. With 13
        // columns 5 bits remain and are shifted by 3, leaving three zero bits as padding.
        if (variant == 4 && nbits) p.stream.push_back(char(bits << (8 - nbits)));
        if (variant <= 3) p.stream += "\n";
    }
    return p;
}

// Our reading of a picture matches the meaning, with the bitmaps' white and
// black exchanged (this reader takes a set bit as white); P4 rows carry
// their spare bits as extra pixels on the right.
void expect_matches(const Picture& p, const std::vector<uint32_t>& meaning, const char* reader)
{
    IMG* image = read(p.stream);
    ASSERT_NE(image, nullptr);
    const bool bitmap = p.variant == 1 || p.variant == 4;
    // A P4 picture 13 columns wide is read as (13 + 7) / 8 * 8 = 16.
    EXPECT_EQ(image->width, p.variant == 4 ? (p.width + 7) / 8 * 8 : p.width);
    ASSERT_EQ(image->height, p.height);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            // Indexed by the width of the picture, whereas the image may be wider. Going through
            // img_get_pixel keeps the two row lengths apart, and the spare columns are not
            // compared.
            const uint32_t other = meaning[size_t(y) * p.width + x];
            // The exclusive or with 0xFFFFFF exchanges black and white, the only two values in a
            // bitmap.
            ASSERT_EQ(img_get_pixel(image, x, y), bitmap ? other ^ W : other)
                << "P" << p.variant << " at " << x << "," << y << " against " << reader;
        }
    img_delete(&image);
}

// Returns the first of these programs that may be executed, or null, in which case the test is
// skipped rather than failed.
const char* imagemagick()
{
    for (const char* path : {"/usr/bin/convert", "/usr/bin/convert-im6.q16", "/usr/bin/magick"})
        if (access(path, X_OK) == 0) return path;
    return nullptr;
}

TEST(ImgPnm, EveryPixelAgreesWithImageMagick)
{
    const char* convert = imagemagick();
    if (!convert) GTEST_SKIP() << "ImageMagick is not installed";
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place.
    char dir[] = "/tmp/vorn_pnm_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::mt19937 rng(3);
    for (int variant = 1; variant <= 6; variant++)
        for (auto [w, h] : {std::pair{13, 7}, std::pair{8, 3}, std::pair{1, 1}, std::pair{33, 5}}) {
            const Picture p = picture(variant, w, h, rng);
            const std::string file = std::string(dir) + "/p.pnm";
            FILE* f = std::fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(p.stream.data(), 1, p.stream.size(), f);
            // Closing flushes the buffered bytes to disk, which must happen before the other
            // program opens the file.
            std::fclose(f);
            // Asks for raw samples on standard output, one byte each for red, green and blue,
            // without any header to skip.
            const std::string command = std::string(convert) + " '" + file + "' -depth 8 rgb:-";
            FILE* pipe = popen(command.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            // One byte more than expected, so that output which is too long shows up as a wrong
            // count instead of being cut off unnoticed.
            std::vector<unsigned char> rgb(size_t(w) * h * 3 + 1);
            const size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
            ASSERT_EQ(pclose(pipe), 0) << command;
            ASSERT_EQ(got, size_t(w) * h * 3) << command;
            std::vector<uint32_t> meaning;
            for (size_t i = 0; i + 2 < got; i += 3) meaning.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
            // Checks the generator before the reader: if this fails, picture() wrote something
            // other than it meant, and the comparison below says little about the decoder.
            EXPECT_EQ(meaning, p.rgb) << "the test's own picture";
            expect_matches(p, meaning, "ImageMagick");
        }
    std::remove((std::string(dir) + "/p.pnm").c_str());
    // rmdir removes only an empty directory, so the picture file has to go first.
    rmdir(dir);
}

TEST(ImgPnm, EveryPixelAgreesWithStbImage)
{
#ifndef VORN_HAVE_STB
    GTEST_SKIP() << "stb_image is not installed";
#else
    std::mt19937 rng(4);
    // Only the binary grey and colour variants are compared here.
    for (int variant : {5, 6})
        for (auto [w, h] : {std::pair{13, 7}, std::pair{1, 1}, std::pair{64, 3}}) {
            const Picture p = picture(variant, w, h, rng);
            int sw = 0, sh = 0, channels = 0;
            // The final 3 asks for three channels whatever the file has, so P5 grey arrives as
            // equal triples and one loop serves both variants.
            unsigned char* rgb = stbi_load_from_memory(bytes(p.stream), int(p.stream.size()), &sw, &sh, &channels, 3);
            ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
            ASSERT_EQ(sw, w);
            ASSERT_EQ(sh, h);
            std::vector<uint32_t> meaning;
            for (int i = 0; i < w * h; i++) meaning.push_back(uint32_t(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
            // The buffer belongs to the library's allocator and is released as soon as the samples
            // have been packed into meaning.
            stbi_image_free(rgb);
            expect_matches(p, meaning, "stb_image");
        }
#endif
}

}  // namespace
