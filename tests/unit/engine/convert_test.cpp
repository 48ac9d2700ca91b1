/*
 * Tests whole-file conversion of BMP input to PCX output through ConvertJobFile and ConvertFile,
 * the lower HandOverToPcx and SavePcx steps, and the bounds on result size. The Convert fixture
 * resets gJob and gSettings, sets the PCX write limit to −1 and gives each test fresh in/ and out/
 * folders; UseInput writes a BMP there and points gJob.currentInput at it. Tests check the
 * returned Reason, the output and temporary paths, the folder listing and the pixels. Pixels are
 * decoded by independent readers or compared byte for byte with a file DevIL writes from the same
 * pixels. Failure cases check that existing outputs and inputs stay untouched and that no
 * temporary file remains.
 */
#include "bmp_writer.h"
#include "devil_oracle.h"
#include "engine/bmp_reader.h"
#include "engine/convert.h"
#include "job_file.h"
#include "engine/drawing_library.h"
#include "engine/pcx_output.h"
#include "engine/transform.h"
#include "engine_fixture.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "unprivileged.h"

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What DevIL writes when handed the raw buffer plainly: bottom row first, blue, green,
// red, saved by ilSave through DevIL's own file functions.
bool WritePlainPcx(FIBITMAP* dib, const std::string& path) {
    const int w = static_cast<int>(FreeImage_GetWidth(dib));
    const int h = static_cast<int>(FreeImage_GetHeight(dib));
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 3, 0);
    // Pitch w × 3 packs rows with no padding to fit the buffer, and FALSE keeps FreeImage's
    // bottom-up row order.
    FreeImage_ConvertToRawBits(raw.data(), dib, w * 3, 24, 0xFF0000, 0xFF00, 0xFF, FALSE);
    // Success is a non-empty string from DevilPcxFromRawBits.
    return !DevilPcxFromRawBits(raw.data(), w, h, path).empty();
}

// A 5-6-5 picture's colours as the loader reads them: each channel of n bits scaled
// to round(v × 255 / (2^n − 1)). (FreeImage's own 16-to-24-bit conversion rounds down.)
RgbImage Rounded565(const Image& image) {
    RgbImage out;
    out.width = image.Width();
    out.height = image.Height();
    for (int y = 0; y < out.height; ++y) {
        // FreeImage's scanline 0 is the bottom row, so reading height − 1 − y yields the rows top
        // first.
        const BYTE* line = FreeImage_GetScanLine(image.get(), out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            // Each pixel is a little-endian 16-bit word: red in bits 11–15, green in 5–10, blue in
            // 0–4.
            const int v = line[2 * x] | line[2 * x + 1] << 8;
            // Adding half the divisor makes the division round: a red of 16 gives (16 × 255 + 15)
            // / 31 = 132, where rounding down gives 131.
            out.pixels.push_back(static_cast<uint8_t>(((v >> 11) * 255 + 15) / 31));
            out.pixels.push_back(static_cast<uint8_t>(((v >> 5 & 63) * 255 + 31) / 63));
            out.pixels.push_back(static_cast<uint8_t>(((v & 31) * 255 + 15) / 31));
        }
    }
    return out;
}

bool HasTemporaryFile(const std::string& folder) {
    for (const std::string& name : FolderNames(folder))
        if (name.rfind("brelvix", 0) == 0) return true;
    return false;
}

class Convert : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngineJob();
        // SetUp and TearDown both set the write limit back to −1, so a limit one test sets cannot
        // carry into the next.
        SetPcxWriteLimit(-1);
        in = temp.path + "in/";
        out = temp.path + "out/";
        fs::create_directories(in);
        fs::create_directories(out);
        gJob.outputFolder = out;
        gJob.currentSubFolder = "";
    }
    void TearDown() override { SetPcxWriteLimit(-1); }

    // Writes the picture as a BMP in the input folder and makes it the current input.
    void UseInput(const Image& image, const std::string& name = "pic.bmp") {
        gJob.currentInput = in + name;
        // An ASSERT in a void helper returns only from the helper; the calling test goes on
        // running.
        ASSERT_TRUE(SaveBmp(image, gJob.currentInput));
    }

    TempFolder temp;
    std::string in, out;
};

TEST_F(Convert, PictureDecodesToItsExactPixels) {
    Image source = MakePatternImage(37, 23);
    UseInput(source);
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    // A new output takes its final name straight away, without a temporary name.
    EXPECT_EQ(gJob.temporaryPath, "");
    // Written again, it replaces the older file through a temporary name.
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    const std::string pcx = out + "pic.pcx";
    EXPECT_EQ(gJob.outputPath, pcx);
    EXPECT_EQ(gJob.sourceBitDepth, 24);
    EXPECT_EQ(gJob.outputWidth, 37);
    EXPECT_EQ(gJob.outputHeight, 23);
    // The temporary file must lie in the output folder, and after the rename only pic.pcx remains
    // there.
    ASSERT_EQ(gJob.temporaryPath.rfind(out, 0), 0u) << gJob.temporaryPath;
    EXPECT_TRUE(std::regex_match(gJob.temporaryPath.substr(out.size()),
                                 std::regex(R"(brelvix[a-j]{10}[a-z]{5}\.pcx)")))
        << gJob.temporaryPath;
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"pic.pcx"});

    const RgbImage expected = ToRgb(source);
    // Two independent decoders must both read back the exact source pixels.
    for (const char* reader : {"netpbm", "magick"}) {
        RgbImage decoded = DecodeWith(reader, pcx);
        EXPECT_EQ(decoded.width, 37) << reader;
        EXPECT_EQ(decoded.height, 23) << reader;
        EXPECT_TRUE(decoded.pixels == expected.pixels) << reader;
    }
}

// The values of the job record that converting a file could touch.
auto JobSnapshot(const JobState& job) {
    // fileMap is compared by size only; the tuple lets the whole record be checked with one ==.
    return std::make_tuple(job.currentInput, job.currentSubFolder, job.outputPath,
                           job.temporaryPath, job.outputFolder, job.randomNumber, job.counter,
                           job.sourceBitDepth, job.outputFormat, job.outputBitDepth,
                           job.keepBitDepth, job.outputWidth, job.outputHeight, job.fileMap.size());
}

// A file converts from its own record: the job record is left as it was, so that files
// can be converted side by side.
TEST_F(Convert, ConvertingAFileLeavesTheJobRecordAlone) {
    // The record then gets another file's values, so any of them leaking into the conversion would
    // change the name, size or depth.
    UseInput(MakePatternImage(40, 24), "first.bmp");
    // What the job record holds for another file.
    gJob.currentInput = in + "other.bmp";
    gJob.outputWidth = 5;
    gJob.outputHeight = 6;
    gJob.sourceBitDepth = 8;
    gJob.outputPath = out + "other.pcx";
    gJob.outputBitDepth = 0;
    gJob.keepBitDepth = 1;
    gJob.counter = 7;
    // 50 with unit 1 on both sides, and the aspect ratio not kept, must halve 40 × 24 to 20 × 12.
    // The mask puts size, depth and counter into the name.
    gSettings.filenameMask = "%filename%_%width%x%height%_%bpp%_%n%.%ext%";
    gSettings.doImageResize = 1;
    gSettings.imageWidth = 50;
    gSettings.imageWidthUnit = 1;
    gSettings.imageHeight = 50;
    gSettings.imageHeightUnit = 1;
    gSettings.keepAspectRatio = 0;
    gSettings.doWatermark = 1;
    gSettings.text = "%width% x %height% at %bpp%";
    gSettings.font = "DejaVu Sans";
    // The watermark text holds the same placeholders. The font must exist before converting and is
    // freed afterwards.
    ASSERT_TRUE(drawlib::CreateWatermarkFont(gSettings));
    const auto before = JobSnapshot(gJob);

    // The file's values start from the job record but name first.bmp, while gJob.currentInput
    // still names other.bmp.
    FileValues file = JobFileValues(gJob);
    file.input = in + "first.bmp";
    // An older output of the name: the new one reaches it through a temporary name.
    ASSERT_TRUE(WriteFile(out + "first_20x12_24_00007.pcx", "older"));
    EXPECT_EQ(ConvertFile(gSettings, file), Reason::kNone);
    drawlib::FreeWatermarkFont();
    // The whole snapshot must match, so every result went into file alone.
    EXPECT_TRUE(JobSnapshot(gJob) == before);
    EXPECT_EQ(file.fileBitDepth, 24);
    EXPECT_EQ(file.width, 20);
    EXPECT_EQ(file.height, 12);
    EXPECT_EQ(file.outputBitDepth, 24);
    // The counter of 7 from the job record reaches the name padded to five digits.
    EXPECT_EQ(file.outputPath, out + "first_20x12_24_00007.pcx");
    EXPECT_EQ(FilePart(file.temporaryPath).rfind("brelvix", 0), 0u) << file.temporaryPath;
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"first_20x12_24_00007.pcx"});
}

TEST_F(Convert, OutputIsByteForByteWhatPlainDevilSaveWrites) {
    Image source = MakePatternImage(101, 47);
    UseInput(source);
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    // The plain file is written from the source pixels, not from the converted output.
    ASSERT_TRUE(WritePlainPcx(source.get(), temp.File("plain.pcx")));
    const std::string written = ReadFile(out + "pic.pcx");
    // Larger than the 128-byte header alone.
    EXPECT_GT(written.size(), 128u);
    EXPECT_TRUE(written == ReadFile(temp.File("plain.pcx")));
}

TEST_F(Convert, HandOverAndSaveMatchPlainDevilSave) {
    struct Case {
        const char* name;
        Image image;
    };
    // Covers single pixels, odd widths that PCX pads to an even byte count per line, 255 columns,
    // and a 200-pixel run of 0xC8, a byte PCX can store only as a run and a run longer than its
    // 63-byte limit. Also covers palette, 32-, 4- and 1-bit sources.
    Case cases[] = {
        {"1x1", MakePatternImage(1, 1)},
        {"2x1", MakePatternImage(2, 1)},
        {"odd 5x3", MakePatternImage(5, 3)},
        {"255x4", MakePatternImage(255, 4)},
        {"long runs", MakeSolidImage(200, 3, 0xC8, 0xC8, 0x10)},
        {"8-bit palette", MakePaletteImage(33, 7)},
        {"32-bit", Image(FreeImage_ConvertTo32Bits(MakePatternImage(17, 9).get()))},
        {"4-bit", Image(FreeImage_ConvertTo4Bits(MakePatternImage(17, 9).get()))},
        {"1-bit", Image(FreeImage_Threshold(MakePatternImage(19, 5).get(), 100))},
    };
    int index = 0;
    for (Case& c : cases) {
        ASSERT_TRUE(c.image) << c.name;
        const std::string fast = temp.File("fast" + std::to_string(index) + ".pcx");
        const std::string plain = temp.File("plain" + std::to_string(index) + ".pcx");
        ++index;
        // HandOverToPcx takes its Image by move, so a clone goes in and the original stays for the
        // plain writer and the pixel check.
        Image copy(FreeImage_Clone(c.image.get()));
        PcxPicture pcx = HandOverToPcx(std::move(copy));
        ASSERT_TRUE(pcx) << c.name;
        ASSERT_EQ(SavePcx(pcx, fast), Reason::kNone) << c.name;
        pcx.Reset();
        ASSERT_TRUE(WritePlainPcx(c.image.get(), plain)) << c.name;
        EXPECT_TRUE(ReadFile(fast) == ReadFile(plain)) << c.name;
        EXPECT_TRUE(DecodeWith("netpbm", fast).pixels == ToRgb(c.image).pixels) << c.name;
    }
}

TEST_F(Convert, EveryBmpDepthGivesA24BitPcxOfTheSameColours) {
    struct Case {
        const char* name;
        Image image;
    };
    Case cases[] = {
        {"1-bit", Image(FreeImage_Threshold(MakePatternImage(21, 11).get(), 100))},
        {"4-bit", Image(FreeImage_ConvertTo4Bits(MakePatternImage(21, 11).get()))},
        {"8-bit", MakePaletteImage(21, 11)},
        {"16-bit", Image(FreeImage_ConvertTo16Bits565(MakePatternImage(21, 11).get()))},
        {"32-bit", Image(FreeImage_ConvertTo32Bits(MakePatternImage(21, 11).get()))},
    };
    // UseInput rewrites pic.bmp for each case and each conversion replaces pic.pcx, so every case
    // decodes its own output.
    for (Case& c : cases) {
        ASSERT_TRUE(c.image) << c.name;
        UseInput(c.image);
        ASSERT_EQ(ConvertJobFile(), Reason::kNone) << c.name;
        // The source depth recorded is the BMP's own, but the output is 24 bits in every case.
        EXPECT_EQ(gJob.sourceBitDepth, c.image.Bpp()) << c.name;
        EXPECT_EQ(gJob.outputBitDepth, 24) << c.name;
        RgbImage decoded = DecodeWith("netpbm", out + "pic.pcx");
        EXPECT_EQ(decoded.width, 21) << c.name;
        // 16-bit input is compared with the rounded colours from Rounded565, every other depth
        // with the source's own RGB.
        const RgbImage want = c.image.Bpp() == 16 ? Rounded565(c.image) : ToRgb(c.image);
        EXPECT_TRUE(decoded.pixels == want.pixels) << c.name;
    }
}

// Only a hand-edited settings file asks for these depths for PCX. A 48-bit picture
// (16 bits a channel) is narrowed to the picture's own 24-bit pixels; a 96-bit one of
// floating point channels cannot be handed to the PCX writer, and the file fails for
// its bit depth without writing anything.
TEST_F(Convert, DeepOutputDepthStillWritesThePicturesOwnPixels) {
    Image source = MakePatternImage(13, 7);
    UseInput(source);
    struct Case {
        int32_t depth;
        Reason expected;
    };
    for (const Case c : {Case{48, Reason::kNone}, Case{96, Reason::kBitDepthFailed}}) {
        SCOPED_TRACE(c.depth);
        gJob.outputBitDepth = c.depth;
        gJob.keepBitDepth = 0;
        EXPECT_EQ(ConvertJobFile(), c.expected);
        if (c.expected == Reason::kNone) {
            EXPECT_TRUE(DecodeWith("netpbm", out + "pic.pcx").pixels == ToRgb(source).pixels);
        } else {
            EXPECT_TRUE(FolderNames(out).empty());
        }
        // The output is removed so that the 96-bit case checks an empty folder, not the 48-bit
        // case's file.
        std::error_code ec;
        fs::remove(out + "pic.pcx", ec);
    }
}

TEST_F(Convert, SixteenBitOutputDepthWritesThePicturesColours) {
    // Only a hand-edited settings file asks for 16 bits for PCX: the picture goes to
    // 5-6-5 bits and then to the 24-bit file with the colours it has left.
    Image source = MakePatternImage(13, 7);
    UseInput(source);
    gJob.outputBitDepth = 16;
    gJob.keepBitDepth = 0;
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    const RgbImage expected = ToRgb(Image(FreeImage_ConvertTo16Bits565(source.get())));
    // If the pattern lost no colour at 5-6-5, a match below would not show that the 16-bit step
    // ran.
    ASSERT_NE(expected.pixels, ToRgb(source).pixels);
    EXPECT_TRUE(DecodeWith("netpbm", out + "pic.pcx").pixels == expected.pixels);
}

TEST_F(Convert, ReadOnlyOutputIsReplaced) {
    UseInput(MakeSolidImage(8, 8, 10, 20, 30));
    const std::string pcx = out + "pic.pcx";
    ASSERT_TRUE(WriteFile(pcx, "old picture"));
    // The read-only older file must still be replaced, leaving only pic.pcx.
    ASSERT_EQ(chmod(pcx.c_str(), 0444), 0);
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    RgbImage decoded = DecodeWith("netpbm", pcx);
    ASSERT_EQ(decoded.width, 8);
    // A red of 10 at the centre shows the new picture, not the old text.
    EXPECT_EQ(decoded.At(4, 4)[0], 10);
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"pic.pcx"});
}

TEST_F(Convert, FailedSaveLeavesTheExistingOutputAndNoTemporaryFile) {
    constexpr int64_t kMiB = int64_t{1} << 20; // the writer's buffer holds one
    struct Case {
        int width, height;
    };
    // A small picture, and one whose file is larger than the write buffer.
    for (Case c : {Case{64, 40}, Case{900, 500}}) {
        ResetEngineJob();
        gJob.outputFolder = out;
        UseInput(MakePatternImage(c.width, c.height));
        const std::string pcx = out + "pic.pcx";
        std::error_code ec;
        fs::remove(pcx, ec);
        ASSERT_EQ(ConvertJobFile(), Reason::kNone);
        const int64_t size = static_cast<int64_t>(ReadFile(pcx).size());
        // The small file must exceed 200 bytes and the large one a MiB plus a byte, so every limit
        // below falls inside the file.
        ASSERT_GT(size, c.width > 100 ? kMiB + 1 : 200);

        // Limits: nothing written, one byte, either side of the 128-byte header's end, half the
        // file, one byte short; for the large file also either side of the one-MiB buffer.
        std::vector<int64_t> limits = {0, 1, 127, 128, size / 2, size - 1};
        if (size > kMiB + 1) limits.insert(limits.end(), {kMiB - 1, kMiB, kMiB + 1});
        for (int64_t limit : limits) {
            // Each attempt starts from an older file with other content, so a partial write or a
            // lost original shows in the read below.
            ASSERT_TRUE(WriteFile(pcx, "the older picture"));
            SetPcxWriteLimit(limit);
            EXPECT_EQ(ConvertJobFile(), Reason::kDiskFull) << limit << " of " << size;
            EXPECT_EQ(ReadFile(pcx), "the older picture") << limit;
            // No temporary file may remain beside pic.pcx.
            EXPECT_EQ(FolderNames(out), std::vector<std::string>{"pic.pcx"}) << limit;
        }
        SetPcxWriteLimit(size); // exactly enough room
        EXPECT_EQ(ConvertJobFile(), Reason::kNone);
        // At exactly the file's size the whole file is written and decodes to the pattern.
        EXPECT_EQ(static_cast<int64_t>(ReadFile(pcx).size()), size);
        EXPECT_TRUE(DecodeWith("netpbm", pcx).pixels ==
                    ToRgb(MakePatternImage(c.width, c.height)).pixels);
        SetPcxWriteLimit(-1);
    }
}

TEST_F(Convert, VisibleTemporaryFileGoesWhateverTheOutcome) {
    // As on a file system without O_TMPFILE.
    setenv("BRELVIX_TEST_NO_TMPFILE", "1", 1);
    UseInput(MakePatternImage(64, 40));
    // A 200-byte limit makes the write fail; the visibly named temporary file must be gone
    // afterwards.
    SetPcxWriteLimit(200);
    EXPECT_EQ(ConvertJobFile(), Reason::kDiskFull);
    // The recorded name shows that a named temporary file was used.
    EXPECT_TRUE(std::regex_match(FilePart(gJob.temporaryPath),
                                 std::regex(R"(brelvix[a-j]{10}[a-z]{5}\.pcx)")))
        << gJob.temporaryPath;
    EXPECT_TRUE(FolderNames(out).empty());
    SetPcxWriteLimit(-1);
    EXPECT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"pic.pcx"});
    // Cleared so that later tests in this process do not see the variable.
    unsetenv("BRELVIX_TEST_NO_TMPFILE");
}

TEST_F(Convert, SaveNeverWritesOverAnExistingFile) {
    // SavePcx must refuse with kWriteError both a path that exists, whose bytes stay as they were,
    // and a path in a missing folder. A free path is written.
    PcxPicture pcx = HandOverToPcx(MakePatternImage(4, 4));
    ASSERT_TRUE(pcx);
    const std::string path = out + "taken.pcx";
    ASSERT_TRUE(WriteFile(path, "someone else's"));
    EXPECT_EQ(SavePcx(pcx, path), Reason::kWriteError);
    EXPECT_EQ(ReadFile(path), "someone else's");
    EXPECT_EQ(SavePcx(pcx, out + "missing/folder.pcx"), Reason::kWriteError);
    EXPECT_EQ(SavePcx(pcx, out + "free.pcx"), Reason::kNone);
}

TEST_F(Convert, MaskWithSubFoldersCreatesThem) {
    // A backslash in the mask also separates folders, and the second case expects the folder name
    // in lower case.
    const std::pair<const char*, const char*> cases[] = {
        {"sub/deeper/%filename%.%ext%", "sub/deeper/pic.pcx"},
        {"Other\\%filename%.%ext%", "other/pic.pcx"},
    };
    UseInput(MakePatternImage(9, 9));
    for (const auto& [mask, expected] : cases) {
        gSettings.filenameMask = mask;
        ASSERT_EQ(ConvertJobFile(), Reason::kNone) << mask;
        EXPECT_EQ(gJob.outputPath, out + expected);
        EXPECT_EQ(DecodeWith("netpbm", out + expected).width, 9) << mask;
        // Only the top of the output folder is searched for a leftover temporary name.
        EXPECT_FALSE(HasTemporaryFile(out)) << mask;
    }
}

TEST_F(Convert, FolderAtTheOutputPathFailsAndLeavesNoTemporaryFile) {
    UseInput(MakePatternImage(9, 9));
    // A folder named pic.pcx blocks the final rename. It must fail with kRenameFailed, keep the
    // folder, and leave no temporary file beside it.
    fs::create_directories(out + "pic.pcx");
    EXPECT_EQ(ConvertJobFile(), Reason::kRenameFailed);
    EXPECT_TRUE(fs::is_directory(out + "pic.pcx"));
    EXPECT_EQ(FolderNames(out), std::vector<std::string>{"pic.pcx"});
}

TEST_F(Convert, UnreadableInputFailsAndWritesNothing) {
    // An empty file and PNG bytes under a .bmp name must both be refused as not BMP.
    ASSERT_TRUE(WriteFile(in + "empty.bmp", ""));
    FIBITMAP* png = MakePatternImage(5, 5).release();
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, png, (in + "png.bmp").c_str(), 0));
    FreeImage_Unload(png);
    const std::pair<const char*, Reason> cases[] = {
        {"missing.bmp", Reason::kMissing},
        {"empty.bmp", Reason::kNotBmp}, // too short for any header
        {"png.bmp", Reason::kNotBmp},
    };
    for (const auto& [name, reason] : cases) {
        ResetEngineJob();
        gJob.outputFolder = out;
        gJob.currentInput = in + name;
        // 99 shows that a failed read sets the source depth back to 0.
        gJob.sourceBitDepth = 99;
        EXPECT_EQ(ConvertJobFile(), reason) << name;
        EXPECT_EQ(gJob.sourceBitDepth, 0) << name;
        EXPECT_EQ(gJob.outputPath, "") << name;
        EXPECT_TRUE(FolderNames(out).empty()) << name;
    }
}

TEST_F(Convert, RleAndDibFilesLoadLikeBmp) {
    Image source = MakePatternImage(12, 6);
    // The .rle and .dib extensions and an upper-case .BMP are all read as BMP; each output
    // replaces the one from the case before.
    for (const char* name : {"pic.rle", "pic.dib", "pic.BMP"}) {
        UseInput(source, name);
        ASSERT_EQ(ConvertJobFile(), Reason::kNone) << name;
        EXPECT_TRUE(DecodeWith("netpbm", out + "pic.pcx").pixels == ToRgb(source).pixels) << name;
    }
}

TEST_F(Convert, SizeAndDepthReachTheFileName) {
    UseInput(MakePaletteImage(40, 20));
    // 50 percent of 40 × 20 gives 20 × 10. %bpp% becomes the output depth 24, although the palette
    // source has 8 bits.
    gSettings.filenameMask = "%filename%_%width%x%height%_%bpp%.%ext%";
    gSettings.doImageResize = 1;
    gSettings.imageWidth = 50;
    gSettings.imageWidthUnit = 1;
    gSettings.imageHeight = 50;
    gSettings.imageHeightUnit = 1;
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(gJob.sourceBitDepth, 8);
    EXPECT_EQ(gJob.outputWidth, 20);
    EXPECT_EQ(gJob.outputHeight, 10);
    EXPECT_EQ(gJob.outputPath, out + "pic_20x10_24.pcx");
    EXPECT_EQ(DecodeWith("netpbm", gJob.outputPath).width, 20);
}

TEST_F(Convert, GreyscaleAndThresholdGiveABlackAndWhitePcx) {
    UseInput(MakePatternImage(30, 20));
    gSettings.doImageGreyscale = 1;
    gSettings.doImageThreshold = 1;
    // Greyscale, then a threshold at 128, must leave only black and white in the decoded file.
    gSettings.imageThreshold = 128;
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    RgbImage decoded = DecodeWith("netpbm", out + "pic.pcx");
    ASSERT_EQ(decoded.width, 30);
    std::set<std::tuple<int, int, int>> colours;
    for (size_t i = 0; i < decoded.pixels.size(); i += 3)
        colours.insert({decoded.pixels[i], decoded.pixels[i + 1], decoded.pixels[i + 2]});
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}}));
}

TEST_F(Convert, PictureTooWideForPcxFails) {
    UseInput(MakePatternImage(10, 1));
    gSettings.doImageResize = 1;
    // One column past kMaxPcxWidth must fail without writing a file.
    gSettings.imageWidth = kMaxPcxWidth + 1;
    gSettings.imageHeight = 1;
    EXPECT_EQ(ConvertJobFile(), Reason::kResultTooLarge);
    EXPECT_TRUE(FolderNames(out).empty());
    // The widest picture: right edge and bytes per line still fit their 16 bits.
    gSettings.imageWidth = kMaxPcxWidth;
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    const std::string header = ReadFile(out + "pic.pcx").substr(0, 128);
    ASSERT_EQ(header.size(), 128u);
    // Reads a little-endian 16-bit header field at a byte offset.
    auto word = [&](size_t at) {
        return static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8;
    };
    // Offset 8 holds the right edge, width − 1; offset 66 holds the bytes per line of a plane,
    // here the width.
    EXPECT_EQ(word(8), kMaxPcxWidth - 1);
    EXPECT_EQ(word(66), kMaxPcxWidth);
    // netpbm reads the edges as signed numbers, up to 32768 pixels.
    gSettings.imageWidth = 32768;
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(DecodeWith("netpbm", out + "pic.pcx").width, 32768);
}

TEST_F(Convert, PathsReachTheWriterUnchanged) {
    // Spaces, non-ASCII letters and quotes in folder and file names must reach the file system as
    // given, with only the extension changed.
    const std::string folder = out + "Ausgabe ü 日本 'x'/";
    fs::create_directories(folder);
    gJob.outputFolder = folder;
    UseInput(MakePatternImage(6, 6), "Straße.bmp");
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"Straße.pcx"});
}

TEST_F(Convert, KeptSubFolderHoldsTheTemporaryAndTheFinalFile) {
    fs::create_directories(out + "trip/");
    gJob.currentSubFolder = "trip/";
    // With keepSubfolders on, both the temporary file and the final file go into the current
    // subfolder below the output folder.
    gSettings.keepSubfolders = 1;
    UseInput(MakePatternImage(6, 6));
    ASSERT_TRUE(WriteFile(out + "trip/pic.pcx", "older")); // replaced through a temporary name
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(gJob.temporaryPath.rfind(out + "trip/brelvix", 0), 0u);
    EXPECT_EQ(gJob.outputPath, out + "trip/pic.pcx");
    EXPECT_EQ(FolderNames(out + "trip/"), std::vector<std::string>{"pic.pcx"});
}

// Runs ConvertFile as a user without privileges, whom permissions stop.
Reason ConvertWithoutPrivileges() {
    // A negative result means the conversion did not run; otherwise the Reason comes back as an
    // int.
    const int reason = RunWithoutPrivileges([] { return static_cast<int>(ConvertJobFile()); });
    if (reason < 0) {
        ADD_FAILURE() << "the unprivileged conversion did not run";
        // kNone differs from each reason the unprivileged cases expect, so their check fails as
        // well.
        return Reason::kNone;
    }
    return static_cast<Reason>(reason);
}

TEST_F(Convert, EveryFailureSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Reason expected;
        bool unprivileged = false;
    };
    // The folders are open to the unprivileged user, the output folder writable.
    ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod(in.c_str(), 0755), 0);
    const Case cases[] = {
        {"missing", [&] { gJob.currentInput = in + "missing.bmp"; }, Reason::kMissing},
        {"not a BMP",
         [&] {
             Image png = MakePatternImage(5, 5);
             ASSERT_TRUE(FreeImage_Save(FIF_PNG, png.get(), gJob.currentInput.c_str(), 0));
         },
         Reason::kNotBmp},
        {"unreadable", [&] { ASSERT_EQ(chmod(gJob.currentInput.c_str(), 0), 0); },
         Reason::kReadDenied, true},
        {"output folder not writable", [&] { ASSERT_EQ(chmod(out.c_str(), 0555), 0); },
         Reason::kWriteDenied, true},
        {"disk full", [] { SetPcxWriteLimit(100); }, Reason::kDiskFull},
        {"replaces the input",
         [&] {
             // The input folder as the output folder, with a .bmp mask, makes the output path the
             // input itself.
             gJob.outputFolder = in;
             gSettings.filenameMask = "%filename%.bmp";
         },
         Reason::kReplacesInput},
        {"mask folder taken by a file",
         [&] {
             // A file named taken stands where the mask needs a folder.
             ASSERT_TRUE(WriteFile(out + "taken", "a file"));
             gSettings.filenameMask = "taken/%filename%.%ext%";
         },
         Reason::kOutputFolderFailed},
        {"resized beyond the bounds",
         [] {
             // 30000 × 30000 is 900,000,000 pixels, far above the 268,435,456 of a 16384 × 16384
             // picture that the bounds test accepts.
             gSettings.doImageResize = 1;
             gSettings.imageWidth = 30000;
             gSettings.imageHeight = 30000;
         },
         Reason::kResultTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineJob();
        SetPcxWriteLimit(-1);
        fs::remove_all(out);
        fs::create_directories(out);
        // Each case starts from an empty output folder that is fully writable again.
        ASSERT_EQ(chmod(out.c_str(), 0777), 0);
        gJob.outputFolder = out;
        UseInput(MakePatternImage(200, 100));
        ASSERT_EQ(chmod(gJob.currentInput.c_str(), 0644), 0);
        c.prepare();
        // The input as prepared, read with the permission its owner can give itself
        // (a user other than root cannot read a file of mode 0).
        struct stat prepared {};
        // stat shows whether an input exists at all; the missing case has none.
        const bool exists = stat(gJob.currentInput.c_str(), &prepared) == 0;
        if (exists) chmod(gJob.currentInput.c_str(), 0644);
        const std::string before = ReadFile(gJob.currentInput);
        // st_mode & 07777 keeps only the permission bits, so chmod restores exactly the mode that
        // prepare set.
        if (exists) chmod(gJob.currentInput.c_str(), prepared.st_mode & 07777);
        const std::vector<std::string> names = FolderNames(out);
        // Only the permission cases run unprivileged, because root can read and write regardless
        // of mode bits.
        EXPECT_EQ(c.unprivileged ? ConvertWithoutPrivileges() : ConvertJobFile(), c.expected);
        // Nothing was written, and the input is as it was.
        EXPECT_EQ(FolderNames(out), names);
        // Undoes a 0555 mode so that the next case can clear the folder.
        ASSERT_EQ(chmod(out.c_str(), 0777), 0);
        if (PathExists(gJob.currentInput)) {
            ASSERT_EQ(chmod(gJob.currentInput.c_str(), 0644), 0);
            EXPECT_TRUE(ReadFile(gJob.currentInput) == before);
        }
        std::error_code ec;
        fs::remove(gJob.currentInput, ec);
    }
    SetPcxWriteLimit(-1);
}

TEST_F(Convert, OutputNeverReplacesItsInput) {
    struct Case {
        const char* name;
        std::function<void(const std::string& input, const std::string& output)> link;
    };
    // Same path writes beside the input with a .bmp mask; the link cases make out/pic.pcx another
    // name for the input.
    const Case cases[] = {
        {"same path", {}},
        {"hard link", [](const std::string& input,
                         const std::string& output) { fs::create_hard_link(input, output); }},
        {"symbolic link", [](const std::string& input,
                             const std::string& output) { fs::create_symlink(input, output); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineJob();
        fs::remove_all(in);
        fs::create_directories(in);
        UseInput(MakePatternImage(20, 10));
        const std::string before = ReadFile(gJob.currentInput);
        if (c.link) {
            gJob.outputFolder = out;
            // Creating a link fails on an existing name, so any older pic.pcx goes first.
            fs::remove(out + "pic.pcx");
            c.link(gJob.currentInput, out + "pic.pcx");
        } else {
            gJob.outputFolder = in;
            gSettings.filenameMask = "%filename%.bmp";
        }
        const std::vector<std::string> inNames = FolderNames(in);
        const std::vector<std::string> outNames = FolderNames(out);
        // Nothing may be written: the input bytes and both folder listings stay as they were.
        EXPECT_EQ(ConvertJobFile(), Reason::kReplacesInput);
        EXPECT_TRUE(ReadFile(gJob.currentInput) == before);
        EXPECT_EQ(FolderNames(in), inNames);
        EXPECT_EQ(FolderNames(out), outNames);
    }
}

// Device of a path's file system.
dev_t DeviceOf(const std::string& path) {
    struct stat st {};
    // A failed stat gives 0, so two failed calls compare equal and the test below skips.
    return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

TEST_F(Convert, TemporaryFileLiesInTheFinalFilesFolder) {
    UseInput(MakePatternImage(9, 7));
    gSettings.filenameMask = "sub/%filename%.%ext%";
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    ASSERT_EQ(ConvertJobFile(), Reason::kNone); // the replacement has a temporary name
    EXPECT_EQ(FolderPart(gJob.temporaryPath), out + "sub/");
    EXPECT_EQ(FolderNames(out + "sub/"), std::vector<std::string>{"pic.pcx"});

    // A mask whose folder lies on another file system.
    const std::string elsewhere =
        "/dev/shm/brelvix-test-" + FilePart(temp.path.substr(0, temp.path.size() - 1));
    // The folder under /dev/shm takes the temporary folder's last name, so each test folder gets
    // its own.
    fs::create_directories(elsewhere);
    // Its destructor removes the folder even when the test skips or an assertion ends it early.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{elsewhere};
    if (DeviceOf(elsewhere) == DeviceOf(out)) GTEST_SKIP() << "/dev/shm is on the same file system";
    // A rename cannot move a file between file systems, so a temporary file made in out/ could not
    // be renamed into place behind this link.
    fs::create_directory_symlink(elsewhere, out + "memory");
    gSettings.filenameMask = "memory/%filename%.%ext%";
    ASSERT_EQ(ConvertJobFile(), Reason::kNone);
    EXPECT_EQ(FolderNames(elsewhere), std::vector<std::string>{"pic.pcx"});
    EXPECT_TRUE(DecodeWith("netpbm", elsewhere + "/pic.pcx").pixels ==
                ToRgb(MakePatternImage(9, 7)).pixels);
    // out itself must hold only the link and sub, with no temporary file.
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"memory", "sub"}));
}

TEST_F(Convert, ResultsBeyondTheBoundsFailAtOnce) {
    // A picture of 65530 x 3 in a few kilobytes of RLE8 data, whose turn by
    // 33 degrees would need a canvas of about two gigapixels.
    RgbImage line;
    // 65530 × 3 pixels of the same 0x80 value take under 4000 bytes as RLE8, so a small input
    // leads to huge results.
    line.width = 65530;
    line.height = 3;
    line.pixels.assign(static_cast<size_t>(line.width) * line.height * 3, 0x80);
    BmpLayout rle;
    rle.bpp = 8;
    rle.compression = 1;
    const std::string bytes = EncodeBmp(line, rle);
    ASSERT_FALSE(bytes.empty());
    ASSERT_LT(bytes.size(), 4000u);
    gJob.currentInput = in + "line.bmp";
    ASSERT_TRUE(WriteFile(gJob.currentInput, bytes));

    struct Case {
        const char* name;
        std::function<void()> settings;
        Reason expected;
    };
    const Case cases[] = {
        {"turned by 33 degrees",
         [] {
             // At 33°, cos ≈ 0.8387 and sin ≈ 0.5446, so the canvas is about 65530 × 0.8387 + 3 ×
             // 0.5446 ≈ 54960 wide by 65530 × 0.5446 + 3 × 0.8387 ≈ 35693 high.
             gSettings.doImageRotation = 1;
             gSettings.imageRotation = 33;
         },
         Reason::kResultTooLarge},
        {"resized to 65530 x 90000 by percentages",
         [] {
             // 100 % of the width and 3,000,000 % of 3 rows give 65530 × 90000, about 5.9 billion
             // pixels.
             gSettings.doImageResize = 1;
             gSettings.imageWidth = 100;
             gSettings.imageWidthUnit = 1;
             gSettings.imageHeight = 3000000;
             gSettings.imageHeightUnit = 1;
         },
         Reason::kResultTooLarge},
        // A quarter turn stays within the bounds.
        {"a quarter turn",
         [] {
             // A quarter turn gives 3 × 65530, under 200,000 pixels.
             gSettings.doImageRotation = 1;
             gSettings.imageRotation = 90;
         },
         Reason::kNone},
        // The turn about the centre keeps the size.
        {"turned on its own canvas",
         [] {
             gSettings.doImageRotation = 1;
             gSettings.imageRotation = 33;
             gSettings.imageRotationType = 1;
         },
         Reason::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineJob();
        gJob.outputFolder = out;
        gJob.currentInput = in + "line.bmp";
        c.settings();
        EXPECT_EQ(ConvertJobFile(), c.expected);
        // A successful case leaves exactly line.pcx; a failing one leaves nothing.
        EXPECT_EQ(FolderNames(out), c.expected == Reason::kNone
                                        ? std::vector<std::string>{"line.pcx"}
                                        : std::vector<std::string>{});
        std::error_code ec;
        fs::remove(out + "line.pcx", ec);
    }
}

TEST(ResultBounds, AreThoseOfALoadedPictureAndOfPcx) {
    // Each side is limited by the PCX maxima, whatever the pixel total.
    EXPECT_TRUE(WithinResultBounds(kMaxPcxWidth, 1));
    EXPECT_FALSE(WithinResultBounds(kMaxPcxWidth + 1, 1));
    EXPECT_TRUE(WithinResultBounds(1, kMaxPcxHeight));
    EXPECT_FALSE(WithinResultBounds(1, kMaxPcxHeight + 1));
    EXPECT_TRUE(WithinResultBounds(16384, 16384)); // kMaxPixels exactly
    EXPECT_FALSE(WithinResultBounds(16384, 16385));
    EXPECT_FALSE(WithinResultBounds(0, 5));
    // 2^40 × 2^40 is 2^80 pixels, a product no int64 can hold, and it must still be rejected.
    EXPECT_FALSE(WithinResultBounds(int64_t{1} << 40, int64_t{1} << 40));
}

TEST(ResultBounds, RotatedSizeIsTheSizeFreeImageGives) {
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {37, 23}, {3, 40}, {90, 7}, {16, 16}};
    // Every whole angle from 1 to 359 is compared with the canvas FreeImage_Rotate allocates, on
    // tiny, thin, odd and square sizes.
    for (const auto& [width, height] : sizes) {
        Image picture(FreeImage_Allocate(width, height, 24));
        for (int angle = 1; angle < 360; ++angle) {
            // Only the canvas size is compared, so the background colour does not matter.
            RGBQUAD background{};
            Image turned(FreeImage_Rotate(picture.get(), angle, &background));
            ASSERT_TRUE(turned);
            const PictureSize size = RotatedSize(width, height, angle);
            EXPECT_EQ(size.width, turned.Width()) << width << "x" << height << " by " << angle;
            EXPECT_EQ(size.height, turned.Height()) << width << "x" << height << " by " << angle;
        }
    }
}

} // namespace
