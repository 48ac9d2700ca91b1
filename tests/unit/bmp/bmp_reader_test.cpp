/*
 * Tests the BMP loader on its own. Each layout in the variant table must load at the expected
 * in-memory depth and report the depth the file stores. It must also match the quantised source
 * and, where the variant asks, ImageMagick's reading. A table of broken files must each be refused
 * with one set reason, both by LoadBmp and by the whole-picture and streamed conversions. A seeded
 * damage loop checks that any corrupted or cut copy either loads within the side and pixel bounds
 * or is refused for a file fault.
 */
#include "bmp_cases.h"
#include "bmp_writer.h"
#include "engine/bmp_reader.h"
#include "engine/convert.h"
#include "job_file.h"
#include "test_support.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace {

// The picture as the program exports it: 24-bit pixels through the palette, alpha
// dropped. (The loader never gives 16-bit pictures, which this export would copy
// unconverted.)
RgbImage ToRgb(const Image& image) {
    RgbImage out;
    out.width = image.Width();
    out.height = image.Height();
    // The rows are packed with no padding: the pitch passed below is exactly width*3, so this
    // buffer size matches what FreeImage writes.
    std::vector<uint8_t> bgr(static_cast<size_t>(out.width) * out.height * 3);
    // TRUE asks for the rows top-down rather than in FreeImage's bottom-up storage, and the masks
    // ask for 24-bit output in FreeImage's own byte order.
    FreeImage_ConvertToRawBits(bgr.data(), image.get(), out.width * 3, 24, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    out.pixels.resize(bgr.size());
    // FreeImage's byte order is given by the FI_RGBA_* indexes (blue first on little-endian
    // builds), so each pixel is reordered to red, green, blue.
    for (size_t i = 0; i < bgr.size(); i += 3) {
        out.pixels[i] = bgr[i + FI_RGBA_RED];
        out.pixels[i + 1] = bgr[i + FI_RGBA_GREEN];
        out.pixels[i + 2] = bgr[i + FI_RGBA_BLUE];
    }
    return out;
}

class BmpVariants : public ::testing::TestWithParam<Variant> {};

TEST_P(BmpVariants, LoadsTheColoursImageMagickReads) {
    const Variant& v = GetParam();
    TempFolder temp;
    const std::string path = temp.File(std::string(v.name) + ".bmp");
    const RgbImage source = MakeTestPicture(v.width, v.height, v.colours);
    ASSERT_TRUE(WriteBmpFile(path, source, v.layout));

    // These start at values a successful load must overwrite (kStopped rather than kNone, depth
    // 0), so a loader that leaves the out-parameters untouched fails the checks.
    Reason why = Reason::kStopped;
    int fileBpp = 0;
    Image image = LoadBmp(path, &why, &fileBpp);
    ASSERT_TRUE(image) << v.name;
    EXPECT_EQ(why, Reason::kNone);
    // The in-memory depth (v.bpp) can differ from the stored depth (v.layout.bpp), which is
    // checked separately through fileBpp.
    EXPECT_EQ(image.Bpp(), v.bpp);
    EXPECT_EQ(fileBpp, v.layout.bpp);
    const RgbImage loaded = ToRgb(image);
    // Against the pixels the file holds.
    EXPECT_EQ(Compare(loaded, Quantised(source, v.layout)), "");
    // Only variants marked magick get the ImageMagick cross-check.
    if (v.magick) {
        const RgbImage magick = MagickReference(path, v.layout);
        ASSERT_GT(magick.width, 0) << "ImageMagick cannot read " << path;
        EXPECT_EQ(Compare(loaded, magick), "");
    }
    // A non-negative alpha means the variant expects one constant alpha in every pixel, which
    // needs a 32-bit image to hold it.
    if (v.alpha >= 0) {
        ASSERT_EQ(image.Bpp(), 32);
        for (int y = 0; y < v.height; ++y) {
            // Scan lines are read raw, so the alpha byte is found with FI_RGBA_ALPHA; FreeImage
            // counts y from the bottom, which does not matter for a constant value.
            const BYTE* p = FreeImage_GetScanLine(image.get(), y);
            for (int x = 0; x < v.width; ++x)
                ASSERT_EQ(p[4 * x + FI_RGBA_ALPHA], v.alpha) << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpVariants,
                         ::testing::ValuesIn(VariantTable().begin(), VariantTable().end()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Files that must be refused ----

std::string Bmp(const BmpLayout& layout, int width = 13, int height = 7, int colours = 0) {
    // By default this encodes a 13x7 test picture, and colours 0 gives the gradient picture used
    // for true-colour layouts.
    return EncodeBmp(MakeTestPicture(width, height, colours), layout);
}

// One refused-file case: make receives the intended path, writes whatever bytes, folder or nothing
// the case needs, and returns the path to load.
struct BadFile {
    const char* name;
    Reason reason;                                            // what the loader says
    std::function<std::string(const std::string& path)> make; // writes the file, or not
};

// The write result is ignored here; a failed write would show up later as an unexpected reason.
std::string Write(const std::string& path, const std::string& bytes) {
    WriteFile(path, bytes);
    return path;
}

// Fields are patched at their standard BMP byte offsets: 10 pixel data offset, 14 info header
// size, 18 width, 22 height, 26 planes, 28 bits per pixel, 30 compression. Compression values
// follow the BMP codes (1 RLE8, 2 RLE4, 3 bit fields, 4 JPEG, 5 PNG, 11 CMYK).
const BadFile kBadFiles[] = {
    {"missing", Reason::kMissing, [](const std::string& p) { return p; }},
    {"folder", Reason::kNotRegularFile,
     [](const std::string& p) {
         // The error_code overload keeps a failure to create the folder from throwing.
         std::error_code ec;
         std::filesystem::create_directory(p, ec);
         return p;
     }},
    {"empty", Reason::kNotBmp, [](const std::string& p) { return Write(p, ""); }},
    {"png_named_bmp", Reason::kNotBmp,
     [](const std::string& p) {
         // ImageMagick's convert command writes a real PNG under the .bmp name, so the refusal has
         // to come from the content, not the extension.
         RunCommand("convert -size 8x8 xc:red png:" + ShellQuote(p));
         return p;
     }},
    {"text", Reason::kNotBmp,
     [](const std::string& p) { return Write(p, "BM is not a picture\n"); }},
    {"header_only", Reason::kTruncated,
     [](const std::string& p) { return Write(p, Bmp({.bpp = 24}).substr(0, 54)); }},
    {"truncated_header", Reason::kTruncated,
     [](const std::string& p) { return Write(p, Bmp({.bpp = 24}).substr(0, 30)); }},
    {"truncated_pixels", Reason::kTruncated,
     [](const std::string& p) {
         // At 24 bits a 101-pixel row is 303 bytes padded to 304, so cutting the file in half
         // lands well inside the pixel rows.
         std::string b = Bmp({.bpp = 24}, 101, 37);
         return Write(p, b.substr(0, b.size() / 2));
     }},
    {"last_line_short", Reason::kTruncated,
     [](const std::string& p) {
         // Dropping one byte leaves only the last row in the file one byte short.
         std::string b = Bmp({.bpp = 24}, 101, 37);
         return Write(p, b.substr(0, b.size() - 1));
     }},
    {"truncated_v5", Reason::kTruncated, // the pixel data after a long header is checked too
     [](const std::string& p) {
         std::string b = Bmp({.bpp = 24, .headerSize = 124}, 101, 37);
         return Write(p, b.substr(0, b.size() - 200));
     }},
    {"truncated_fields", Reason::kTruncated,
     [](const std::string& p) {
         std::string b = Bmp({.bpp = 16, .compression = 3, .masks = k444}, 101, 37);
         return Write(p, b.substr(0, b.size() - 7));
     }},
    {"offset_past_end", Reason::kTruncated,
     [](const std::string& p) {
         std::string b = Bmp({.bpp = 24});
         // The pixel offset points 10 bytes beyond the end of the file.
         return Write(p, PatchedBmp(b, 10, static_cast<uint32_t>(b.size() + 10)));
     }},
    {"offset_at_end", Reason::kTruncated,
     [](const std::string& p) {
         std::string b = Bmp({.bpp = 8, .compression = 1}, 13, 7, 5);
         // For RLE8 the offset equals the file size, leaving zero bytes of compressed data, which
         // must still count as truncated.
         return Write(p, PatchedBmp(b, 10, static_cast<uint32_t>(b.size())));
     }},
    {"offset_inside_header", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 10, 20)); }},
    {"no_room_for_palette", Reason::kBadPalette,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 8}, 13, 7, 5), 10, 54)); }},
    {"zero_width", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 18, 0)); }},
    {"zero_height", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 22, 0)); }},
    {"negative_width", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 18, 0xFFFFFFF3u)); }},
    {"most_negative_height", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 22, 0x80000000u)); }},
    {"two_planes", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 26, 2, 2)); }},
    {"depth_7", Reason::kUnsupportedDepth,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 28, 7, 2)); }},
    {"jpeg_inside", Reason::kUnsupportedCompression,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 30, 4)); }},
    {"rle8_on_24_bits", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 30, 1)); }},
    {"os2_huffman", Reason::kUnsupportedCompression,
     [](const std::string& p) {
         // An OS/2 header of 64 bytes with compression 3, which under that header means Huffman 1D
         // rather than bit fields.
         return Write(p, PatchedBmp(Bmp({.bpp = 1, .headerSize = 64}, 13, 7, 2), 30, 3));
     }},
    {"header_size_200", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 14, 200)); }},
    {"header_size_100", Reason::kUnsupportedHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 14, 100)); }},
    {"overlapping_masks", Reason::kBadMasks,
     [](const std::string& p) {
         // The green mask shares bit 0x0800 with the red mask.
         return Write(p, Bmp({.bpp = 16, .compression = 3, .masks = {0xF800, 0x0FE0, 0x1F, 0}}));
     }},
    {"gappy_mask", Reason::kBadMasks,
     [](const std::string& p) {
         // 0xF0F0 is not one contiguous run of bits.
         return Write(p, Bmp({.bpp = 32, .compression = 3, .masks = {0xFF0000, 0xF0F0, 0xFF, 0}}));
     }},
    {"mask_past_16_bits", Reason::kBadMasks,
     [](const std::string& p) {
         // The red mask 0x1F0000 sets bits above the 16 that a pixel of this depth holds.
         return Write(p, Bmp({.bpp = 16, .compression = 3, .masks = {0x1F0000, 0x7E0, 0x1F, 0}}));
     }},
    {"rle_without_end", Reason::kTruncated,
     [](const std::string& p) {
         // Keeping two thirds of the RLE8 bytes drops the end-of-bitmap mark along with the later
         // lines.
         std::string b = Bmp({.bpp = 8, .compression = 1}, 101, 37, 30);
         return Write(p, b.substr(0, b.size() * 2 / 3));
     }},
    {"rle4_bomb_65536", Reason::kTooLarge, // 122 bytes declaring 65536 x 65536
     [](const std::string& p) {
         // Only an end-of-line mark and an end-of-bitmap mark follow, and 65536 is one more than
         // the largest side accepted.
         return Write(p, HandmadeBmp(65536, 65536, 4, 2, 16, std::string("\0\0\0\1", 4)));
     }},
    {"rle8_bomb_30000", Reason::kTooLarge, // 76 bytes declaring 30000 x 30000
     [](const std::string& p) {
         // The data is one run of 255 pixels of index 1, an end-of-line mark and the end-of-bitmap
         // mark.
         return Write(p, HandmadeBmp(30000, 30000, 8, 1, 4, std::string("\xFF\1\0\0\0\1", 6)));
     }},
    {"rle8_bomb_16000",
     Reason::kTruncated, // within the size bounds, but far too large for its 76 bytes
     [](const std::string& p) {
         // The same 6 bytes as above: 16000 x 16000 passes the side and pixel bounds, so the
         // refusal comes only from the data being far too short for that area.
         return Write(p, HandmadeBmp(16000, 16000, 8, 1, 4, std::string("\xFF\1\0\0\0\1", 6)));
     }},
    {"rle8_over_max_pixels",
     Reason::kTooLarge, // enough data for the RLE allowance, more than the pixel bound
     [](const std::string& p) {
         // Each line is 39 runs of 255 pixels (9945 of the 20000) plus an end-of-line mark, 80
         // bytes in all. 20000 such lines pass the RLE allowance, while 20000 x 20000 =
         // 400,000,000 pixels exceeds the pixel bound.
         std::string line;
         for (int i = 0; i < 39; ++i)
             line += "\xFF\1";
         line += std::string(2, '\0');
         std::string lines;
         for (int i = 0; i < 20000; ++i)
             lines += line;
         // The end-of-bitmap mark closes the data after the last line.
         return Write(p, HandmadeBmp(20000, 20000, 8, 1, 4, lines + std::string("\0\1", 2)));
     }},
    {"width_65536", Reason::kTooLarge,
     [](const std::string& p) { return Write(p, Bmp({.bpp = 8}, 65536, 1, 2)); }},
    {"height_70000", Reason::kTooLarge,
     [](const std::string& p) { return Write(p, Bmp({.bpp = 1}, 1, 70000, 2)); }},
    {"top_down_height_70000", Reason::kTooLarge,
     [](const std::string& p) { return Write(p, Bmp({.bpp = 1, .topDown = true}, 1, 70000, 2)); }},
    {"header_size_8", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 14, 8)); }},
    {"header_size_13", Reason::kUnsupportedHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 14, 13)); }},
    {"png_inside", Reason::kUnsupportedCompression,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 30, 5)); }},
    {"cmyk_compression", Reason::kUnsupportedCompression,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 30, 11)); }},
    {"bit_fields_on_8_bits", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 8}, 13, 7, 5), 30, 3)); }},
    {"depth_0", Reason::kUnsupportedDepth,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 28, 0, 2)); }},
    {"depth_64", Reason::kUnsupportedDepth,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 24}), 28, 64, 2)); }},
    {"masks_past_end", Reason::kTruncated, // a 40-byte header with bit fields, cut in its masks
     [](const std::string& p) {
         // The 60 bytes are the 14-byte file header, the 40-byte info header and 6 of the 12 bytes
         // of the three masks.
         return Write(p, Bmp({.bpp = 16, .compression = 3, .masks = k565}).substr(0, 60));
     }},
    {"palette_offset_inside_header", Reason::kBadHeader,
     [](const std::string& p) { return Write(p, PatchedBmp(Bmp({.bpp = 8}, 13, 7, 5), 10, 40)); }},
    {"pixels_over_max",
     Reason::kTooLarge, // both sides within 65535, 256 Mi pixels and one more row
     [](const std::string& p) {
         // 16384 x 16385 = 268,451,840 pixels, which is 16384 over 256 Mi (268,435,456); the data
         // is only an end-of-bitmap mark.
         return Write(p, HandmadeBmp(16384, 16385, 8, 1, 2, std::string("\0\1", 2)));
     }},
};

// gtest prints parameters through PrintTo, so failure messages show the case name instead of the
// raw bytes of the struct and its std::function.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

class BmpBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BmpBadFiles, GiveAnEmptyImageAndTheirReason) {
    TempFolder temp;
    // make may create nothing at all (the missing case), and it returns the path to load.
    const std::string path = GetParam().make(temp.File("input.bmp"));
    // These start at values a refusal must overwrite: kNone for the reason and -1 for the depth.
    Reason why = Reason::kNone;
    int fileBpp = -1;
    Image image = LoadBmp(path, &why, &fileBpp);
    // On an unexpected success the message shows the size that was loaded.
    EXPECT_FALSE(image) << GetParam().name << ": " << image.Width() << "x" << image.Height();
    EXPECT_EQ(ReasonKey(why), ReasonKey(GetParam().reason));
    EXPECT_EQ(fileBpp, 0);
    // A conversion refuses it for the same reason, streamed or from the whole picture.
    for (const ConvertMode& mode : {ConvertMode{.wholePicture = true}, ConvertMode{}}) {
        PrepareJob(temp, path);
        EXPECT_EQ(ReasonKey(ConvertJobFile(mode)), ReasonKey(GetParam().reason))
            << (mode.wholePicture ? "whole picture" : "streamed");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BmpBadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest sides PCX can store are accepted.
TEST(BmpReader, AcceptsSidesOf65535) {
    TempFolder temp;
    // The paths end in .dib and .rle, so acceptance here does not rest on a .bmp extension.
    const std::string wide = temp.File("wide.dib"), tall = temp.File("tall.rle");
    // 1-bit pixels keep these files small even with a side of 65535.
    ASSERT_TRUE(WriteBmpFile(wide, MakeTestPicture(65535, 2, 2), {.bpp = 1}));
    // The tall picture is stored top-down, so its height field is negative, and 65535 must still
    // be accepted after the sign is removed.
    ASSERT_TRUE(WriteBmpFile(tall, MakeTestPicture(2, 65535, 2), {.bpp = 1, .topDown = true}));
    Image a = LoadBmp(wide), b = LoadBmp(tall);
    EXPECT_EQ(a.Width(), 65535);
    EXPECT_EQ(a.Height(), 2);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 65535);
}

// A blank RLE picture needs only its end mark, within the allowance.
TEST(BmpReader, ReadsBlankRlePictureOfEndMarkOnly) {
    TempFolder temp;
    const std::string path = temp.File("blank.bmp");
    // A 2000 x 1000 file at 8 bits whose RLE8 data is the end-of-bitmap mark alone, so no pixel is
    // coded.
    WriteFile(path, HandmadeBmp(2000, 1000, 8, 1, 2, std::string("\0\1", 2)));
    Image image = LoadBmp(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Bpp(), 8);
    const RgbImage rgb = ToRgb(image);
    // The first and the last pixel hold the same level, so the uncoded area is filled throughout.
    EXPECT_EQ(rgb.At(0, 0)[2], 10);
    EXPECT_EQ(rgb.At(1999, 999)[2], 10);
}

} // namespace

// Damaged copies of valid files (bytes changed in the headers, palette and first
// pixels, or the file cut short) load or are refused, never read outside the file
// or the bitmap (the sanitizer build checks that), and never exceed the bounds.
// The reasons a file of damaged bytes may be refused for.
const std::set<Reason> kFileFaults = {
    Reason::kNotBmp,
    Reason::kBadHeader,
    Reason::kUnsupportedHeader,
    Reason::kUnsupportedDepth,
    Reason::kUnsupportedCompression,
    Reason::kBadMasks,
    Reason::kBadPalette,
    Reason::kTruncated,
    Reason::kTooLarge,
};

TEST(BmpReader, SurvivesDamagedFiles) {
    const BmpLayout layouts[] = {
        {.bpp = 8, .compression = 1, .rleDelta = true},
        {.bpp = 4, .compression = 2},
        {.bpp = 8, .paletteEntries = 20},
        {.bpp = 24, .headerSize = 124},
        {.bpp = 16, .compression = 3, .masks = k444},
        {.bpp = 32, .compression = 3, .headerSize = 56, .masks = kArgb},
        {.bpp = 8, .headerSize = 12},
        {.bpp = 1, .headerSize = 16},
    };
    // BMP_DAMAGE_ROUNDS sets the number of rounds per layout. A non-numeric value makes atoi
    // return 0, which skips the damage rounds and leaves only the cut-length loop.
    const int rounds =
        std::getenv("BMP_DAMAGE_ROUNDS") ? std::atoi(std::getenv("BMP_DAMAGE_ROUNDS")) : 150;
    TempFolder temp;
    const std::string path = temp.File("damaged.bmp");
    // A linear congruential generator with a fixed seed damages the files the same way on every
    // run, so a failure can be replayed from its round number; the shift drops the low bits, whose
    // period is short.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const BmpLayout& layout : layouts) {
        // Paletted layouts get at most 12 colours, fewer when the depth cannot hold them: 2 at 1
        // bit, 12 at 4 and 8 bits. True-colour layouts get 0, the gradient.
        const int colours = layout.bpp <= 8 ? std::min(12, 1 << layout.bpp) : 0;
        const std::string original = EncodeBmp(MakeTestPicture(21, 9, colours), layout);
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < rounds; ++round) {
            std::string bytes = original;
            // Each round changes one to four bytes.
            const int changes = 1 + static_cast<int>(next() % 4);
            for (int i = 0; i < changes; ++i) {
                // Changes fall in the first 200 bytes, or anywhere in a shorter file, which covers
                // the headers, the palette and the first pixels.
                size_t at = next() % std::min<size_t>(bytes.size(), 200);
                // A third of the changes write 0xFF; the rest draw the value with a second call to
                // next().
                bytes[at] = static_cast<char>(next() % 3 == 0 ? 0xFF : next());
            }
            // A quarter of the rounds also cut the file to a random length below its size.
            if (next() % 4 == 0) bytes.resize(next() % bytes.size());
            ASSERT_TRUE(WriteFile(path, bytes));
            Reason why = Reason::kStopped;
            int fileBpp = -1;
            Image image = LoadBmp(path, &why, &fileBpp);
            if (image) {
                EXPECT_EQ(ReasonKey(why), ReasonKey(Reason::kNone));
                EXPECT_GT(fileBpp, 0);
                EXPECT_LE(image.Width(), kMaxSide);
                EXPECT_LE(image.Height(), kMaxSide);
                // The product is taken in 64 bits so that two sides of up to kMaxSide cannot
                // overflow int.
                EXPECT_LE(int64_t{image.Width()} * image.Height(), kMaxPixels);
            } else {
                // Refused for what is wrong with the file, never for the system.
                EXPECT_TRUE(kFileFaults.contains(why))
                    << "refused for " << ReasonKey(why) << " (layout " << layout.bpp
                    << " bits, round " << round << ")";
                EXPECT_EQ(fileBpp, 0);
            }
        }
        // The file cut short and nothing else: shorter than the file header and the
        // smallest picture header (14 and 12 bytes) it is no BMP file; cut later, it is
        // truncated.
        for (size_t size = 0; size < original.size(); size += 1 + size / 8) {
            // size grows by 1 + size/8, so it tries every length from 0 to 8 and then 10, 12, 14,
            // 16, 19, 22, 25, 29 and onward, each step about an eighth larger.
            ASSERT_TRUE(WriteFile(path, original.substr(0, size)));
            Reason why = Reason::kStopped;
            EXPECT_FALSE(LoadBmp(path, &why));
            // Below 26 bytes (the 14-byte file header plus the 12-byte smallest header) the file
            // cannot be recognised: a cut to 25 expects kNotBmp and a cut to 29 expects
            // kTruncated.
            const Reason expected = size < 14 + 12 ? Reason::kNotBmp : Reason::kTruncated;
            EXPECT_EQ(ReasonKey(why), ReasonKey(expected))
                << "cut to " << size << " of " << original.size() << " bytes, layout " << layout.bpp
                << " bits";
        }
    }
}
