/*
 * Checks the global settings and job state left by the reset functions, the lookup of a format's
 * bits-per-pixel slot, and the input and output format tables. Tests that read the format tables
 * call BuildFormatTables before any lookup. Each test sets the globals itself, so the order of the
 * tests does not matter.
 */
#include "formats/formats.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Settings, ResetDefaultsFollowMode) {
    // The flag picks the mode. With false the image and output defaults below apply. With true
    // only keepAspectRatio is checked, and it changes from 1 to 0.
    ResetSettings(false);
    EXPECT_EQ(gSettings.keepAspectRatio, 1);
    EXPECT_EQ(gSettings.backOpacity, 1);
    EXPECT_EQ(gSettings.jpgQuality, 95);
    EXPECT_EQ(gSettings.cfg, 17);
    EXPECT_EQ(gSettings.inputFormat, "bmp");
    EXPECT_EQ(gSettings.outputFormat, "pcx");
    EXPECT_FLOAT_EQ(gSettings.imageGamma, 1.0f);
    EXPECT_EQ(gSettings.filenameMask, "%filename%.%ext%");
    ResetSettings(true);
    EXPECT_EQ(gSettings.keepAspectRatio, 0);
}

TEST(Settings, CentredPosition) {
    int x, y;
    // The position comes back through the two reference arguments.
    CentredWindowPosition(1920, 1080, x, y);
    EXPECT_EQ(x, 705);
    EXPECT_EQ(y, 410);
    // For a screen this small the expected position is 100 on each axis, not a centred offset.
    CentredWindowPosition(500, 260, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

// ResetJob is called up to 21 times in all. The loop stops at the first number that differs from
// the first draw, so an equal draw now and then does not fail the test.
TEST(Settings, ResetJobDrawsIndependentRandomNumbers) {
    bool differed = false;
    ResetJob();
    int first = gJob.randomNumber;
    for (int i = 0; i < 20 && !differed; ++i) {
        ResetJob();
        EXPECT_GE(gJob.randomNumber, 1);
        EXPECT_LE(gJob.randomNumber, 99999);
        differed = gJob.randomNumber != first;
    }
    EXPECT_TRUE(differed);
    // These checks read the job left by the last ResetJob in the loop.
    EXPECT_EQ(gJob.counter, 1);
    EXPECT_EQ(gJob.acceptedInputExtensions, (std::vector<std::string>{"bmp", "rle", "dib"}));
}

TEST(Settings, OutputBppSlot) {
    // ASSERT stops the test here on null, so the dereferences on the next lines never run on
    // nullptr.
    ASSERT_NE(OutputBppSlot("pcx"), nullptr);
    EXPECT_STREQ(OutputBppSlot("pcx")->key, "PCX BPP");
    EXPECT_STREQ(OutputBppSlot("tiff")->key, "TIFF BPP");
    // The format key is matched by exact case, and an unknown key gives nullptr rather than a
    // default slot.
    EXPECT_EQ(OutputBppSlot("PCX"), nullptr);
    EXPECT_EQ(OutputBppSlot("foo"), nullptr);
}

// Each output format offers its depths as numbers, rising, as the choice of the nearest
// depth and the Preferences list take them.
TEST(Formats, BitDepthsAreRisingNumbers) {
    // The tables must be built before OutputFormatTable or any lookup is read.
    BuildFormatTables();
    ASSERT_FALSE(OutputFormatTable().empty());
    for (const auto& [key, format] : OutputFormatTable()) {
        ASSERT_FALSE(format.bitDepths.empty()) << key;
        for (size_t i = 0; i < format.bitDepths.size(); ++i) {
            EXPECT_GT(format.bitDepths[i], 0) << key;
            if (i > 0) {
                EXPECT_GT(format.bitDepths[i], format.bitDepths[i - 1]) << key;
            }
        }
    }
    const struct {
        const char* format;
        std::vector<int32_t> depths;
    } cases[] = {
        {"bmp", {1, 4, 8, 16, 24, 32}},
        {"jxr", {1, 8, 16, 24, 32, 48, 96}},
        {"exr", {96}},
        {"nope", {}},
    };
    for (const auto& c : cases) {
        // BitDepths is copied into a vector so that it can be compared with the expected list. An
        // unknown format such as "nope" gives an empty list.
        const BitDepths depths = LookupOutputFormat(c.format).bitDepths;
        EXPECT_EQ(std::vector<int32_t>(depths.begin(), depths.end()), c.depths) << c.format;
    }
}

TEST(Formats, BitDepthPermission) {
    // A bpp of 0 is permitted for every format in the cases, even the unknown "nope". Any other
    // bpp for an unknown format is refused.
    BuildFormatTables();
    struct Case {
        const char* format;
        int bpp;
        bool permitted;
    } cases[] = {{"pcx", 24, true},  {"pcx", 0, true},  {"pcx", 8, false},  {"bmp", 16, true},
                 {"png", 16, false}, {"nope", 0, true}, {"nope", 24, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBppPermitted(c.format, c.bpp), c.permitted) << c.format << " " << c.bpp;
    // Input lookups are exact in case: "dib" resolves to the bmp entry, while "DIB" gives an entry
    // whose format is empty.
    EXPECT_EQ(LookupInputFormat("dib").format, "bmp");
    EXPECT_EQ(LookupInputFormat("DIB").format, "");
    EXPECT_EQ(LookupOutputFormat("pcx").libraryId, 1064);
    // The count pins the number of output formats that the loop in BitDepthsAreRisingNumbers
    // walks.
    EXPECT_EQ(OutputFormatTable().size(), 23u);
}
