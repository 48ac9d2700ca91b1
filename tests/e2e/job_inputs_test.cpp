// The inputs of a many-file job through the real executable: the same file under two
// names, output names that are other inputs, list files of every kind, the words after
// -i, inputs that cannot be pictures, and where the files go without an output folder.
// Every row checks the files the run makes, its error lines, its outcome line and its
// status, and that every file that was there before is byte for byte as it was.
#include "cli_harness.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Every regular file below the folder with its bytes, by its path relative to the folder.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    // NUL-separated, sorted output keeps names with spaces or newlines whole, and find puts "./"
    // in front of every path.
    const CommandResult r =
        RunCommand("cd " + ShellQuote(folder) + " && find . -type f -print0 | sort -z");
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\0', start);
        if (end == std::string::npos) end = r.out.size();
        // For example, "./ow/a.bmp" found at start 0 becomes "ow/a.bmp".
        const std::string path = r.out.substr(start + 2, end - start - 2); // without "./"
        // The relative path is appended directly, so folder must end with a slash.
        files[path] = ReadFile(folder + path);
        start = end + 1;
    }
    return files;
}

struct Sandbox : CliSandbox {
    // A picture of its own under the name, its folders made.
    void Picture(const std::string& name) {
        MakeFolders(FolderPart(Path(name)));
        // The pixels come from the name alone, so a check can rebuild the expected picture later
        // from the input's name.
        WriteBmpFile(Path(name), PictureFor(name));
    }
    void Text(const std::string& name, const std::string& data) {
        MakeFolders(FolderPart(Path(name)));
        WriteFile(Path(name), data);
    }
    // Runs with a bound on the time, so that a run that never ends fails the row.
    CommandResult RunBounded(const std::vector<std::string>& args) const {
        // After 120 seconds KILL ends the run, and its non-zero status fails the row instead of
        // hanging the suite.
        std::string command = "cd " + ShellQuote(work) + " && timeout -s KILL 120 " + Command();
        for (const std::string& arg : args)
            command += " " + ShellQuote(arg);
        // With standard input from /dev/null, a run that reads it gets end of file at once rather
        // than waiting.
        return RunCommand(command + " </dev/null");
    }
};

std::string Failed(const std::string& name, const std::string& reason) {
    return "Error: Cannot convert " + name + ": " + reason;
}
std::string FailedLine(const std::string& name, int line, const std::string& list,
                       const std::string& reason) {
    return "Error: Cannot convert " + name + " (line " + std::to_string(line) + " of " + list +
           "): " + reason;
}

const std::string kNotInputExtension =
    "the file name does not end in the extension of a picture this program reads";
const std::string kMissing = "the file does not exist";

struct Row {
    const char* what;
    std::function<void(Sandbox&)> make;
    std::vector<std::string> args;
    // Every file the run makes, by its path below the work folder, and the picture it
    // was made from.
    std::map<std::string, std::string> written;
    std::vector<std::string> errors; // standard error, line by line
    std::string outcome;             // the last line of standard output
    // In these rows the status is 0 only when every input converted, and 1 otherwise.
    int status;
};

// For example, Converted(1, 2) gives "Files converted: 1 of 2".
std::string Converted(int done, int of) {
    return "Files converted: " + std::to_string(done) + " of " + std::to_string(of);
}

} // namespace

TEST(JobInputs, CommandLinesAndWhatTheyWritePrintAndReturn) {
    const std::vector<Row> rows = {
        // 1. An output name that is another input of the job.
        {"an output name that is another input, in one folder",
         [](Sandbox& s) {
             // With the mask %filename%_.bmp the output of a.bmp would be a_.bmp, the other input,
             // so a.bmp fails while a_.bmp becomes a__.bmp.
             s.Picture("ow/a.bmp");
             s.Picture("ow/a_.bmp");
         },
         {"-i", "ow", "--threads=1", "--filename-mask=%filename%_.bmp"},
         {{"ow/a__.bmp", "ow/a_.bmp"}},
         {Failed("ow/a.bmp", "the output file would replace another input file of the job")},
         Converted(1, 2),
         1},
        {"an output name that is another input under another spelling",
         [](Sandbox& s) {
             // The mask b.bmp points both outputs at dir/b.bmp. For a.bmp that name is another
             // input, and for ./dir/b.bmp it is the input itself, so nothing is written and the
             // run ends with "Conversion stopped".
             s.Picture("dir/a.bmp");
             s.Picture("dir/b.bmp");
         },
         {"-i", "dir/a.bmp", "./dir/b.bmp", "-o", "dir", "--threads=1", "--filename-mask=b.bmp"},
         {},
         {Failed("dir/a.bmp", "the output file would replace another input file of the job"),
          Failed("./dir/b.bmp", "the output file would replace the input file")},
         "Conversion stopped",
         1},
        // 2. Lists that are no text, and lines that are no path.
        {"a list line holding a NUL byte after a folder's name",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             s.Picture("dir/x.bmp");
             // The explicit length of 10 keeps the NUL byte, which a plain literal would cut the
             // string at. The list that cannot be read counts as one of the two inputs.
             s.Text("nul.lst", std::string("dir\0x.bmp\n", 10) + "a.bmp\n");
         },
         {"-i", "a.bmp", "nul.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {"Error: Cannot read the list nul.lst at line 1: it holds a NUL byte, and a list is "
          "text, one path a line (save a UTF-16 list as UTF-8)"},
         Converted(1, 2),
         1},
        {"a UTF-16 list",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             s.Picture("b.bmp");
             // A little-endian mark followed by each character and a zero byte, so the list is
             // refused for its NUL bytes like the row above.
             std::string utf16 = "\xFF\xFE";
             for (char c : std::string("b.bmp\r\n"))
                 utf16 += std::string(1, c) + '\0';
             s.Text("wide.lst", utf16);
         },
         {"-i", "a.bmp", "wide.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {"Error: Cannot read the list wide.lst at line 1: it holds a NUL byte, and a list is "
          "text, one path a line (save a UTF-16 list as UTF-8)"},
         Converted(1, 2),
         1},
        {"a list line that is no valid path",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // The second name is 304 bytes, over 255. The error quotes only its first 120
             // characters followed by "...".
             s.Text("long.lst", "a.bmp\n" + std::string(300, 'x') + ".bmp\n");
         },
         {"-i", "long.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {FailedLine(std::string(120, 'x') + "...", 2, "long.lst",
                     "it is no valid path: a name is longer than 255 bytes or the path longer "
                     "than 4095")},
         Converted(1, 2),
         1},
        // 3. What a list holds.
        {"a list beginning with a UTF-8 mark",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             s.Picture("b.bmp");
             // The literal is split after the mark because "\xBFa" would read the a as part of the
             // hex escape.
             s.Text("marked.lst", "\xEF\xBB\xBF"
                                  "a.bmp\nb.bmp\n");
         },
         {"-i", "marked.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}, {"out/b.pcx", "b.bmp"}},
         {},
         Converted(2, 2),
         0},
        {"lists naming lists, themselves and each other",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             s.Picture("lists/b.bmp");
             // top.lst names itself and inner.lst, and inner.lst names top.lst back and itself.
             // Each picture must still be converted once, with no error. Paths in inner.lst
             // resolve from lists/.
             s.Text("top.lst", "a.bmp\nlists/inner.lst\ntop.lst\n");
             s.Text("lists/inner.lst", "b.bmp\n../top.lst\ninner.lst\n");
         },
         {"-i", "top.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}, {"out/b.pcx", "lists/b.bmp"}},
         {},
         Converted(2, 2),
         0},
        {"a path in double quotes",
         [](Sandbox& s) {
             s.Picture("with space.bmp");
             // The quotes are dropped, so the name with a space reaches the picture.
             s.Text("quoted.lst", "\"with space.bmp\"\n");
         },
         {"-i", "quoted.lst", "-o", "out"},
         {{"out/with space.pcx", "with space.bmp"}},
         {},
         Converted(1, 1),
         0},
        {"list lines that name nothing convertible",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // BMP bytes under a .png name are still refused for the name. The comment line is
             // neither an error nor counted, which leaves 5 inputs. Only missing.bmp is reported
             // without its line number.
             s.Text("notes.png", EncodeBmp(PictureFor("notes.png"), {}));
             MakeFolders(s.Path("empty"));
             s.Text("mixed.lst", "a.bmp\nnotes.png\n# a comment\nnothing\nempty\nmissing.bmp\n");
         },
         {"-i", "mixed.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {FailedLine("notes.png", 2, "mixed.lst", kNotInputExtension),
          FailedLine("nothing", 4, "mixed.lst", kMissing),
          FailedLine("empty", 5, "mixed.lst", "the folder holds no picture this program reads"),
          Failed("missing.bmp", kMissing)},
         Converted(1, 5),
         1},
        {"a list larger than 16 MiB",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // 16u << 20 is 16777216 bytes, so the line alone exceeds 16 MiB.
             s.Text("big.lst", "a.bmp\n#" + std::string((16u << 20) + 10, 'x') + "\n");
         },
         {"-i", "a.bmp", "big.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {"Error: Cannot read the list big.lst: the list is larger than 16 MiB"},
         Converted(1, 2),
         1},
        {"a list that cannot be read",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // A FIFO with no writer would block a reader. The expected error refuses it as not a
             // regular file, and a run that blocked would end at RunBounded's timeout.
             ASSERT_EQ(RunCommand("mkfifo " + ShellQuote(s.Path("pipe.lst"))).status, 0);
         },
         {"-i", "a.bmp", "pipe.lst", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {"Error: Cannot read the list pipe.lst: it is not a regular file"},
         Converted(1, 2),
         1},
        // 4. The words after -i.
        {"a word after -i that names nothing",
         [](Sandbox& s) { s.Picture("2024/a.bmp"); },
         {"-i", "2024", "2025", "-o", "out"},
         {{"out/a.pcx", "2024/a.bmp"}},
         {"Error: Cannot convert 2025: it is neither an option nor an existing file"},
         Converted(1, 2),
         1},
        {"folders named by the words after -i",
         [](Sandbox& s) {
             s.Picture("2024/a.bmp");
             s.Picture("2025/b.bmp");
         },
         {"-i", "2024", "2025", "-o", "out"},
         {{"out/a.pcx", "2024/a.bmp"}, {"out/b.pcx", "2025/b.bmp"}},
         {},
         Converted(2, 2),
         0},
        {"pictures whose names begin with -",
         [](Sandbox& s) {
             // Names beginning with - that follow -i are taken as inputs, not options, and keep
             // their order.
             s.Picture("-x.bmp");
             s.Picture("a.bmp");
             s.Picture("-y.bmp");
             s.Picture("b.bmp");
         },
         {"-i", "-x.bmp", "a.bmp", "-y.bmp", "b.bmp", "-o", "out"},
         {{"out/-x.pcx", "-x.bmp"},
          {"out/a.pcx", "a.bmp"},
          {"out/-y.pcx", "-y.bmp"},
          {"out/b.pcx", "b.bmp"}},
         {},
         Converted(4, 4),
         0},
        // 5. Explicit inputs that cannot be pictures.
        {"an empty picture among several",
         [](Sandbox& s) {
             s.Picture("g/1.bmp");
             // An empty file with a .bmp name passes the extension check and fails on its content.
             s.Text("g/2.bmp", "");
             s.Picture("g/3.bmp");
         },
         {"-i", "g/1.bmp", "g/2.bmp", "g/3.bmp", "-o", "out"},
         {{"out/1.pcx", "g/1.bmp"}, {"out/3.pcx", "g/3.bmp"}},
         {Failed("g/2.bmp", "the file is not a BMP picture")},
         Converted(2, 3),
         1},
        {"a file without extension among several",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // readme holds BMP bytes but has no extension. Repeating -i adds inputs rather than
             // replacing the first.
             s.Text("readme", EncodeBmp(PictureFor("readme"), {}));
             s.Picture("b.bmp");
         },
         {"-i", "a.bmp", "-i", "readme", "-i", "b.bmp", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}, {"out/b.pcx", "b.bmp"}},
         {Failed("readme", kNotInputExtension)},
         Converted(2, 3),
         1},
        // 6. Without -o, each picture's own folder.
        {"without an output folder",
         [](Sandbox& s) {
             // Without -o each output lands beside its input, so the two a.bmp pictures do not
             // collide.
             s.Picture("2024/a.bmp");
             s.Picture("2025/a.bmp");
             s.Picture("2025/z.bmp");
         },
         {"-i", "2024/a.bmp", "2025/a.bmp", "2025/z.bmp"},
         {{"2024/a.pcx", "2024/a.bmp"}, {"2025/a.pcx", "2025/a.bmp"}, {"2025/z.pcx", "2025/z.bmp"}},
         {},
         Converted(3, 3),
         0},
        {"a list without an output folder",
         [](Sandbox& s) {
             s.Picture("2024/a.bmp");
             s.Picture("2025/b.bmp");
             // List paths resolve from the list's folder, and without -o the outputs go beside the
             // pictures, not beside the list.
             s.Text("lists/l.lst", "../2024/a.bmp\n../2025/b.bmp\n");
         },
         {"-i", "lists/l.lst"},
         {{"2024/a.pcx", "2024/a.bmp"}, {"2025/b.pcx", "2025/b.bmp"}},
         {},
         Converted(2, 2),
         0},
        // 7. One file under two names.
        {"one file under two spellings",
         [](Sandbox& s) { s.Picture("a.bmp"); },
         {"-i", "a.bmp", "./a.bmp", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {},
         Converted(1, 1),
         0},
        {"one file under two names, a hard link",
         [](Sandbox& s) {
             s.Picture("a.bmp");
             // Both names are one file, so it is converted once, under the first name, and counted
             // as 1 of 1.
             ASSERT_EQ(link(s.Path("a.bmp").c_str(), s.Path("hard.bmp").c_str()), 0);
         },
         {"-i", "a.bmp", "hard.bmp", "-o", "out"},
         {{"out/a.pcx", "a.bmp"}},
         {},
         Converted(1, 1),
         0},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Sandbox sandbox;
        row.make(sandbox);
        // out is made for every row, also those without -o, before the snapshot. FilesBelow lists
        // only regular files, so the empty folder adds nothing to it.
        MakeFolders(sandbox.Path("out"));
        const std::map<std::string, std::string> before = FilesBelow(sandbox.work);

        const CommandResult r = sandbox.RunBounded(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        std::string errors;
        for (const std::string& line : row.errors)
            errors += line + "\n";
        EXPECT_EQ(r.err, errors);
        const std::vector<std::string> out = Lines(r.out);
        EXPECT_EQ(out.empty() ? std::string() : out.back(), row.outcome) << r.out;
        // Exactly one import summary line must appear, even when lists fail or nothing converts.
        const int of = static_cast<int>(std::count_if(out.begin(), out.end(), [](auto& line) {
            return line.starts_with("Import complete, new files added: ");
        }));
        EXPECT_EQ(of, 1) << r.out;

        // Every file that was there is as it was, and the run made the files expected.
        const std::map<std::string, std::string> after = FilesBelow(sandbox.work);
        std::set<std::string> made;
        // Every path that is new after the run counts as made. An old path must keep its bytes,
        // which catches an input overwritten by an output.
        for (const auto& [path, bytes] : after) {
            const auto old = before.find(path);
            if (old == before.end())
                made.insert(path);
            else
                EXPECT_TRUE(old->second == bytes) << path << " changed";
        }
        for (const auto& [path, bytes] : before)
            EXPECT_TRUE(after.count(path)) << path << " is gone";
        std::set<std::string> expected;
        for (const auto& [output, input] : row.written)
            expected.insert(output);
        // Set equality fails on any extra output as well as a missing one.
        EXPECT_EQ(made, expected);
        for (const auto& [output, input] : row.written) {
            SCOPED_TRACE(output);
            // Each output is decoded independently and compared with the picture rebuilt from its
            // input's name.
            const RgbImage decoded = DecodeWith("netpbm", sandbox.Path(output));
            const RgbImage picture = PictureFor(input);
            EXPECT_EQ(decoded.width, picture.width);
            EXPECT_EQ(decoded.height, picture.height);
            EXPECT_TRUE(decoded.pixels == picture.pixels);
        }
    }
}

// 8. "%rnd%" gives every file of a job a number of its own: 2000 files would draw about
// twenty repeats if each drew alone.
TEST(JobInputs, RandomNumbersOfAJobNeverRepeat) {
    Sandbox sandbox;
    constexpr int kFiles = 2000;
    const RgbImage picture = TestPattern(2, 2);
    MakeFolders(sandbox.Path("many"));
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        // The names run from p0000.bmp to p1999.bmp, so every name is distinct and sorts in order.
        std::snprintf(name, sizeof name, "many/p%04d.bmp", i);
        WriteBmpFile(sandbox.Path(name), picture);
    }
    MakeFolders(sandbox.Path("out"));
    const CommandResult r =
        sandbox.RunBounded({"-q", "-i", "many", "-o", "out", "--filename-mask=%rnd%.%ext%"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> names = FolderNames(sandbox.Path("out"));
    // Outputs that drew the same number would share a name and overwrite each other, so any repeat
    // leaves fewer than 2000 files.
    EXPECT_EQ(names.size(), static_cast<size_t>(kFiles));
    for (const std::string& name : names) {
        // Nine characters are five digits and ".pcx", so every number is written with five digits
        // and must lie in 1 to 99999.
        ASSERT_EQ(name.size(), 9u) << name;
        const int number = std::stoi(name.substr(0, 5));
        EXPECT_GE(number, 1) << name;
        EXPECT_LE(number, 99999) << name;
    }
}
