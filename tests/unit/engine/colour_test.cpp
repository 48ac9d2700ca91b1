/*
 * Tests the engine's pixel steps: colour adjustment, greyscale, threshold, and the choice and
 * conversion of the output bit depth. Each test sets fields of the shared gSettings or gJob, then
 * passes images through the Apply functions and compares the resulting depth and pixels. The
 * fixture calls ResetEngineJob before every test, so settings a test changes are set back before
 * the next one. Expected colours come from hand-worked values or from SampleLevels and
 * AdjustedLevel, so the engine is checked against the formulas, level by level.
 */
#include "engine/colour.h"
#include "colour_formula.h"
#include "engine_fixture.h"
#include "settings/settings.h"

#include <set>

namespace {

class Colour : public ::testing::Test {
  protected:
    // Every test here uses this fixture, so a changed invert, brightness or threshold setting is
    // reset before the next test starts.
    void SetUp() override { ResetEngineJob(); }
};

// With correction on but brightness 0, contrast 0, gamma 1 and no invert, the adjustment must keep
// both the depth and every pixel.
TEST_F(Colour, NeutralCorrectionLeavesPixelsUnchanged) {
    gSettings.doImageColorCorrection = 1;
    gSettings.imageBrightness = 0;
    gSettings.imageContrast = 0;
    gSettings.imageGamma = 1.0f;
    gSettings.imageInvert = 0;
    for (int bpp : {24, 32}) {
        // The 32-bit source is the same pattern converted, so both depths share the same expected
        // RGB pixels.
        Image source = bpp == 24 ? MakePatternImage(31, 17)
                                 : Image(FreeImage_ConvertTo32Bits(MakePatternImage(31, 17).get()));
        // Expected pixels are taken before the source is moved into the adjustment.
        const RgbImage expected = ToRgb(source);
        Image out = ApplyColorAdjustment(std::move(source), gSettings);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.Bpp(), bpp);
        EXPECT_EQ(ToRgb(out).pixels, expected.pixels) << bpp;
    }
}

TEST_F(Colour, InvertAndBrightness) {
    gSettings.doImageColorCorrection = 1;
    gSettings.imageInvert = 1;
    // Invert maps each channel v to 255 − v, so 10, 20, 30 becomes 245, 235, 225.
    Image out = ApplyColorAdjustment(MakeSolidImage(4, 4, 10, 20, 30), gSettings);
    EXPECT_EQ(PixelAt(out, 1, 1), (Rgb{245, 235, 225}));
    gSettings.imageInvert = 0;
    gSettings.imageBrightness = 50;
    Rgb brighter =
        PixelAt(ApplyColorAdjustment(MakeSolidImage(4, 4, 100, 100, 100), gSettings), 0, 0);
    EXPECT_EQ(brighter, (Rgb{150, 150, 150})); // 100 × 150 %
    // With correction off, the brightness of 50 left over from above must have no effect.
    gSettings.doImageColorCorrection = 0;
    EXPECT_EQ(PixelAt(ApplyColorAdjustment(MakeSolidImage(4, 4, 100, 100, 100), gSettings), 0, 0),
              (Rgb{100, 100, 100}));
}

// A picture of one row whose channels run through the sample levels, each channel in
// another order.
Image LevelsImage(int bpp) {
    const std::vector<uint8_t>& levels = SampleLevels();
    const int n = static_cast<int>(levels.size());
    Image image(
        FreeImage_Allocate(n, 1, bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    BYTE* row = FreeImage_GetScanLine(image.get(), 0);
    // The row pointer advances 3 bytes a pixel at 24 bits and 4 at 32; FI_RGBA_RED and the others
    // index the channel bytes in FreeImage's byte order.
    for (int x = 0; x < n; ++x, row += bpp / 8) {
        row[FI_RGBA_RED] = levels[x];
        // Green and blue read the levels 5 and 9 places further on, wrapping at n. A pixel's
        // channels therefore hold different levels, and a swapped channel shows up as a mismatch.
        row[FI_RGBA_GREEN] = levels[(x + 5) % n];
        row[FI_RGBA_BLUE] = levels[(x + 9) % n];
        // The alpha byte exists only at 32 bits and is set opaque; the Rgb compared later has no
        // alpha.
        if (bpp == 32) row[FI_RGBA_ALPHA] = 255;
    }
    return image;
}

// Each pixel against the levels worked out from the formulas: brightness, contrast and
// gamma handed over in another order give other levels.
TEST_F(Colour, AdjustmentFollowsTheFormulas) {
    const std::vector<uint8_t>& levels = SampleLevels();
    const int n = static_cast<int>(levels.size());
    // Each case sets all four settings itself, so no value from the previous case carries over.
    for (const ColourAdjustment& a : ColourAdjustmentCases()) {
        gSettings.doImageColorCorrection = 1;
        gSettings.imageBrightness = a.brightness;
        gSettings.imageContrast = a.contrast;
        gSettings.imageGamma = a.gamma;
        gSettings.imageInvert = a.invert ? 1 : 0;
        for (int bpp : {24, 32}) {
            SCOPED_TRACE(::testing::Message()
                         << "brightness " << a.brightness << " contrast " << a.contrast << " gamma "
                         << a.gamma << " invert " << a.invert << ", " << bpp << " bits");
            Image out = ApplyColorAdjustment(LevelsImage(bpp), gSettings);
            ASSERT_TRUE(out);
            for (int x = 0; x < n; ++x) {
                // The same index shifts as in LevelsImage, each level passed through AdjustedLevel
                // on its own.
                const Rgb expected{AdjustedLevel(levels[x], a),
                                   AdjustedLevel(levels[(x + 5) % n], a),
                                   AdjustedLevel(levels[(x + 9) % n], a)};
                const Rgb got = PixelAt(out, x, 0);
                EXPECT_EQ(got, expected)
                    << "pixel " << x << ": got " << int(got.r) << "," << int(got.g) << ","
                    << int(got.b) << " for " << int(levels[x]);
            }
        }
    }
}

TEST_F(Colour, CorrectionWidensDepthsItCannotAdjust) {
    gSettings.doImageColorCorrection = 1;
    gSettings.imageInvert = 1;
    struct Case {
        int bpp, expectedBpp;
    };
    // 1-, 4- and 16-bit pictures are expected to be widened to 24 bits, while 8- and 32-bit
    // pictures keep their depth.
    for (Case c : {Case{1, 24}, Case{4, 24}, Case{16, 24}, Case{8, 8}, Case{32, 32}}) {
        Image source = MakeSolidImage(8, 8, 0, 0, 0);
        // Every case starts from the same 8 × 8 black picture; thresholding it at 128 makes the
        // 1-bit source.
        if (c.bpp == 1) source = Image(FreeImage_Threshold(source.get(), 128));
        if (c.bpp == 4) source = Image(FreeImage_ConvertTo4Bits(source.get()));
        if (c.bpp == 8) source = Image(FreeImage_ConvertTo8Bits(source.get()));
        if (c.bpp == 16) source = Image(FreeImage_ConvertTo16Bits565(source.get()));
        if (c.bpp == 32) source = Image(FreeImage_ConvertTo32Bits(source.get()));
        // If a FreeImage conversion gave another depth, the test stops here instead of checking
        // the wrong input.
        ASSERT_EQ(source.Bpp(), c.bpp);
        Image out = ApplyColorAdjustment(std::move(source), gSettings);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.Bpp(), c.expectedBpp) << c.bpp;
        // Black turned to white: the adjustment really ran.
        EXPECT_EQ(PixelAt(out, 3, 3), (Rgb{255, 255, 255})) << c.bpp;
    }
}

// Greyscale must give an 8-bit min-is-black picture, and the threshold must then reduce it to 1
// bit holding only black and white.
TEST_F(Colour, GreyscaleThenThresholdGivesBlackAndWhite) {
    gSettings.doImageGreyscale = 1;
    Image grey = ApplyGreyscale(MakePatternImage(40, 30), gSettings);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey.Bpp(), 8);
    EXPECT_EQ(FreeImage_GetColorType(grey.get()), FIC_MINISBLACK);
    gSettings.doImageThreshold = 1;
    gSettings.imageThreshold = 128 + 256; // only the low byte counts
    Image bw = ApplyThreshold(std::move(grey), gSettings);
    ASSERT_TRUE(bw);
    EXPECT_EQ(bw.Bpp(), 1);
    std::set<std::tuple<int, int, int>> colours;
    RgbImage rgb = ToRgb(bw);
    for (size_t i = 0; i < rgb.pixels.size(); i += 3)
        colours.insert({rgb.pixels[i], rgb.pixels[i + 1], rgb.pixels[i + 2]});
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}}));
    // Below the level is black, the rest white.
    gSettings.doImageGreyscale = 0;
    // The threshold of 384 acts as 128. With greyscale off, the solid 24-bit grey of 127 falls
    // below it to black and 200 turns white.
    EXPECT_EQ(PixelAt(ApplyThreshold(MakeSolidImage(2, 2, 127, 127, 127), gSettings), 0, 0),
              (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(ApplyThreshold(MakeSolidImage(2, 2, 200, 200, 200), gSettings), 0, 0),
              (Rgb{255, 255, 255}));
}

TEST_F(Colour, BitDepthForSource) {
    struct Case {
        const char* format;
        int32_t source, expected;
    };
    // Expected: BMP keeps 1, 16 and 24 bits, raises 2 to 4 and lowers 48 to 32; PCX always gives
    // 24; PNG turns 16 into 24; EXR turns 8 into 96; an unknown format gives 0.
    const Case cases[] = {
        {"bmp", 16, 16}, {"bmp", 48, 32}, {"bmp", 1, 1},  {"bmp", 2, 4},
        {"bmp", 24, 24}, {"pcx", 1, 24},  {"pcx", 8, 24}, {"pcx", 32, 24},
        {"pcx", 48, 24}, {"png", 16, 24}, {"exr", 8, 96}, {"nope", 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitDepthForSource(c.format, c.source), c.expected) << c.format << " " << c.source;
}

TEST_F(Colour, KeepDepthOfA32BitSourceGives24ForPcx) {
    // Configured 0 goes with keepBitDepth 1 and 24 with an explicit depth. A 32-bit source must
    // give 24 bits either way, with its colours kept.
    for (int32_t configured : {0, 24}) {
        ResetEngineJob();
        gSettings.pcxBpp = configured;
        gJob.outputBitDepth = configured;
        gJob.keepBitDepth = configured == 0 ? 1 : 0;
        gJob.sourceBitDepth = 32;
        Image out = ApplyBitDepth(MakeSolidImage(5, 5, 1, 2, 3, 32), JobFileValues(gJob));
        ASSERT_TRUE(out);
        EXPECT_EQ(out.Bpp(), 24);
        EXPECT_EQ(OutputBitDepth(JobFileValues(gJob)), 24); // the depth the file is written with
        EXPECT_EQ(PixelAt(out, 2, 2), (Rgb{1, 2, 3}));
    }
}

TEST_F(Colour, BitDepthConversions) {
    struct Case {
        const char* format;
        int32_t target;
        int expectedBpp;
        unsigned greenMask; // for 16 bits
    };
    // 16-bit output is 5-6-5 for BMP and 5-5-5 for TGA, told apart by the green mask.
    const Case cases[] = {
        {"bmp", 1, 1, 0},
        {"bmp", 4, 4, 0},
        {"bmp", 8, 8, 0},
        {"jpg", 8, 8, 0},
        {"bmp", 16, 16, FI16_565_GREEN_MASK},
        {"tga", 16, 16, FI16_555_GREEN_MASK},
        {"bmp", 24, 24, 0},
        {"bmp", 32, 32, 0},
        {"png", 48, 48, 0},
        {"exr", 96, 96, 0},
    };
    for (const Case& c : cases) {
        gJob.outputFormat = c.format;
        gJob.outputBitDepth = c.target;
        gJob.keepBitDepth = 0;
        Image out = ApplyBitDepth(MakePatternImage(12, 9), JobFileValues(gJob));
        ASSERT_TRUE(out) << c.format << " " << c.target;
        EXPECT_EQ(out.Bpp(), c.expectedBpp) << c.format << " " << c.target;
        if (c.greenMask) {
            EXPECT_EQ(FreeImage_GetGreenMask(out.get()), c.greenMask) << c.format;
        }
    }
    // An unsupported depth of 7 for PCX and an empty Image must both give an empty result.
    gJob.outputFormat = "pcx";
    gJob.outputBitDepth = 7;
    EXPECT_FALSE(ApplyBitDepth(MakePatternImage(12, 9), JobFileValues(gJob)));
    EXPECT_FALSE(ApplyBitDepth(Image(), JobFileValues(gJob)));
}

TEST_F(Colour, GreyPictureBecomesGrey24Bits) {
    gJob.outputBitDepth = 24;
    // An 8-bit grey source is widened to 24 bits with equal channels, so 90 stays 90 in each.
    Image grey(FreeImage_ConvertToGreyscale(MakeSolidImage(3, 3, 90, 90, 90).get()));
    ASSERT_EQ(grey.Bpp(), 8);
    Image out = ApplyBitDepth(std::move(grey), JobFileValues(gJob));
    EXPECT_EQ(out.Bpp(), 24);
    EXPECT_EQ(PixelAt(out, 1, 1), (Rgb{90, 90, 90}));
    // A picture already at the depth is passed on as it is.
    Image same = MakeSolidImage(3, 3, 1, 1, 1);
    FIBITMAP* before = same.get();
    // Equal FIBITMAP pointers show the very bitmap came back, not a converted copy.
    EXPECT_EQ(ApplyBitDepth(std::move(same), JobFileValues(gJob)).get(), before);
}

} // namespace
