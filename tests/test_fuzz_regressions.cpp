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
    const std::vector<unsigned char> found = {0x0a, 0x00, 0xe2, 0x32, 0xff, 0xff, 0xff, 0xff, 0x50, 0x34,
                                              0x0a, 0x00, 0xe2, 0x32, 0xff, 0xff, 0xff, 0xff};
    IMG* image = read_exact(found);
    if (image) {
        EXPECT_EQ(image->width % 8, 0);
        img_delete(&image);
    }
    const std::string text = "2 P4 1 \xff";
    IMG* small = read_exact(std::vector<unsigned char>(text.begin(), text.end()));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 8);
    EXPECT_EQ(small->height, 1);
    img_delete(&small);
}

}  // namespace
