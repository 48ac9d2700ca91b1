/*
 * Tests ApplyFrame, which paints a coloured figure along each side of a picture, and its helpers
 * FrameWidthsFor and FramePath. The fixture resets the settings, turns framing on and gives each
 * side its own colour: left red, top blue, right green, bottom yellow. Each test then sets widths
 * and opacity, frames a solid or patterned picture, and reads pixels back top-down with PixelAt.
 * The cases cover corners, blending, zero and clamped widths, framing turned off, the path
 * strings, and tall pictures drawn in bands of rows.
 */
#include "engine/frame.h"
#include "settings/settings.h"

#include "picture_helpers.h"

#include <gtest/gtest.h>

using namespace drawtest;

#include <climits>

namespace {

// This colour matches none of the side colours, so any pixel left untouched can be told apart from
// a painted one.
const Rgb kPicture{40, 120, 200};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

class Frame : public ::testing::Test {
  protected:
    // gSettings is global, so it is reset before each test to keep widths and opacity from leaking
    // between tests.
    void SetUp() override {
        ResetSettings(true);
        gSettings.doFrame = 1;
        gSettings.solidLeftColor = "FF0000";
        gSettings.solidTopColor = "0000FF";
        gSettings.solidRightColor = "00FF00";
        gSettings.solidBottomColor = "FFFF00";
    }
    // Width and height are read in their own statement before the move, because the Image is empty
    // once ApplyFrame has taken it.
    Image Framed(Image picture) {
        const int w = picture.Width(), h = picture.Height();
        return ApplyFrame(std::move(picture), gSettings, w, h);
    }
};

} // namespace

TEST_F(Frame, LeftWidthPaintsTheLeftColumns) {
    gSettings.solidLeft = 10;
    Image out = Framed(SolidPicture(100, 50, kPicture));
    ASSERT_TRUE(out);
    ASSERT_EQ(out.Bpp(), 24);
    ASSERT_EQ(out.Width(), 100);
    ASSERT_EQ(out.Height(), 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(out, x, y), x < 10 ? kRed : kPicture) << x << "," << y;
}

TEST_F(Frame, CornerSplitsAlongItsDiagonal) {
    gSettings.solidLeft = 10;
    gSettings.solidTop = 10;
    Image out = Framed(SolidPicture(100, 50, kPicture));
    ASSERT_TRUE(out);
    // Pixels within one step of the diagonal are skipped here, because the two colours mix along
    // the seam.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            // Above the diagonal lies the top side, below it the left side.
            if (x > y + 1) {
                EXPECT_EQ(PixelAt(out, x, y), kBlue) << x << "," << y;
            } else if (y > x + 1) {
                EXPECT_EQ(PixelAt(out, x, y), kRed) << x << "," << y;
            }
        }
    for (int i = 0; i < 10; ++i) {
        // Neither red nor blue has any green, so a seam pixel should have strong red and blue
        // values and zero green.
        Rgb seam = PixelAt(out, i, i); // both colours share the seam
        EXPECT_GT(seam.r, 60) << i;
        EXPECT_GT(seam.b, 60) << i;
        EXPECT_EQ(seam.g, 0) << i;
    }
    // These points lie in the top band away from the corner, in the left band, and in the
    // untouched middle.
    EXPECT_EQ(PixelAt(out, 60, 5), kBlue);
    EXPECT_EQ(PixelAt(out, 5, 40), kRed);
    EXPECT_EQ(PixelAt(out, 60, 30), kPicture);
}

TEST_F(Frame, OpacityBlendsTheBorder) {
    struct Case {
        int opacity;
        Rgb expected;
        int tolerance;
    };
    // Red over (40, 120, 200): half-way is (147.5, 60, 100).
    const Case cases[] = {{128, {148, 60, 100}, 1}, {255, kRed, 0}, {0, kPicture, 0}};
    for (const Case& c : cases) {
        gSettings.solidLeft = 4;
        gSettings.solidOpacity = c.opacity;
        Image out = Framed(SolidPicture(20, 10, kPicture));
        ASSERT_TRUE(out);
        for (int y = 0; y < 10; ++y) {
            // Column 2 lies inside the 4-column left band and column 10 lies outside it.
            EXPECT_TRUE(Near(PixelAt(out, 2, y), c.expected, c.tolerance))
                << c.opacity << ": " << PixelAt(out, 2, y);
            EXPECT_EQ(PixelAt(out, 10, y), kPicture);
        }
    }
}

TEST_F(Frame, ZeroWidthsLeaveThePixels) {
    auto pattern = [](int x, int y) { return Rgb{x * 10, y * 20, (x + y) * 5}; };
    // Even with every width at 0, a 32-bit picture comes back as 24 bits with the same pixels.
    Image out = Framed(MakePicture(20, 10, 32, pattern)); // 32 bits in, 24 out
    ASSERT_TRUE(out);
    EXPECT_EQ(out.Bpp(), 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(PixelAt(out, x, y), pattern(x, y));
}

TEST_F(Frame, OffLeavesThePictureAndOtherTypesOnlyConvert) {
    gSettings.solidLeft = 5;
    gSettings.doFrame = 0;
    Image picture = SolidPicture(8, 8, kPicture, 32);
    FIBITMAP* raw = picture.get();
    Image same = Framed(std::move(picture));
    // When framing is off, the very same bitmap comes back, without a copy or a conversion.
    EXPECT_EQ(same.get(), raw);
    EXPECT_EQ(same.Bpp(), 32);

    // With doFrame 2 nothing is painted despite solidLeft 5, so pixel (0,0) keeps the picture
    // colour and only the depth changes to 24.
    gSettings.doFrame = 2;
    Image converted = Framed(SolidPicture(8, 8, kPicture, 32));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted.Bpp(), 24);
    EXPECT_EQ(PixelAt(converted, 0, 0), kPicture);
}

TEST_F(Frame, OutOfRangeWidthsAreClamped) {
    struct Case {
        int left, right, top, bottom;
        bool knownCentre;
        Rgb centre; // the pixel in the middle of a 40 x 20 picture
    };
    // INT_MAX clamps to the full 40 columns and negative widths clamp to 0. In the third case only
    // the right side stays, clamped to 40, so the centre is green. The last two cases check only
    // that drawing succeeds with the right size.
    const Case cases[] = {
        {INT_MAX, 0, 0, 0, true, kRed},                    // the left side covers all
        {-5, -5, -5, -5, true, kPicture},                  // negative widths draw nothing
        {INT_MIN, INT_MAX, INT_MIN, 0, true, {0, 255, 0}}, // only the right side
        {30, 30, 0, 0, false, {}},                         // L + R > W: crossing figures
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, {}},
    };
    for (const Case& c : cases) {
        gSettings.solidLeft = c.left;
        gSettings.solidRight = c.right;
        gSettings.solidTop = c.top;
        gSettings.solidBottom = c.bottom;
        // Each clamped width must lie between 0 and the picture's width or height.
        FrameWidths w = FrameWidthsFor(gSettings, 40, 20);
        EXPECT_TRUE(w.left >= 0 && w.left <= 40 && w.right >= 0 && w.right <= 40);
        EXPECT_TRUE(w.top >= 0 && w.top <= 20 && w.bottom >= 0 && w.bottom <= 20);
        Image out = Framed(SolidPicture(40, 20, kPicture));
        ASSERT_TRUE(out) << c.left;
        EXPECT_EQ(out.Width(), 40);
        EXPECT_EQ(out.Height(), 20);
        if (c.knownCentre) {
            EXPECT_EQ(PixelAt(out, 20, 10), c.centre) << c.left;
        }
    }
}

TEST_F(Frame, SideFiguresFollowTheWidths) {
    // The fields are left 10, right 20, top 5, bottom 15. For example, the inner edge of the top
    // figure runs from (80,5) to (10,5), a length of 100-20-10=70.
    const FrameWidths w{10, 20, 5, 15};
    EXPECT_EQ(FramePath(FrameSide::Top, 100, 50, w), "M 0 0 l 100 0 l -20 5 l -70 0 Z");
    EXPECT_EQ(FramePath(FrameSide::Right, 100, 50, w), "M 100 0 l 0 50 l -20 -15 l 0 -30 Z");
    EXPECT_EQ(FramePath(FrameSide::Bottom, 100, 50, w), "M 100 50 l -100 0 l 10 -15 l 70 0 Z");
    EXPECT_EQ(FramePath(FrameSide::Left, 100, 50, w), "M 0 50 l 0 -50 l 10 5 l 0 30 Z");
}

TEST_F(Frame, TallPicturesGetTheSameFrameInEveryBand) {
    // The frame is drawn in bands of rows; nothing may show where they meet.
    gSettings.solidLeft = 8;
    gSettings.solidTop = 8;
    gSettings.solidBottom = 8;
    // Making the bottom colour the same as the top lets one expected colour, blue, cover both
    // horizontal strips.
    gSettings.solidBottomColor = gSettings.solidTopColor;
    Image out = Framed(SolidPicture(30, 600, kPicture));
    ASSERT_TRUE(out);
    for (int y = 0; y < 600; ++y) {
        if (y >= 8 && y < 592) {
            // The top and bottom 8 rows are skipped because the corners put blue into column 0
            // there.
            ASSERT_EQ(PixelAt(out, 0, y), kRed) << y;
        }
        // Column 7 is always in the left band or a corner, and none of those colours has green,
        // while the picture colour does.
        ASSERT_EQ(PixelAt(out, 7, y).g, 0) << y;
        // Column 8 lies just outside the left band, so it is blue only in the top and bottom
        // strips.
        ASSERT_EQ(PixelAt(out, 8, y), y < 8 || y >= 592 ? kBlue : kPicture) << y;
    }
    // The bottom corners, drawn in the last band, match those of a short picture that
    // fits in one band.
    Image shortOne = Framed(SolidPicture(30, 100, kPicture));
    ASSERT_TRUE(shortOne);
    // The last 10 rows of the 600-row picture must match the last 10 rows of the 100-row one pixel
    // for pixel.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(PixelAt(out, x, 599 - y), PixelAt(shortOne, x, 99 - y)) << x << "," << y;

    gSettings.solidLeft = 0; // top and bottom only: the middle rows stay as they were
    Image flat = Framed(SolidPicture(30, 600, kPicture));
    ASSERT_TRUE(flat);
    // Column 15 lies away from every side, so its middle rows must keep the picture colour.
    for (int y = 0; y < 600; ++y)
        ASSERT_EQ(PixelAt(flat, 15, y), y < 8 || y >= 592 ? kBlue : kPicture) << y;
}

TEST_F(Frame, SidesBlendOnceInTheMiddleBands) {
    gSettings.solidOpacity = 128;
    // Width 29 on a 30-pixel picture makes the left and right bands overlap almost completely.
    for (int side : {10, 14, 15, 29}) { // sides apart, touching, meeting, crossing
        gSettings.solidLeft = side;
        gSettings.solidRight = side;
        gSettings.solidTop = 3;
        gSettings.solidBottom = 3;
        Image out = Framed(SolidPicture(30, 700, kPicture));
        ASSERT_TRUE(out);
        // Row 100 lies in the first band, drawn whole; rows 300 and 600 in later ones.
        for (int x = 0; x < 30; ++x) {
            // Rows 300 and 400 are drawn in later bands. Any change in how a later band blends the
            // sides would make them differ from row 100.
            ASSERT_EQ(PixelAt(out, x, 300), PixelAt(out, x, 100)) << side << ": " << x;
            ASSERT_EQ(PixelAt(out, x, 400), PixelAt(out, x, 100)) << side << ": " << x;
        }
        // Column 0 must carry a single half blend of red, the same value OpacityBlendsTheBorder
        // expects.
        EXPECT_TRUE(Near(PixelAt(out, 0, 300), Rgb{147, 60, 100}, 1)) << PixelAt(out, 0, 300);
    }
}
