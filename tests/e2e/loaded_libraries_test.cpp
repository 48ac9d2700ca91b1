// What a command-line run loads: the dynamic loader's own report.
#include "cli_harness.h"
#include "colour_formula.h"
#include "platform/platform.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

bool Loaded(const CommandResult& run, const std::string& library) {
    return run.err.find(library) != std::string::npos;
}

// Runs brelvix in the sandbox's work folder with the loader reporting the libraries it
// opens on standard error.
CommandResult RunReportingLibraries(const CliSandbox& sandbox, const std::string& args,
                                    const std::string& extraEnv = "") {
    return RunCommand("cd " + ShellQuote(sandbox.work) + " && LD_DEBUG=libs " +
                      sandbox.Command(extraEnv) + " " + args + " </dev/null");
}

// The picture reversed: a half turn, or a flip both ways.
RgbImage HalfTurned(const RgbImage& picture) {
    RgbImage turned = picture;
    for (int i = 0; i < picture.width * picture.height; ++i)
        std::copy_n(picture.pixels.end() - 3 * (i + 1), 3, turned.pixels.begin() + 3 * i);
    return turned;
}

TEST(LoadedLibraries, PlainConversionLoadsNoDevil) {
    CliSandbox sandbox;
    WriteBmpFile(sandbox.Path("pic.bmp"), TestPattern(17, 5));
    MakeFolders(sandbox.Path("out"));
    const CommandResult run = RunCommand("cd " + ShellQuote(sandbox.work) + " && LD_DEBUG=files " +
                                         sandbox.Command() + " -q -i pic.bmp -o out");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("libbrelvix-core.so"), std::string::npos) << "no loader report";
    EXPECT_EQ(run.err.find("libIL.so"), std::string::npos);
    EXPECT_EQ(run.err.find("libILU.so"), std::string::npos);
    const RgbImage pcx = DecodeWith("netpbm", sandbox.Path("out/pic.pcx"));
    EXPECT_EQ(pcx.pixels, TestPattern(17, 5).pixels);
}

// The picture library is opened only when a picture is decoded: the version, the help
// and a request refused before any file is read never load it.
TEST(LoadedLibraries, RunsThatDecodeNothingLoadNoFreeImage) {
    struct Case {
        const char* name;
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"version", "-v", 0},
        {"help", "--help", 0},
        {"missing input", "-i missing.bmp -o out", 1},
    };
    CliSandbox sandbox;
    MakeFolders(sandbox.Path("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = RunReportingLibraries(sandbox, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        ASSERT_TRUE(Loaded(run, "libbrelvix-core.so")) << "no loader report";
        EXPECT_FALSE(Loaded(run, "libfreeimage")) << run.err;
        EXPECT_FALSE(Loaded(run, "libjpeg")) << run.err;
    }
}

TEST(LoadedLibraries, ARotationLoadsFreeImageAndConvertsRight) {
    CliSandbox sandbox;
    const RgbImage picture = TestPattern(17, 5);
    WriteBmpFile(sandbox.Path("pic.bmp"), picture);
    MakeFolders(sandbox.Path("out"));
    const CommandResult run = RunReportingLibraries(sandbox, "-q -i pic.bmp -o out --rotation=180");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Loaded(run, "libfreeimage.so.3"));
    // A half turn reverses the order of the pixels.
    EXPECT_EQ(DecodeWith("netpbm", sandbox.Path("out/pic.pcx")).pixels, HalfTurned(picture).pixels);
}

// Without the picture library a file that needs it fails with the reason, and nothing
// is written.
TEST(LoadedLibraries, AMissingFreeImageIsAReasonNotACrash) {
    CliSandbox sandbox;
    WriteBmpFile(sandbox.Path("pic.bmp"), TestPattern(17, 5));
    MakeFolders(sandbox.Path("out"));
    const CommandResult run =
        sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out", "--rotation=180"}, "</dev/null",
                    "BRELVIX_TEST_PICTURE_LIBRARY=libbrelvix-no-such-library.so.3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Error: Cannot convert pic.bmp: the FreeImage library (libfreeimage.so.3) cannot be "
              "loaded\n");
    EXPECT_FALSE(PathExists(sandbox.Path("out/pic.pcx")));
}

// Each channel through the given function of the pixel's red, green and blue.
RgbImage EachPixel(const RgbImage& picture,
                   const std::function<std::array<uint8_t, 3>(const uint8_t* rgb)>& change) {
    RgbImage changed = picture;
    for (size_t i = 0; i < picture.pixels.size(); i += 3) {
        const std::array<uint8_t, 3> rgb = change(&picture.pixels[i]);
        std::copy(rgb.begin(), rgb.end(), changed.pixels.begin() + static_cast<ptrdiff_t>(i));
    }
    return changed;
}

// The picture rescaled by the picture library with the default filter (bicubic).
RgbImage Rescaled(const RgbImage& picture, int width, int height) {
    FIBITMAP* source = FreeImage_Allocate(picture.width, picture.height, 24, FI_RGBA_RED_MASK,
                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    for (int y = 0; y < picture.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(source, picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x, row += 3) {
            row[FI_RGBA_RED] = picture.At(x, y)[0];
            row[FI_RGBA_GREEN] = picture.At(x, y)[1];
            row[FI_RGBA_BLUE] = picture.At(x, y)[2];
        }
    }
    FIBITMAP* scaled = FreeImage_Rescale(source, width, height, FILTER_BICUBIC);
    FreeImage_Unload(source);
    RgbImage out;
    if (!scaled) return out;
    out.width = width;
    out.height = height;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(scaled, height - 1 - y);
        for (int x = 0; x < width; ++x, row += 3)
            for (int c : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE})
                out.pixels.push_back(row[c]);
    }
    FreeImage_Unload(scaled);
    return out;
}

// A conversion whose steps all work row by row streams its rows from the file and never
// opens FreeImage, except for the colour table when colour adjustment is on; a step that
// needs the whole picture opens it. Each output is checked against the input, changed
// as its steps change it.
TEST(LoadedLibraries, StreamedConversionLoadsNoFreeImage) {
    const RgbImage picture = TestPattern(17, 5);
    const struct {
        const char* options;
        bool loadsFreeImage;
        RgbImage expected;
    } cases[] = {
        {"", false, picture},
        {"--flip-horizontal --flip-vertical", false, HalfTurned(picture)},
        // The Rec. 709 weights, in single precision, rounded.
        {"--greyscale", false,
         EachPixel(picture,
                   [](const uint8_t* p) {
                       const auto grey = static_cast<uint8_t>(0.2126f * p[0] + 0.7152f * p[1] +
                                                              0.0722f * p[2] + 0.5f);
                       return std::array<uint8_t, 3>{grey, grey, grey};
                   })},
        {"--brightness=10", true,
         EachPixel(picture,
                   [](const uint8_t* p) {
                       const ColourAdjustment brighter{10, 0, 1.0f, false};
                       return std::array<uint8_t, 3>{AdjustedLevel(p[0], brighter),
                                                     AdjustedLevel(p[1], brighter),
                                                     AdjustedLevel(p[2], brighter)};
                   })},
        {"--width=8 --height=3", true, Rescaled(picture, 8, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        CliSandbox sandbox;
        WriteBmpFile(sandbox.Path("pic.bmp"), picture);
        MakeFolders(sandbox.Path("out"));
        const CommandResult run =
            RunReportingLibraries(sandbox, std::string("-q -i pic.bmp -o out ") + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(Loaded(run, "libbrelvix-core.so")) << "no loader report";
        EXPECT_EQ(Loaded(run, "libfreeimage"), c.loadsFreeImage);
        const RgbImage out = DecodeWith("netpbm", sandbox.Path("out/pic.pcx"));
        ASSERT_FALSE(c.expected.pixels.empty());
        EXPECT_EQ(out.width, c.expected.width);
        EXPECT_EQ(out.height, c.expected.height);
        EXPECT_EQ(out.pixels, c.expected.pixels);
    }
}

// The loader looks for the program's libraries only where they are installed and beside
// the program, never in the folder the program is started from: a library of the same
// name placed there would otherwise run inside it.
TEST(LoadedLibraries, NoLibraryIsLookedForInTheCurrentFolder) {
    CliSandbox sandbox;
    WriteBmpFile(sandbox.Path("pic.bmp"), TestPattern(17, 5));
    MakeFolders(sandbox.Path("out"));
    const CommandResult run =
        RunReportingLibraries(sandbox, "-q -i pic.bmp -o out --rotation=180 --wm-text=Hello");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(Loaded(run, "libfreeimage.so.3")) << run.err;
    ASSERT_TRUE(Loaded(run, "libbrelvix-draw.so")) << run.err;
    const std::string trying = "trying file=";
    for (size_t at = run.err.find(trying); at != std::string::npos;
         at = run.err.find(trying, at + 1)) {
        const size_t end = run.err.find('\n', at);
        const std::string path = run.err.substr(at + trying.size(), end - at - trying.size());
        EXPECT_EQ(path.front(), '/') << path;
    }
}

} // namespace
