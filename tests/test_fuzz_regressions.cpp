// Inputs the fuzzers found troublesome, kept so they stay harmless.
#include "img/img.h"
#include "list/list.h"
#include "obj2d/obj2d.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reads a PNM stream through the bounded reader from an exact-size heap
// copy, so that a read past the end shows under the address sanitizer.
IMG* read_exact(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> copy(bytes);
    return img_from_pnm_bytes(copy.data(), copy.size());
}

TEST(FuzzRegressions, P4WidthReadBeforeTheMagicIsRoundedToWholeBytes)
{
    // "2" is taken as the width before "P4" names the variant; the rows
    // still hold whole bytes, so the width becomes 8 and nothing overruns.
    // In the first input the bytes up to the second "2" make the header
    // (width 2, height 2) and one 0xff byte a row follows: every pixel is set.
    struct Case {
        std::vector<unsigned char> bytes;
        int32_t width, height;
    };
    const std::string text = "2 P4 1 \xff";
    const Case cases[] = {
        {{0x0a, 0x00, 0xe2, 0x32, 0xff, 0xff, 0xff, 0xff, 0x50, 0x34, 0x0a, 0x00, 0xe2, 0x32, 0xff, 0xff, 0xff, 0xff}, 8, 2},
        {{text.begin(), text.end()}, 8, 1},
    };
    for (const Case& c : cases) {
        IMG* image = read_exact(c.bytes);
        ASSERT_NE(image, nullptr) << c.bytes.size() << " bytes";
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        for (int32_t i = 0; i < image->width * image->height; i++)
            ASSERT_EQ(image->pixels[i], 0xFFFFFFu) << "pixel " << i << " of " << c.bytes.size() << " bytes";
        img_delete(&image);
    }
}

}  // namespace
