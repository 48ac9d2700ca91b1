// Many files in one command-line run: several inputs, the words after an input, folders,
// list files, and what is reported when some of the files fail.
#include "cli_harness.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Each case builds its own Fixture, so every run starts with an empty out folder; PictureFor gives
// each path its own picture, which lets the checks tell which input an output came from.
struct Fixture : CliSandbox {
    Fixture() {
        // other/a.bmp shares its file name with a.bmp for the clash case, and lists/c.bmp is the
        // file that the list lines "c.bmp" point to, because list entries are taken relative to
        // the list's own folder.
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "dir/x.bmp", "dir/y.bmp",
                                 "dir/sub/z.bmp", "other/a.bmp", "lists/c.bmp"}) {
            MakeFolders(FolderPart(Path(name)));
            WriteBmpFile(Path(name), PictureFor(name));
        }
        for (int i = 1; i <= 20; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "glob/g%02d.bmp", i);
            MakeFolders(Path("glob"));
            WriteBmpFile(Path(name), PictureFor(name));
        }
        WriteFile(Path("dir/notes.png"), "not an input");
        WriteFile(Path("dir/readme"), "no extension");
        // It starts with the BMP signature but nothing valid follows, so the expected reason is a
        // damaged header rather than an unknown format.
        WriteFile(Path("broken.bmp"), "BM this is no picture at all");
        // The first 60 bytes of a valid 8x8 BMP, so the expected reason is truncation.
        WriteFile(Path("cut.bmp"), EncodeBmp(TestPattern(8, 8), {}).substr(0, 60));
        MakeFolders(Path("lists"));
        // The expected outputs show how the lines are read: the comment, empty and blank lines and
        // "#../b.bmp" add nothing, the CRLF ending is dropped, "../a.bmp" reaches a.bmp, "c.bmp"
        // reaches lists/c.bmp, and the absolute path still brings in b.bmp.
        WriteFile(Path("lists/pics.lst"), "# pictures of the day\n"
                                          "\n"
                                          "   \n"
                                          "../a.bmp\r\n"
                                          "#../b.bmp\n"
                                          "c.bmp\n" +
                                              Path("b.bmp") + "\n");
        // One entry exists and one does not, so the run adds two files, converts one and exits
        // with 1.
        WriteFile(Path("lists/missing.txt"), "c.bmp\nnothing-here.bmp\n");
        MakeFolders(Path("out"));
    }
};

// The same twenty paths the fixture writes, relative to the sandbox, g01 to g20 in ascending
// order.
std::vector<std::string> GlobWords() {
    std::vector<std::string> words;
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "glob/g%02d.bmp", i);
        words.push_back(name);
    }
    return words;
}

// Every file below a folder, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
    // cut drops the "./" that find puts before each path, and sort makes the list comparable with
    // the sorted expected names.
    std::vector<std::string> files =
        Lines(RunCommand("cd " + ShellQuote(folder) + " && find . -type f | cut -c3- | sort").out);
    return files;
}

// The newline is added when the expected standard error is assembled.
std::string ErrorLine(const std::string& file, const std::string& reason) {
    return "Error: Cannot convert " + file + ": " + reason;
}

} // namespace

TEST(ManyFiles, CommandLinesAndTheFilesTheyWrite) {
    const std::string kSameName =
        "an earlier file of the job is written under the same output name";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> written; // output below out/ -> its input
        std::vector<std::string> errors;
        // converted and added give the counts in the final summary lines; the run is expected to
        // exit with 0 only when they are equal.
        int converted;
        int added;
    };
    std::vector<Case> cases = {
        {"three -i",
         {"-i", "a.bmp", "-i", "c.bmp", "-o", "out", "-i", "b.bmp"},
         {{"a.pcx", "a.bmp"}, {"b.pcx", "b.bmp"}, {"c.pcx", "c.bmp"}},
         {},
         3,
         3},
        {"a folder, its sub-folder kept",
         {"-i", "dir", "-o", "out"},
         {{"x.pcx", "dir/x.bmp"}, {"y.pcx", "dir/y.bmp"}, {"sub/z.pcx", "dir/sub/z.bmp"}},
         {},
         3,
         3},
        {"a folder without its sub-folders",
         {"-i", "dir/", "-o", "out", "--no-subfolders"},
         {{"x.pcx", "dir/x.bmp"}, {"y.pcx", "dir/y.bmp"}},
         {},
         2,
         2},
        {"a list with blank, comment and relative lines",
         {"-i", "lists/pics.lst", "-o", "out"},
         {{"a.pcx", "a.bmp"}, {"b.pcx", "b.bmp"}, {"c.pcx", "lists/c.bmp"}},
         {},
         3,
         3},
        {"a list naming a missing file",
         {"-i", "lists/missing.txt", "-o", "out"},
         {{"c.pcx", "lists/c.bmp"}},
         {ErrorLine("lists/nothing-here.bmp", "the file does not exist")},
         1,
         2},
        {"good and bad files mixed",
         {"-i", "a.bmp", "broken.bmp", "b.bmp", "no-such-word", "cut.bmp", "-o", "out"},
         {{"a.pcx", "a.bmp"}, {"b.pcx", "b.bmp"}},
         // A word that names nothing is an input that fails.
         {"Error: Cannot convert no-such-word: it is neither an option nor an existing file",
          ErrorLine("broken.bmp", "the BMP header is damaged"),
          ErrorLine("cut.bmp", "the BMP file is truncated")},
         2,
         5},
        {"two inputs with one output name",
         {"-i", "other/a.bmp", "-i", "a.bmp", "-o", "out"},
         {{"a.pcx", "other/a.bmp"}},
         {ErrorLine("a.bmp", kSameName)},
         1,
         2},
    };
    // Built after the table because its arguments and outputs come from GlobWords: "glob/g01.bmp"
    // gives FilePart "g01.bmp", whose first three characters give "g01.pcx".
    Case glob{"the words of a glob", {"-i"}, {}, {}, 20, 20};
    for (const std::string& word : GlobWords()) {
        glob.args.push_back(word);
        glob.written[FilePart(word).substr(0, 3) + ".pcx"] = word;
    }
    glob.args.insert(glob.args.end(), {"-o", "out"});
    cases.push_back(glob);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture sandbox;
        CommandResult r = sandbox.Run(c.args);
        const bool all = c.converted == c.added;
        EXPECT_EQ(r.status, all ? 0 : 1) << r.err;
        // Standard output must match exactly: the banner, each stage line and the two counts, e.g.
        // "Files converted: 2 of 5" in the mixed case.
        std::string expectedOut = Banner() + "Preparing...\nImporting...\n" +
                                  "Import complete, new files added: " + std::to_string(c.added) +
                                  "\nConverting...\n" + "Conversion complete\n" +
                                  "Files converted: " + std::to_string(c.converted) + " of " +
                                  std::to_string(c.added) + "\n";
        EXPECT_EQ(r.out, expectedOut);
        // One line for every file that failed, in the order the files were given.
        std::string expectedErr;
        for (const std::string& line : c.errors)
            expectedErr += line + "\n";
        EXPECT_EQ(r.err, expectedErr);
        std::vector<std::string> names;
        for (const auto& [output, input] : c.written)
            names.push_back(output);
        std::sort(names.begin(), names.end());
        // An exact comparison, so an extra or missing output file fails the case as well as a
        // wrong name.
        EXPECT_EQ(FilesBelow(sandbox.Path("out")), names);
        for (const auto& [output, input] : c.written) {
            SCOPED_TRACE(output);
            const RgbImage decoded = DecodeWith("magick", sandbox.Path("out/" + output));
            const RgbImage expected = PictureFor(input);
            EXPECT_EQ(decoded.width, expected.width);
            EXPECT_EQ(decoded.height, expected.height);
            EXPECT_TRUE(decoded.pixels == expected.pixels);
        }
    }
}

// The counter of the filename mask follows the order the files are given in, not their
// names and not which thread is quicker.
TEST(ManyFiles, CounterFollowsTheInputOrder) {
    Fixture sandbox;
    std::vector<std::string> words = GlobWords();
    // Reversed, so g20 comes first and must get counter 1 although its name sorts last.
    std::reverse(words.begin(), words.end());
    for (const char* threads : {"--threads=0", "--threads=1", "--threads=3"}) {
        SCOPED_TRACE(threads);
        // The fixture is shared by the three thread settings, so the output folder is emptied
        // before each run.
        RunCommand("rm -rf " + ShellQuote(sandbox.Path("out")) + " && mkdir " +
                   ShellQuote(sandbox.Path("out")));
        std::vector<std::string> args = {
            "-q", "-o", "out", threads, "--filename-mask=%n%_%filename%.%ext%", "-i"};
        args.insert(args.end(), words.begin(), words.end());
        CommandResult r = sandbox.Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> expected;
        // For i = 0, words[0] is "glob/g20.bmp", giving "00001_g20.pcx"; the zero-padded counter
        // leads each name, so this list is already in the sorted order that FilesBelow returns.
        for (size_t i = 0; i < words.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%05zu_", i + 1);
            expected.push_back(name + FilePart(words[i]).substr(0, 3) + ".pcx");
        }
        EXPECT_EQ(FilesBelow(sandbox.Path("out")), expected);
    }
}
