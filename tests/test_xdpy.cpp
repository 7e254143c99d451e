// Presentation scaling: the fast scaling step against a pixel-by-pixel
// version, for whole factors, centring, cropping and padded rows.
#include "xdpy/xdpy.h"

#include "support.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t untouched = 0xDEADBEEF;

struct ScaleCase {
    int32_t frame_w, frame_h, window_w, window_h, stride;
    int32_t scale, x, y;  // the fit it must choose
};

TEST(XdpyScale, MatchesThePixelByPixelScaling)
{
    const ScaleCase cases[] = {
        {256, 256, 256, 256, 256, 1, 0, 0},      // the window as made
        {256, 256, 768, 768, 768, 3, 0, 0},      // --scale 3
        {256, 256, 1280, 1024, 1280, 4, 128, 0}, // fullscreen
        {256, 256, 1280, 1005, 1280, 3, 256, 118}, // maximised under a title bar
        {256, 256, 2048, 2048, 2048, 8, 0, 0},
        {256, 256, 700, 300, 704, 1, 222, 22},   // padded rows
        {256, 256, 100, 80, 100, 1, -78, -88},   // smaller than the frame: its middle
        {256, 256, 300, 200, 300, 1, 22, -28},   // narrower than the frame one way only
        {3, 2, 11, 7, 11, 3, 1, 0},              // odd sizes
    };
    for (const ScaleCase& c : cases) {
        IMG* frame = image_of(c.frame_w, c.frame_h);
        for (int32_t i = 0; i < c.frame_w * c.frame_h; i++) frame->pixels[i] = uint32_t(i * 2654435761u) >> 8;
        XDPY_FIT fit = xdpy_fit(c.frame_w, c.frame_h, c.window_w, c.window_h);
        EXPECT_EQ(fit.scale, c.scale) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(fit.x, c.x) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(fit.y, c.y) << c.window_w << "x" << c.window_h;

        std::vector<uint32_t> window(size_t(c.stride) * c.window_h, untouched);
        xdpy_scale(frame, window.data(), c.window_w, c.window_h, c.stride);
        int32_t wrong = 0;
        for (int32_t y = 0; y < c.window_h; y++)
            for (int32_t x = 0; x < c.stride; x++) {
                int32_t fx = x - c.x, fy = y - c.y;
                bool inside = x < c.window_w && fx >= 0 && fy >= 0 && fx < c.frame_w * c.scale &&
                              fy < c.frame_h * c.scale;
                uint32_t want = inside ? frame->pixels[(fy / c.scale) * c.frame_w + fx / c.scale] : untouched;
                if (window[size_t(y) * c.stride + x] != want && wrong++ < 3)
                    ADD_FAILURE() << c.window_w << "x" << c.window_h << " pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << c.window_w << "x" << c.window_h;
        img_delete(&frame);
    }
}

TEST(XdpyScale, RefusesWhatItCannotFill)
{
    IMG* frame = image_of(4, 4, 0x123456);
    std::vector<uint32_t> window(64, untouched);
    xdpy_scale(nullptr, window.data(), 8, 8, 8);
    xdpy_scale(frame, nullptr, 8, 8, 8);
    xdpy_scale(frame, window.data(), 8, 8, 7);  // rows overlapping
    xdpy_scale(frame, window.data(), 0, 8, 8);
    for (uint32_t v : window) ASSERT_EQ(v, untouched);
    img_delete(&frame);
}

}  // namespace
