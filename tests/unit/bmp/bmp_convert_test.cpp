/*
 * Checks BMP-to-PCX conversion from end to end. Each layout in the shared variant table is written
 * as a BMP and converted through the global job that PrepareJob sets up. The one PCX output is
 * then decoded by two separate readers and compared with the source as that layout stores it.
 * Refused inputs must return the loader's reason, record no source depth and leave the output
 * folder empty.
 */
#include "bmp_cases.h"
#include "bmp_writer.h"
#include "engine/convert.h"
#include "job_file.h"
#include "formats/formats.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class BmpConversions : public ::testing::TestWithParam<Variant> {};

TEST_P(BmpConversions, GiveThePixelsOfTheFileInPcx) {
    const Variant& v = GetParam();
    TempFolder temp;
    const std::string input = temp.File(std::string(v.name) + ".bmp");
    const RgbImage source = MakeTestPicture(v.width, v.height, v.colours);
    ASSERT_TRUE(WriteBmpFile(input, source, v.layout));
    const std::string out = PrepareJob(temp, input);

    // ConvertJobFile works on the global gJob that PrepareJob filled in, and the source depth is
    // read back from that same job.
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    // The depth the file stores, also where it loads as another.
    EXPECT_EQ(gJob.sourceBitDepth, v.layout.bpp);
    // The folder path from PrepareJob is joined directly to the file name, so it must already end
    // in a separator.
    const std::string output = out + v.name + ".pcx";
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{std::string(v.name) + ".pcx"});
    // Quantised gives the source as this layout can store it, so layouts that lose precision are
    // compared with what the file really holds.
    const RgbImage want = Quantised(source, v.layout);
    for (const char* reader : {"netpbm", "magick"}) {
        const RgbImage got = DecodeWith(reader, output);
        // An unreadable file decodes to zero width, and stopping here keeps a pointless pixel diff
        // out of the output; Compare returns an empty string on a match.
        ASSERT_GT(got.width, 0) << reader << " cannot read " << output;
        EXPECT_EQ(Compare(got, want), "") << reader;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpConversions,
                         ::testing::ValuesIn(VariantTable().begin(), VariantTable().end()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the reader refuses fails its conversion with the reader's reason and leaves
// the output folder empty.
TEST(BmpConversion, RefusedFileWritesNothing) {
    TempFolder temp;
    // The truncated input loses only its last pixel byte, after a 124-byte header.
    std::string truncated = EncodeBmp(MakeTestPicture(101, 37), {.bpp = 24, .headerSize = 124});
    truncated.resize(truncated.size() - 1);
    // A 1x1 RLE8 file whose width and height fields (bytes 18 and 22) are rewritten by one 8-byte
    // patch.
    std::string bomb = EncodeBmp(MakeTestPicture(1, 1, 2), {.bpp = 8, .compression = 1});
    bomb.replace(18, 8, std::string("\x30\x75\0\0\x30\x75\0\0", 8)); // 30000 x 30000
    const struct {
        const char* name;
        std::string bytes;
        Reason reason;
    } files[] = {
        {"truncated.bmp", truncated, Reason::kTruncated},
        {"bomb.bmp", bomb, Reason::kTooLarge},
        {"empty.bmp", std::string(), Reason::kNotBmp},
    };
    for (const auto& [name, bytes, reason] : files) {
        const std::string input = temp.File(name);
        ASSERT_TRUE(WriteFile(input, bytes));
        const std::string out = PrepareJob(temp, input);
        EXPECT_EQ(ConvertJobFile(), reason) << name;
        EXPECT_EQ(gJob.sourceBitDepth, 0) << name;
        EXPECT_TRUE(FolderNames(out).empty()) << name;
    }
}

} // namespace
