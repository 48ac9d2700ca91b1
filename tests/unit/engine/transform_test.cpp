/*
 * Unit tests for the engine's picture transforms: hex colour parsing, pixel and percentage sizing,
 * resize filter choice, resizing, rotation and flips. Each test sets the gSettings fields a
 * transform reads, calls the transform on a picture from the fixture helpers, and checks the size,
 * bit depth, pixels or FIBITMAP pointer of the result. Comparing the pointer before and after
 * shows whether the transform returned the same bitmap or built a new one.
 */
#include "engine/transform.h"
#include "engine_fixture.h"
#include "settings/settings.h"

namespace {

// SetUp calls ResetEngineJob, so every test starts from the job state it sets up.
class Transform : public ::testing::Test {
  protected:
    void SetUp() override { ResetEngineJob(); }
};

TEST_F(Transform, ColourTexts) {
    // Hex text maps to an integer with red in the low byte and blue in the high byte, so FF0000
    // gives 0x0000FF. Text that is not exactly six characters gives 0. Within a pair, parsing
    // stops at the first non-hex digit, so 1Z gives 1 and ZZ gives 0; lowercase digits count.
    const std::pair<const char*, uint32_t> cases[] = {
        {"FF0000", 0x0000FF}, {"00FF00", 0x00FF00}, {"0000FF", 0xFF0000},
        {"abcdef", 0xEFCDAB}, {"F00", 0},           {"", 0},
        {"FF00000", 0},       {"1Z0000", 0x01},     {"ZZ0000", 0},
        {"00001z", 0x010000},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(ColorFromHex(text), colour) << text;
    // RgbaFromHex puts the alpha in the top byte, above the same colour value.
    EXPECT_EQ(RgbaFromHex("FF0000", 128), 0x800000FFu);
    // Invalid text still yields colour 0, with the requested alpha kept.
    EXPECT_EQ(RgbaFromHex("F00", 255), 0xFF000000u);
    EXPECT_EQ(RgbaFromHex("00FF00", 0), 0x0000FF00u);
    // An alpha of 0x1FF ends up as 0xFF in the top byte.
    EXPECT_EQ(RgbaFromHex("000000", 0x1FF), 0xFF000000u);
}

TEST_F(Transform, ResizeAxisRoundsHalvesToEven) {
    struct Case {
        int32_t value;
        int unit;
        int32_t size, expected;
    };
    // Unit 0 takes the value as pixels, even a negative one. Unit 1 takes it as a percentage of
    // size and rounds halves to even: 50% of 201 is 100.5, giving 100; of 101 is 50.5, giving 50;
    // of 203 is 101.5, giving 102. 33% of 10 is 3.3, giving 3. Any other unit gives 0.
    const Case cases[] = {
        {640, 0, 1, 640}, {50, 1, 201, 100}, {50, 1, 101, 50}, {50, 1, 203, 102},
        {150, 1, 10, 15}, {33, 1, 10, 3},    {10, 2, 100, 0},  {-5, 0, 100, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeAxis(c.value, c.unit, c.size), c.expected)
            << c.value << " unit " << c.unit << " of " << c.size;
}

TEST_F(Transform, ResizeFilterTable) {
    // Settings 0 to 5 pick the six filters in order; values outside that range, such as 6 or -1,
    // fall back to bicubic.
    const std::pair<int, FREE_IMAGE_FILTER> cases[] = {
        {0, FILTER_BOX},        {1, FILTER_BILINEAR}, {2, FILTER_BSPLINE}, {3, FILTER_BICUBIC},
        {4, FILTER_CATMULLROM}, {5, FILTER_LANCZOS3}, {6, FILTER_BICUBIC}, {-1, FILTER_BICUBIC},
    };
    for (const auto& [algorithm, filter] : cases) {
        gSettings.imageResizeAlgorithm = static_cast<int8_t>(algorithm);
        EXPECT_EQ(ResizeFilter(gSettings), filter) << algorithm;
    }
}

struct ResizeCase {
    const char* name;
    int width, height;
    int32_t targetWidth, targetHeight;
    int8_t widthUnit, heightUnit, keepAspect, resizeType;
    int expectedWidth, expectedHeight;
};

TEST_F(Transform, ResizeTargets) {
    // With keepAspect, the picture's longer side decides. Landscape 1600x1200 at width 800 gives
    // height 600; portrait 1200x1600 at height 100 gives width 75. Resize type 1 leaves a picture
    // that fits within the target, while type 0 scales any picture. A zero target or an unknown
    // unit leaves the size unchanged. A derived side is kept at 1 rather than the 0.02 that 2 × 10
    // / 1000 gives.
    const ResizeCase cases[] = {
        {"percent halves to even", 201, 101, 50, 50, 1, 1, 0, 0, 100, 50},
        {"aspect, landscape: width counts", 1600, 1200, 800, 100, 0, 0, 1, 0, 800, 600},
        {"aspect, portrait: height counts", 1200, 1600, 800, 100, 0, 0, 1, 0, 75, 100},
        {"no aspect", 100, 100, 30, 70, 0, 0, 0, 0, 30, 70},
        {"large images: smaller picture stays", 640, 480, 800, 600, 0, 0, 0, 1, 640, 480},
        {"large images: wider picture shrinks", 1024, 400, 800, 600, 0, 0, 0, 1, 800, 600},
        {"all images: smaller picture grows", 64, 48, 80, 60, 0, 0, 0, 0, 80, 60},
        {"zero target", 64, 48, 0, 60, 0, 0, 0, 0, 64, 48},
        {"unknown unit", 64, 48, 10, 60, 2, 0, 0, 0, 64, 48},
        {"thin picture keeps one row", 1000, 2, 10, 10, 0, 0, 1, 0, 10, 1},
    };
    for (const ResizeCase& c : cases) {
        gSettings.doImageResize = 1;
        gSettings.imageWidth = c.targetWidth;
        gSettings.imageHeight = c.targetHeight;
        gSettings.imageWidthUnit = c.widthUnit;
        gSettings.imageHeightUnit = c.heightUnit;
        gSettings.keepAspectRatio = c.keepAspect;
        gSettings.imageResizeType = c.resizeType;
        Image out = ApplyResize(MakeSolidImage(c.width, c.height, 10, 20, 30), gSettings, c.width,
                                c.height);
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(out.Width(), c.expectedWidth) << c.name;
        EXPECT_EQ(out.Height(), c.expectedHeight) << c.name;
    }
}

TEST_F(Transform, ResizeOffOrSameSizeKeepsThePicture) {
    Image image = MakeSolidImage(40, 30, 1, 2, 3);
    FIBITMAP* before = image.get();
    // doImageResize is not set here, so a different target still leaves the same bitmap.
    gSettings.imageWidth = 20;
    gSettings.imageHeight = 10;
    image = ApplyResize(std::move(image), gSettings, 40, 30);
    EXPECT_EQ(image.get(), before);
    gSettings.doImageResize = 1;
    gSettings.imageWidth = 40;
    gSettings.imageHeight = 30;
    // With resizing on but a target equal to the current size, the same bitmap comes back rather
    // than a resampled copy.
    image = ApplyResize(std::move(image), gSettings, 40, 30);
    EXPECT_EQ(image.get(), before);
    // An empty image stays empty.
    EXPECT_FALSE(ApplyResize(Image(), gSettings, 40, 30));
}

// Turns rotation on with the given angle and type; the back colour defaults to black.
void SetRotation(int angle, int type, const char* back = "000000") {
    gSettings.doImageRotation = 1;
    gSettings.imageRotation = angle;
    gSettings.imageRotationType = static_cast<int8_t>(type);
    gSettings.imageRotationBackColor = back;
}

TEST_F(Transform, OnlyAnglesFrom1To359Rotate) {
    // Angles outside 1 to 359 are not wrapped: 360, 450, 720 and negative angles all leave the
    // same bitmap unrotated.
    for (int angle : {0, 360, -90, 450, -1, 720}) {
        SetRotation(angle, 0);
        Image image = MakePatternImage(200, 100);
        FIBITMAP* before = image.get();
        image = ApplyRotation(std::move(image), gSettings);
        EXPECT_EQ(image.get(), before) << angle;
        EXPECT_EQ(image.Width(), 200) << angle;
    }
    SetRotation(90, 0);
    // A valid angle with the switch off also leaves the bitmap alone.
    gSettings.doImageRotation = 0;
    Image image = MakePatternImage(200, 100);
    FIBITMAP* before = image.get();
    EXPECT_EQ(ApplyRotation(std::move(image), gSettings).get(), before);
}

TEST_F(Transform, QuarterTurnIsCounterClockwise) {
    SetRotation(90, 0);
    Image image = MakeSolidImage(200, 100, 0, 0, 0);
    RGBQUAD red{};
    red.rgbRed = 255;
    // FreeImage counts rows from the bottom, so row 99 of a 100-row bitmap is the top one, while
    // PixelAt reads from the top.
    FreeImage_SetPixelColor(image.get(), 199, 99, &red); // top-right corner
    image = ApplyRotation(std::move(image), gSettings);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 200);
    // A counter-clockwise quarter turn carries the top-right corner to the top-left, and the
    // 200x100 picture becomes 100x200.
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 0, 0})); // now top-left
    EXPECT_EQ(PixelAt(image, 99, 199), (Rgb{0, 0, 0}));
}

TEST_F(Transform, SimpleRotationFillsCornersWithTheBackColour) {
    SetRotation(45, 0, "FF0000");
    Image image = ApplyRotation(MakeSolidImage(100, 100, 0, 200, 0), gSettings);
    ASSERT_TRUE(image);
    // Type 0 enlarges the canvas to hold the turned square, about 141 pixels for a 100-pixel side
    // at 45 degrees. It paints the uncovered corners with the back colour.
    EXPECT_GT(image.Width(), 140);
    EXPECT_GT(image.Height(), 140);
    const int w = image.Width(), h = image.Height();
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}})
        EXPECT_EQ(PixelAt(image, x, y), (Rgb{255, 0, 0})) << x << "," << y;
    EXPECT_EQ(PixelAt(image, w / 2, h / 2), (Rgb{0, 200, 0}));
}

TEST_F(Transform, AdvancedRotationKeepsTheSizeAndIgnoresTheBackColour) {
    SetRotation(45, 1, "FF0000");
    Image image = ApplyRotation(MakeSolidImage(100, 80, 0, 200, 0), gSettings);
    ASSERT_TRUE(image);
    // Type 1 keeps the 100x80 size, and the back colour is not used for the gaps at the corners.
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 80);
    EXPECT_NE(PixelAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(image, 50, 40), (Rgb{0, 200, 0}));
}

TEST_F(Transform, RotationWidensLowDepthPictures) {
    SetRotation(90, 0);
    Image palette = ApplyRotation(MakePaletteImage(30, 20), gSettings);
    ASSERT_TRUE(palette);
    // An 8-bit palette picture comes back as 24-bit when rotated, while a 32-bit one stays 32-bit.
    // Without rotation, or with the unknown type 2, the palette depth stays 8.
    EXPECT_EQ(palette.Bpp(), 24);
    EXPECT_EQ(palette.Width(), 20);
    Image deep = ApplyRotation(MakeSolidImage(30, 20, 1, 2, 3, 32), gSettings);
    EXPECT_EQ(deep.Bpp(), 32);
    gSettings.doImageRotation = 0;
    EXPECT_EQ(ApplyRotation(MakePaletteImage(30, 20), gSettings).Bpp(), 8);
    SetRotation(90, 2);
    EXPECT_EQ(ApplyRotation(MakePaletteImage(30, 20), gSettings).Bpp(),
              8); // unknown type: untouched
}

TEST_F(Transform, Flips) {
    struct Case {
        int8_t horizontal, vertical;
        Rgb topLeft;
    };
    // Corners: top-left red, top-right green, bottom-left blue, bottom-right white.
    const Case cases[] = {
        {0, 0, {255, 0, 0}},
        {1, 0, {0, 255, 0}},
        {0, 1, {0, 0, 255}},
        {1, 1, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Image image = MakeSolidImage(2, 2, 0, 0, 0);
        RGBQUAD q[4] = {};
        q[0].rgbRed = 255;                                // top-left
        q[1].rgbGreen = 255;                              // top-right
        q[2].rgbBlue = 255;                               // bottom-left
        q[3].rgbRed = q[3].rgbGreen = q[3].rgbBlue = 255; // bottom-right
        // Bitmap row 1 is the top row of this 2x2 picture, since FreeImage rows count up from the
        // bottom.
        FreeImage_SetPixelColor(image.get(), 0, 1, &q[0]);
        FreeImage_SetPixelColor(image.get(), 1, 1, &q[1]);
        FreeImage_SetPixelColor(image.get(), 0, 0, &q[2]);
        FreeImage_SetPixelColor(image.get(), 1, 0, &q[3]);
        gSettings.doImageFlipHorizontal = c.horizontal;
        gSettings.doImageFlipVertical = c.vertical;
        FIBITMAP* before = image.get();
        image = ApplyFlip(std::move(image), gSettings);
        // Flips work in place on the same bitmap and keep the depth at 24.
        EXPECT_EQ(image.get(), before);
        EXPECT_EQ(PixelAt(image, 0, 0), c.topLeft) << int(c.horizontal) << int(c.vertical);
        EXPECT_EQ(image.Bpp(), 24);
    }
}

} // namespace
