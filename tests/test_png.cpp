// The PNG writer: what it writes reads back, through libpng, as the same
// pixels, each enlarged to a sharp square; a file it cannot make is an error.
#include "png/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An unreadable file gives an empty vector and leaves the two sizes alone. The caller starts them
// at 0, so its size checks stop the test before it indexes an empty result.
std::vector<uint32_t> read_back(const std::string& path, uint32_t* width, uint32_t* height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // The format has to be set before the size is taken: PNG_IMAGE_SIZE depends on it, here three
    // bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = image.width, *height = image.height;
    std::vector<uint32_t> pixels(rgb.size() / 3);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return pixels;
}

TEST(Png, WritesEachPixelAsASquareOfTheScale)
{
    // 5 x 3 pixels inside rows of 7; the two extra pixels must not show.
    const int32_t width = 5, height = 3, stride = 7;
    // The filler stays in columns 5 and 6 of each row, so a writer that took rows as 5 apart would
    // show it.
    std::vector<uint32_t> source(size_t(stride) * height, 0xDEADBE);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) source[size_t(y) * stride + x] = uint32_t(0x102030 * (x + 1) + 0x050301 * y);
    const std::string path = testing::TempDir() + "png_scale.png";
    for (int32_t scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const int64_t size = png_write(path.c_str(), source.data(), width, height, stride, scale);
        ASSERT_GT(size, 0);
        uint32_t w = 0, h = 0;
        const std::vector<uint32_t> got = read_back(path, &w, &h);
        ASSERT_EQ(w, uint32_t(width * scale));
        ASSERT_EQ(h, uint32_t(height * scale));
        // At scale 3, output pixel (7, 4) comes from column 2 of row 1, which is source[1 * 7 +
        // 2].
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                ASSERT_EQ(got[y * w + x], source[(y / scale) * stride + x / scale]) << x << "," << y;
    }
    unlink(path.c_str());
}

TEST(Png, RefusesWhatItCannotWrite)
{
    const uint32_t pixel = 0;
    errno = 0;
    EXPECT_EQ(png_write("/nonexistent-dir/x.png", &pixel, 1, 1, 1, 1), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(png_write("/tmp/never.png", &pixel, 0, 1, 1, 1), -1);
    EXPECT_EQ(errno, EINVAL);
    // This device opens normally and fails when data reaches it, so errors after the open must be
    // reported too.
    EXPECT_EQ(png_write("/dev/full", &pixel, 1, 1, 1, 1), -1);
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
