// The streamed conversion (rows from the BMP file to the PCX file) against the
// whole-picture one: the same files, byte for byte, for every layout, size and set of
// row steps, and the same reasons for files that cannot be converted.
#include "bmp_cases.h"
#include "bmp_writer.h"
#include "colour_formula.h"
#include "engine/convert.h"
#include "job_file.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A named set of conversion settings. set is a plain function pointer, so its lambdas can capture
// nothing and work only on the global gSettings.
struct Steps {
    const char* name;
    void (*set)();
};

// Convert applies each set after PrepareJob. colours_unchanged turns colour correction on with
// every value left as prepared, and the threads test below uses indexes 0, 3 and 10 (none,
// flip_both, everything).
const Steps kStepSets[] = {
    {"none", [] {}},
    {"flip_h", [] { gSettings.doImageFlipHorizontal = 1; }},
    {"flip_v", [] { gSettings.doImageFlipVertical = 1; }},
    {"flip_both",
     [] {
         gSettings.doImageFlipHorizontal = 1;
         gSettings.doImageFlipVertical = 1;
     }},
    {"colours",
     [] {
         gSettings.doImageColorCorrection = 1;
         gSettings.imageBrightness = 20;
         gSettings.imageContrast = -30;
         gSettings.imageGamma = 1.7f;
     }},
    {"colours_unchanged", [] { gSettings.doImageColorCorrection = 1; }},
    {"negative",
     [] {
         gSettings.doImageColorCorrection = 1;
         gSettings.imageInvert = 1;
     }},
    {"grey", [] { gSettings.doImageGreyscale = 1; }},
    {"threshold",
     [] {
         gSettings.doImageThreshold = 1;
         gSettings.imageThreshold = 100;
     }},
    {"grey_threshold",
     [] {
         gSettings.doImageGreyscale = 1;
         gSettings.doImageThreshold = 1;
         gSettings.imageThreshold = 128;
     }},
    {"everything",
     [] {
         gSettings.doImageFlipHorizontal = 1;
         gSettings.doImageFlipVertical = 1;
         gSettings.doImageColorCorrection = 1;
         gSettings.imageBrightness = -15;
         gSettings.imageContrast = 25;
         gSettings.imageGamma = 0.6f;
         gSettings.imageInvert = 1;
         gSettings.doImageGreyscale = 1;
         gSettings.doImageThreshold = 1;
         gSettings.imageThreshold = 90;
     }},
    {"colours_threshold",
     [] {
         gSettings.doImageColorCorrection = 1;
         gSettings.imageContrast = 40;
         gSettings.doImageThreshold = 1;
         gSettings.imageThreshold = 200;
     }},
};

// One BMP layout for the test picture. colours picks the picture: a count of palette colours, 0
// for a gradient, -1 for a 200-level grey picture and -2 for black and white.
struct Layout {
    const char* name;
    BmpLayout layout;
    int colours; // of the test picture; 0: a gradient
};

const Layout kLayouts[] = {
    {"rgb24", {.bpp = 24}, 0},
    {"rgb24_top_down", {.bpp = 24, .topDown = true}, 0},
    {"rgb24_v5", {.bpp = 24, .headerSize = 124}, 0},
    {"rgb32", {.bpp = 32}, 0},
    {"rgb32_alpha", {.bpp = 32, .compression = 3, .headerSize = 56, .masks = kBgra, .alpha = 7}, 0},
    {"rgba32_fields", {.bpp = 32, .compression = 3, .headerSize = 56, .masks = kRgba}, 0},
    {"rgb555", {.bpp = 16}, 0},
    {"rgb565_top_down", {.bpp = 16, .compression = 3, .topDown = true, .masks = k565}, 0},
    {"pal8", {.bpp = 8}, 200},
    {"pal8_top_down", {.bpp = 8, .topDown = true}, 40},
    {"pal8_few_entries", {.bpp = 8, .paletteEntries = 20}, 12},
    {"pal4", {.bpp = 4}, 14},
    {"pal4_os2", {.bpp = 4, .headerSize = 12}, 9},
    {"pal1", {.bpp = 1}, 2},
    {"pal1_top_down", {.bpp = 1, .topDown = true}, 2},
    {"rle8", {.bpp = 8, .compression = 1}, 30},
    {"rle8_delta", {.bpp = 8, .compression = 1, .rleDelta = true}, 30},
    {"rle4", {.bpp = 4, .compression = 2}, 11},
    {"grey8", {.bpp = 8}, -1}, // a palette of grey colours only
    {"grey1", {.bpp = 1}, -2}, // black and white
};

struct Size {
    int width;
    int height;
};
// The sizes run from a single pixel to odd widths, so they cover single-row and single-column
// pictures and widths whose rows need padding.
const Size kSizes[] = {{1, 1}, {2, 3}, {7, 5}, {33, 17}, {64, 9}, {101, 37}};

// A picture of grey colours only, of levels grey levels.
RgbImage GreyPicture(int width, int height, int levels) {
    // Starting from the two-colour test picture lets the two-level case keep that picture's
    // pattern through its red channel.
    RgbImage picture = MakeTestPicture(width, height, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            // With two levels the red channel is thresholded to 0 or 255; otherwise the level is
            // (x*37 + y*11) % levels, e.g. x=5, y=3 with 200 levels gives 218 % 200 = 18.
            const int v = levels == 2 ? (p[0] > 127 ? 255 : 0) : (x * 37 + y * 11) % levels;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        }
    return picture;
}

// Converts the input with the steps, the whole picture or streamed; the file's bytes.
std::string Convert(const TempFolder& temp, const std::string& input, const Steps& steps,
                    const ConvertMode& mode, Reason* why = nullptr) {
    // steps.set() runs after PrepareJob and before ConvertJobFile, so the chosen settings are in
    // place for this conversion.
    const std::string out = PrepareJob(temp, input);
    steps.set();
    const Reason reason = ConvertJobFile(mode);
    if (why) *why = reason;
    const std::vector<std::string> names = FolderNames(out);
    // Exactly one output file is expected; none or several give an empty string, which the callers
    // treat as a failure.
    std::string bytes = names.size() == 1 ? ReadFile(out + names[0]) : std::string();
    std::error_code ec;
    // Removing the output folder lets the next conversion's FolderNames see only its own file;
    // errors here are ignored.
    std::filesystem::remove_all(out, ec);
    return bytes;
}

TEST(BmpStreamed, GivesTheBytesOfTheWholePicturePath) {
    TempFolder temp;
    int wholePictures = 0;
    // Every layout, size and step set is tried, 20 x 6 x 12 = 1440 pairs of conversions, all from
    // one in.bmp that is rewritten for each layout and size.
    for (const Layout& l : kLayouts)
        for (const Size& size : kSizes) {
            const RgbImage picture =
                l.colours >= 0 ? MakeTestPicture(size.width, size.height, l.colours)
                               : GreyPicture(size.width, size.height, l.colours == -2 ? 2 : 200);
            const std::string input = temp.File("in.bmp");
            ASSERT_TRUE(WriteBmpFile(input, picture, l.layout)) << l.name;
            for (const Steps& steps : kStepSets) {
                const std::string where = std::string(l.name) + " " + std::to_string(size.width) +
                                          "x" + std::to_string(size.height) + " " + steps.name;
                Reason wholeWhy = Reason::kStopped, rowsWhy = Reason::kStopped;
                // The whole-picture result is the reference, and the second conversion runs in the
                // default mode with one encoding thread.
                const std::string whole =
                    Convert(temp, input, steps, {.wholePicture = true}, &wholeWhy);
                const std::string rows =
                    Convert(temp, input, steps, {.encodeThreads = 1}, &rowsWhy);
                // Only a palette of grey colours with a colour step needs the whole picture.
                EXPECT_TRUE(l.colours < 0 || LastConversionStreamed()) << where;
                wholePictures += LastConversionStreamed() ? 0 : 1;
                ASSERT_EQ(wholeWhy, Reason::kNone) << where;
                ASSERT_EQ(rowsWhy, Reason::kNone) << where;
                ASSERT_FALSE(whole.empty()) << where;
                // The files are compared with == rather than EXPECT_EQ, so a mismatch prints the
                // two sizes instead of both files.
                ASSERT_TRUE(rows == whole) << where << ": " << rows.size() << " bytes streamed, "
                                           << whole.size() << " from the whole picture";
            }
        }
    EXPECT_GT(wholePictures, 0); // the grey palettes with colour steps
}

// The adjustment of the colour step, for the step set below.
ColourAdjustment gAdjustment;

// Both paths give the levels worked out from the formulas: the streamed one takes them
// from a table of levels, the whole picture from the picture library's adjustment.
TEST(BmpStreamed, ColoursFollowTheAdjustmentFormulas) {
    TempFolder temp;
    // SampleLevels supplies the input levels, and the picture is n pixels wide and 2 rows high.
    const std::vector<uint8_t>& levels = SampleLevels();
    const int n = static_cast<int>(levels.size());
    RgbImage picture;
    picture.width = n;
    picture.height = 2;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < n; ++x)
            for (int shift : {0, 5, 9})
                picture.pixels.push_back(levels[(x + shift + y) % n]);
    const std::string input = temp.File("levels.bmp");
    ASSERT_TRUE(WriteBmpFile(input, picture));
    // This lambda cannot capture a because Steps::set is a plain function pointer, so it reads the
    // case from gAdjustment, which is set before each conversion.
    const Steps colours = {"colours", [] {
                               gSettings.doImageColorCorrection = 1;
                               gSettings.imageBrightness = gAdjustment.brightness;
                               gSettings.imageContrast = gAdjustment.contrast;
                               gSettings.imageGamma = gAdjustment.gamma;
                               gSettings.imageInvert = gAdjustment.invert ? 1 : 0;
                           }};
    for (const ColourAdjustment& a : ColourAdjustmentCases()) {
        gAdjustment = a;
        RgbImage expected = picture;
        for (uint8_t& level : expected.pixels)
            level = AdjustedLevel(level, a);
        for (const ConvertMode& mode : {ConvertMode{.wholePicture = true}, ConvertMode{}}) {
            SCOPED_TRACE(::testing::Message()
                         << "brightness " << a.brightness << " contrast " << a.contrast << " gamma "
                         << a.gamma << " invert " << a.invert
                         << (mode.wholePicture ? ", whole picture" : ", streamed"));
            Reason why = Reason::kStopped;
            const std::string pcx = Convert(temp, input, colours, mode, &why);
            ASSERT_EQ(why, Reason::kNone);
            // With this colour step the default mode must stream and the whole-picture mode must
            // not.
            EXPECT_EQ(LastConversionStreamed(), !mode.wholePicture);
            // The PCX bytes are written back to a file so that netpbm can decode them.
            ASSERT_TRUE(WriteFile(temp.File("out.pcx"), pcx));
            const RgbImage decoded = DecodeWith("netpbm", temp.File("out.pcx"));
            ASSERT_EQ(decoded.width, n);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < n; ++x)
                    for (int c = 0; c < 3; ++c)
                        EXPECT_EQ(int(decoded.At(x, y)[c]), int(expected.At(x, y)[c]))
                            << "pixel " << x << "," << y << " channel " << c << " from "
                            << int(picture.At(x, y)[c]);
        }
    }
}

// Several encoding threads write the same file as one (the picture is large enough
// for the threads to be used).
TEST(BmpStreamed, EncodingThreadsWriteTheSameFile) {
    TempFolder temp;
    const std::string input = temp.File("large.bmp");
    // The odd sides give rows of 3603 bytes, so row padding still comes into play.
    ASSERT_TRUE(WriteBmpFile(input, MakeTestPicture(1201, 901), {.bpp = 24}));
    for (const Steps& steps : {kStepSets[0], kStepSets[3], kStepSets[10]}) {
        const std::string whole = Convert(temp, input, steps, {.wholePicture = true});
        ASSERT_FALSE(whole.empty());
        // Every thread count, 1 included, must match the whole-picture bytes exactly.
        for (int threads : {1, 2, 3, 8})
            EXPECT_TRUE(Convert(temp, input, steps, {.encodeThreads = threads}) == whole)
                << steps.name << " with " << threads << " threads";
    }
}

} // namespace
