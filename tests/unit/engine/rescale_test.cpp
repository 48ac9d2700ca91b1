// The program's own rescaling against FreeImage_Rescale, the measure it is held to: the
// same bytes for every filter, both depths, both orders of the passes, growing and
// shrinking, lines of one pixel, and any number of threads.
#include "engine/rescale.h"
#include "engine/transform.h"
#include "platform/threads.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Noise, which leaves no rounding unseen: every byte drawn at random, and a few lines of
// the extremes, which make the sharper filters overshoot and clamp.
Image Noise(int width, int height, int bpp, unsigned seed) {
    Image image(FreeImage_Allocate(width, height, bpp));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = FreeImage_GetScanLine(image.get(), y);
        for (int i = 0; i < width * bpp / 8; ++i)
            line[i] = y % 5 == 1 ? (i / 3 % 2 ? 255 : 0) : static_cast<uint8_t>(random());
    }
    return image;
}

// The first row whose bytes differ, or -1.
int FirstDifferentRow(const Image& a, const Image& b) {
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(FreeImage_GetScanLine(a.get(), y), FreeImage_GetScanLine(b.get(), y),
                        static_cast<size_t>(a.Width()) * a.Bpp() / 8) != 0)
            return y;
    return -1;
}

struct Sizes {
    int width, height, newWidth, newHeight;
};

} // namespace

TEST(Rescale, GivesTheBytesFreeImageGives) {
    const Sizes sizes[] = {
        {64, 48, 32, 24},                      // halved, across first
        {61, 47, 30, 23},                      // nearly halved, odd sides
        {37, 23, 100, 71},                     // grown
        {100, 80, 33, 80},                     // across only
        {80, 100, 80, 33},                     // down only
        {9, 40, 7, 11},                        // the height shrinks more: down first
        {40, 9, 11, 7},                        // the width shrinks more: across first
        {20, 30, 60, 10},                      // one side grows, the other shrinks
        {1, 17, 5, 3},                         // a column
        {17, 1, 3, 4},                         // a row
        {300, 2, 1, 1},                        // to one pixel
        {1, 1, 9, 9},                          // from one pixel
        {255, 129, 254, 130}, {1000, 3, 7, 3}, // a wide window of weights
        {33, 33, 33, 33},                      // the same size: a copy
    };
    const FREE_IMAGE_FILTER filters[] = {FILTER_BOX,     FILTER_BICUBIC,    FILTER_BILINEAR,
                                         FILTER_BSPLINE, FILTER_CATMULLROM, FILTER_LANCZOS3};
    unsigned seed = 1;
    for (const Sizes& s : sizes)
        for (int bpp : {24, 32}) {
            const Image source = Noise(s.width, s.height, bpp, seed++);
            for (FREE_IMAGE_FILTER filter : filters) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " to " +
                             std::to_string(s.newWidth) + "x" + std::to_string(s.newHeight) + ", " +
                             std::to_string(bpp) + " bits, filter " + std::to_string(filter));
                const Image expected(
                    FreeImage_Rescale(source.get(), s.newWidth, s.newHeight, filter));
                ASSERT_TRUE(expected);
                ASSERT_TRUE(RescalesOwnWay(source, filter));
                for (int threads : {1, 3}) {
                    const Image ours =
                        RescalePicture(source, s.newWidth, s.newHeight, filter, threads);
                    ASSERT_TRUE(ours);
                    ASSERT_EQ(ours.Width(), expected.Width());
                    ASSERT_EQ(ours.Height(), expected.Height());
                    ASSERT_EQ(ours.Bpp(), expected.Bpp());
                    EXPECT_EQ(FirstDifferentRow(ours, expected), -1) << threads << " threads";
                }
            }
        }
}

// Where fewer helpers start than asked, this thread does their parts: the same bytes.
TEST(Rescale, FewerThreadsThanAskedGiveTheSameBytes) {
    const Image source = Noise(61, 47, 24, 7);
    const Image expected(FreeImage_Rescale(source.get(), 30, 23, FILTER_BICUBIC));
    ASSERT_TRUE(expected);
    for (int most : {0, 1}) {
        LimitThreadsForTests(most);
        const Image ours = RescalePicture(source, 30, 23, FILTER_BICUBIC, 4);
        LimitThreadsForTests(-1);
        ASSERT_TRUE(ours) << most;
        EXPECT_EQ(FirstDifferentRow(ours, expected), -1) << most << " helpers started";
    }
}

// Pictures of other depths are FreeImage's to rescale; the resize step gives them there.
TEST(Rescale, OtherDepthsGoToFreeImage) {
    ResetSettings(false);
    gSettings.doImageResize = 1;
    gSettings.imageWidth = 7;
    gSettings.imageHeight = 5;
    gSettings.keepAspectRatio = 0;
    for (int bpp : {1, 4, 8, 16}) {
        Image source(FreeImage_Allocate(20, 10, bpp));
        EXPECT_FALSE(RescalesOwnWay(source, FILTER_LANCZOS3)) << bpp;
        EXPECT_FALSE(RescalePicture(source, 7, 5, FILTER_LANCZOS3, 1)) << bpp;
        const Image resized = ApplyResize(std::move(source), gSettings, 20, 10);
        ASSERT_TRUE(resized) << bpp;
        EXPECT_EQ(resized.Width(), 7);
        EXPECT_EQ(resized.Height(), 5);
    }
}
