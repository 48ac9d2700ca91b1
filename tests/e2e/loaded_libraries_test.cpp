// What a command-line conversion loads: the dynamic loader's own report.
#include "cli_harness.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

TEST(LoadedLibraries, PlainConversionLoadsNoDevil) {
    CliSandbox sandbox;
    WriteBmp24(sandbox.Path("pic.bmp"), TestPattern(17, 5));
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

// The FreeImage functions the program's own code asks the dynamic loader for during a
// conversion with these options (the loader resolves a function at its first call).
std::set<std::string> FreeImageCalls(const std::string& options, bool* eager) {
    CliSandbox sandbox;
    WriteBmp24(sandbox.Path("pic.bmp"), TestPattern(17, 5));
    MakeFolders(sandbox.Path("out"));
    const CommandResult run =
        RunCommand("cd " + ShellQuote(sandbox.work) + " && LD_DEBUG=bindings " + sandbox.Command() +
                   " -q " + options + " -i pic.bmp -o out");
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> calls;
    const std::regex binding(
        R"(binding file \S*brelvix\S* .* to \S*freeimage\S* .*`(FreeImage_\w+)')");
    size_t at = 0;
    while (at < run.err.size()) {
        size_t end = run.err.find('\n', at);
        if (end == std::string::npos) end = run.err.size();
        std::smatch m;
        const std::string line = run.err.substr(at, end - at);
        if (std::regex_search(line, m, binding)) calls.insert(m[1]);
        at = end + 1;
    }
    // Bound all at once on loading (a build linked to bind every symbol at start).
    *eager = calls.count("FreeImage_RotateEx") != 0;
    return calls;
}

// A conversion whose steps all work row by row streams its rows and calls no FreeImage
// function, except for the colour table when colour adjustment is on.
TEST(LoadedLibraries, StreamedConversionCallsNoFreeImage) {
    const struct {
        const char* options;
        std::set<std::string> calls;
    } cases[] = {
        {"", {}},
        {"--flip-horizontal --flip-vertical", {}},
        {"--greyscale", {}},
        {"--brightness=10", {"FreeImage_GetAdjustColorsLookupTable"}},
    };
    for (const auto& c : cases) {
        bool eager = false;
        const std::set<std::string> calls = FreeImageCalls(c.options, &eager);
        if (eager) GTEST_SKIP() << "the loader binds every function on loading";
        EXPECT_EQ(calls, c.calls) << c.options;
    }
    // A resize needs the whole picture, and FreeImage to make it.
    bool eager = false;
    EXPECT_EQ(FreeImageCalls("--width=8 --height=3", &eager).count("FreeImage_Rescale"), 1u);
}

} // namespace
