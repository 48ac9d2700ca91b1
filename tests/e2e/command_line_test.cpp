// The command line end to end: the real executable on pictures the tests make.
#include "cli_harness.h"

#include "settings/identity.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Size of pic.bmp, the picture most cases convert and compare the PCX against.
constexpr int kPicWidth = 24;
constexpr int kPicHeight = 16;

// A sandbox with the pictures and files the cases use.
struct Fixture : CliSandbox {
    // Files made on purpose: an empty file, a list naming pic.bmp, a list holding only a comment
    // and blank lines, BMP data under a .png name, a file that starts with the BMP signature but
    // holds no picture, and a folder whose name ends in .bmp.
    Fixture() {
        WriteBmpFile(Path("pic.bmp"), TestPattern(kPicWidth, kPicHeight));
        WriteFile(Path("empty.bmp"), "");
        WriteFile(Path("list.txt"), "pic.bmp\n");
        WriteFile(Path("nothing.lst"), "# no pictures today\n\n   \n");
        WriteFile(Path("notes.png"), EncodeBmp(TestPattern(4, 4), {}));
        WriteFile(Path("broken.bmp"), "BM this is no picture at all");
        MakeFolders(Path("out"));
        MakeFolders(Path("dir.bmp"));
    }
};

// Whole seconds of the last modification, or -1 when the path cannot be examined.
int64_t ModificationTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

bool SetUnixModificationTime(const std::string& path, int64_t seconds) {
    // UTIME_OMIT leaves the access time as it is; only the modification time is set, to whole
    // seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool SamePixels(const RgbImage& a, const RgbImage& b) {
    // Size and pixel data must both match; comparing bytes alone would let pictures with swapped
    // width and height pass.
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

RgbImage MirroredHorizontally(const RgbImage& image) {
    RgbImage out = image;
    // Each pixel takes the colour of its mirror in the same row; with width 24, column 0 takes
    // column 23.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.At(x, y)[c] = image.At(image.width - 1 - x, y)[c];
    return out;
}

// Runs a shell command with its standard output on a pipe whose reading end is
// already closed, so that every write into it fails; the shell and the program get the
// default handling of SIGPIPE. The exit status, or -1 when a signal ended it.
int RunIntoABrokenPipe(const std::string& command) {
    int fds[2];
    if (pipe(fds) != 0) return -2;
    // The read end is closed before fork, so no process ever holds it and every write into the
    // pipe fails.
    close(fds[0]);
    pid_t pid = fork();
    if (pid == 0) {
        // An ignored SIGPIPE would be inherited through exec, so the child resets it to the
        // default.
        signal(SIGPIPE, SIG_DFL);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails; 127 is the shell's status for a command that could not
        // run.
        _exit(127);
    }
    // The parent drops its write end as well, so once the child ends no end of the pipe is open.
    close(fds[1]);
    int status = 0;
    // -2 marks a failed pipe, fork or wait, so it cannot be mistaken for the child's own status.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output of a successful conversion of one picture, after the banner.
const std::string kConverted = "Preparing...\n"
                               "Importing...\n"
                               "Import complete, new files added: 1\n"
                               "Converting...\n"
                               "Conversion complete\n"
                               "Files converted: 1 of 1\n";

// Last lines of the output when the import adds no file.
const std::string kNothingToImport =
    "Conversion stopped\n"
    "No input file(s) found. Please, add valid file(s) and try again!\n";

} // namespace

TEST(CommandLine, VersionAndHelp) {
    Fixture sandbox;
    // Every spelling of the version option, "--VERSION=x" included, prints only the version and
    // wins over an input that would otherwise be converted.
    for (const char* option : {"-v", "-V", "--version", "--VERSION=x"}) {
        SCOPED_TRACE(option);
        CommandResult r = sandbox.Run({option, "-i", "pic.bmp"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "2.5\n");
        EXPECT_EQ(r.err, "");
    }
    const std::string help = GoldenText("help.txt");
    ASSERT_FALSE(help.empty());
    for (const char* option : {"-h", "-H", "-?", "--help", "--Help"}) {
        SCOPED_TRACE(option);
        // The help wins even over a parse error, here --width with no value.
        CommandResult r = sandbox.Run({option, "--width"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, help);
        EXPECT_EQ(r.err, "");
    }
    // The help lines start their descriptions at the 29th character.
    const std::vector<std::string> helpLines = Lines(help);
    // Line numbers count from 1, so line n is helpLines[n - 1] and its 29th character has index
    // 28; the first assertion needs more than n lines.
    for (size_t line : {11, 12, 13, 14, 18, 29, 33, 36}) {
        ASSERT_GT(helpLines.size(), line) << line;
        ASSERT_GT(helpLines[line - 1].size(), 28u) << line;
        EXPECT_NE(helpLines[line - 1][28], ' ') << line;
    }
    // Every line fits in 80 columns, and only this system's paths and options appear.
    for (const std::string& line : Lines(sandbox.Run({"--help"}).out)) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\\'), std::string::npos) << line;
        EXPECT_EQ(line.find("jpg"), std::string::npos) << line;
    }
    EXPECT_FALSE(IsFile(sandbox.Path("out/pic.pcx")));

    // The help names the program as it was installed, without folder and extension.
    const std::string copy = sandbox.Path("pcx-tool.exe");
    // The copy has a .exe ending and is started by a full path, so the help must strip both to
    // print "pcx-tool".
    ASSERT_EQ(RunCommand("cp " + ShellQuote(BrelvixPath()) + " " + ShellQuote(copy)).status, 0);
    // The copy finds its library beside itself, as the program does.
    ASSERT_EQ(RunCommand("cp " + ShellQuote(FolderPart(BrelvixPath()) + "libbrelvix-core.so") +
                         " " + ShellQuote(sandbox.Path("libbrelvix-core.so")))
                  .status,
              0);
    // Only XDG_RUNTIME_DIR is set here, so the copy takes its lock in the sandbox; the other
    // variables are inherited.
    CommandResult r = RunCommand("env XDG_RUNTIME_DIR=" + ShellQuote(sandbox.runtime) + " " +
                                 ShellQuote(copy) + " -?");
    std::vector<std::string> lines = Lines(r.out);
    // Same line count as the golden help; only the lines that name the program change.
    ASSERT_EQ(lines.size(), helpLines.size());
    // Index 1 is the usage line, since the first help line is a single space, as
    // SecondCopyEndsAtOnce also checks.
    EXPECT_EQ(lines[1], "Usage: pcx-tool -i <filename> [options]");
    EXPECT_EQ(lines[3], "  pcx-tool -i example.bmp");
    EXPECT_EQ(lines[6],
              "  pcx-tool -i /tmp/example.bmp -o /tmp/converted --width=640 --height=480");
}

TEST(CommandLine, ConvertsThePixels) {
    Fixture sandbox;
    CommandResult r = sandbox.Run({"-i", "pic.bmp", "-o", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Banner() + kConverted);
    EXPECT_EQ(r.err, "");
    const std::string pcx = sandbox.Path("out/pic.pcx");
    const RgbImage expected = TestPattern(kPicWidth, kPicHeight);
    // Two independent decoders must both read the PCX back as exactly the source pixels.
    EXPECT_TRUE(SamePixels(DecodeWith("magick", pcx), expected));
    EXPECT_TRUE(SamePixels(DecodeWith("netpbm", pcx), expected));
    // Nothing but the PCX is left in the folder; no settings file is written.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "pic.pcx\n");
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.config)).out, "");
}

TEST(CommandLine, ParseErrorsPrintOnlyTheErrorLine) {
    Fixture sandbox;
    // Each case pairs arguments with the single expected error; "-o -out" shows that a value
    // starting with a dash counts as missing, and "--brightness=" that an empty value does too.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--width", "-i", "pic.bmp"}, "Incorrect number of parameters"},
        {{"--input", "pic.bmp"}, "Incorrect number of parameters"},
        {{"-i", "pic.bmp", "-o", "-out"}, "Incorrect number of parameters"},
        {{"-i", "pic.bmp", "-o"}, "Incorrect number of parameters"},
        {{"-i", "pic.bmp", "--brightness="}, "Incorrect number of parameters"},
        {{"-i", "pic.bmp", "--profile=missing.ini"}, "Invalid profile file"},
        {{"--profile=out", "-i", "pic.bmp"}, "Invalid profile file"},
        {{"-p", "--width"}, "Incorrect number of parameters"}, // a pause writes no prompt
    };
    // Parse errors come before the banner: nothing at all on standard output, status 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        CommandResult r = sandbox.Run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("Error: ") + c.error + "\n");
    }
    // No run left a PCX beside the input.
    EXPECT_FALSE(IsFile(sandbox.Path("pic.pcx")));
}

TEST(CommandLine, ValidationMessagesInOrder) {
    Fixture sandbox;
    // A height with no width fails as an invalid width, and "nan" fails like any other text given
    // as gamma.
    struct Case {
        std::vector<std::string> args; // after -i pic.bmp -o out, unless they name -i first
        const char* error;
    } cases[] = {
        {{"-i", "picture"}, "Invalid input file"},
        {{"-i", "missing.bmp"}, "Invalid input file"},
        {{"-i", "empty.bmp"}, "Invalid input file"},
        {{"-o", "../out"}, "Incorrect output folder"},
        {{"-o", "..out"}, "Incorrect output folder"},
        {{"-o", "nowhere"}, "Invalid output folder"},
        {{"-o", "pic.bmp"}, "Invalid output folder"},
        {{"-c", "PCX"}, "Invalid conversion type"},
        {{"-c", "jpg"}, "Invalid conversion type"},
        {{"--conversion=bmp"}, "Invalid conversion type"},
        {{"--pcx-bpp=8"}, "Invalid pcx-bpp value"},
        {{"--pcx-bpp=-24"}, "Invalid pcx-bpp value"},
        {{"--width=0", "--height=100"}, "Invalid width value"},
        {{"--height=100"}, "Invalid width value"},
        {{"--width=100", "--height=0"}, "Invalid height value"},
        {{"--brightness=101"}, "Invalid brightness value"},
        {{"--brightness=-101"}, "Invalid brightness value"},
        {{"--contrast=101"}, "Invalid contrast value"},
        {{"--contrast=-300"}, "Invalid contrast value"},
        {{"--gamma=10"}, "Invalid gamma value"},
        {{"--gamma=0.009"}, "Invalid gamma value"},
        {{"--gamma=abc"}, "Invalid gamma value"},
        {{"--gamma=nan"}, "Invalid gamma value"},
        {{"--wm-image=missing.png"}, "Invalid watermark image"},
        {{"--wm-image=empty.bmp"}, "Invalid watermark image"},
        {{"--wm-image=\"\""}, "Invalid watermark image"},
        // Files that are there but are no picture.
        {{"--wm-image=list.txt"}, "Invalid watermark image"},
        {{"--wm-image=broken.bmp"}, "Invalid watermark image"},
        {{"--wm-image=dir.bmp"}, "Invalid watermark image"},
        {{"--wm-image=/dev/zero"}, "Invalid watermark image"},
        // Only the first failing check is reported.
        {{"-o", "../x", "-c", "PCX", "--pcx-bpp=8"}, "Incorrect output folder"},
        {{"-c", "PCX", "--pcx-bpp=8"}, "Invalid conversion type"},
        {{"--pcx-bpp=8", "--width=0"}, "Invalid pcx-bpp value"},
        {{"--width=0", "--brightness=500"}, "Invalid width value"},
        {{"--brightness=500", "--contrast=500"}, "Invalid brightness value"},
        {{"--gamma=20", "--wm-image=missing.png"}, "Invalid gamma value"},
    };
    // The cases follow the order of the checks: input, output folder, conversion type, pcx-bpp,
    // width, height, brightness, contrast, gamma, watermark image. The last group sets two failing
    // options and expects only the earlier check's error.
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Cases that start with -i name their own input and omit -o; all others get "-i pic.bmp -o
        // out" in front, so only the option under test varies.
        if (args.front() != "-i") args.insert(args.begin(), {"-i", "pic.bmp", "-o", "out"});
        std::string name;
        for (const std::string& arg : args)
            name += arg + " ";
        SCOPED_TRACE(name);
        CommandResult r = sandbox.Run(args);
        EXPECT_EQ(r.status, 1);
        // Validation comes after the banner and "Preparing...", so unlike parse errors these runs
        // still print both.
        EXPECT_EQ(r.out, Banner() + "Preparing...\n");
        EXPECT_EQ(r.err, std::string("Error: ") + c.error + "\n");
    }
    // No failing run created anything in out.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "");
}

TEST(CommandLine, ValuesAtTheirBoundsPass) {
    Fixture sandbox;
    const std::vector<std::vector<std::string>> cases = {
        {"--pcx-bpp=24"},
        {"--pcx-bpp=0"},
        {"--gamma=0.01"},
        {"--gamma=9.99"},
        {"--brightness=-100"},
        {"--contrast=100"},
        {"--width=$10", "--height=%1000"},
    };
    // Each bound, and the values written with "$" or "%" in front, must be accepted; with -q a
    // clean pass prints nothing.
    for (const std::vector<std::string>& extra : cases) {
        SCOPED_TRACE(extra.front());
        std::vector<std::string> args = {"-i", "pic.bmp", "-o", "out", "-q"};
        args.insert(args.end(), extra.begin(), extra.end());
        CommandResult r = sandbox.Run(args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(CommandLine, NothingToConvert) {
    Fixture sandbox;
    // The error for a file that starts like a BMP but has a damaged header; with or without -q it
    // goes to standard error.
    const std::string notBmp = "Error: Cannot convert broken.bmp: the BMP header is damaged\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{"-i", "nothing.lst"},
         Banner() +
             "Preparing...\nImporting...\n"
             "Import complete, new files added: 0\n" +
             kNothingToImport,
         ""},
        // A folder adds the pictures in it, and this one holds none.
        {{"-i", "dir.bmp"},
         Banner() +
             "Preparing...\nImporting...\n"
             "Import complete, new files added: 0\n" +
             kNothingToImport,
         ""},
        // A file of another kind is an input that fails, with its reason.
        {{"-i", "notes.png"},
         Banner() + "Preparing...\nImporting...\n"
                    "Import complete, new files added: 1\n"
                    "Converting...\nConversion stopped\n",
         "Error: Cannot convert notes.png: the file name does not end in the extension of a "
         "picture this program reads\n"},
        {{"-i", "nothing.lst", "-q"}, kNothingToImport, ""},
        {{"-i", "broken.bmp"},
         Banner() + "Preparing...\nImporting...\n"
                    "Import complete, new files added: 1\n"
                    "Converting...\nConversion stopped\n",
         notBmp},
        {{"-q", "-i", "broken.bmp"}, "Conversion stopped\n", notBmp},
    };
    // Status 1 covers both an import that adds nothing and an input that fails to convert; -q
    // drops the banner and progress but keeps the final result lines on standard output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        CommandResult r = sandbox.Run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // grep -c prints the count of matching names, so "0" means no name with "pcx" in it was left
    // in the work folder.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.work) + " | grep -c pcx").out, "0\n");
}

TEST(CommandLine, QuietPrintsOnlyErrors) {
    Fixture sandbox;
    CommandResult r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(IsFile(sandbox.Path("out/pic.pcx")));
    // Under -q a validation error still reaches standard error; only the banner and progress
    // disappear.
    r = sandbox.Run({"--quiet", "-i", "pic.bmp", "-o", "out", "--pcx-bpp=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: Invalid pcx-bpp value\n");
}

TEST(CommandLine, PauseNeverHangsAScript) {
    Fixture sandbox;
    // End of input counts as the key.
    CommandResult r = sandbox.Run({"-i", "pic.bmp", "-o", "out", "-p"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Banner() + kConverted + "Press any key to exit.\n");
    // With -q the prompt is the only output, so the pause prints even in quiet mode.
    r = sandbox.Run({"-q", "-p", "-i", "pic.bmp", "-o", "out"}, "</dev/null");
    EXPECT_EQ(r.out, "Press any key to exit.\n");
    // A key that is waiting ends the pause at once; an open input is waited for.
    r = RunCommand("cd " + ShellQuote(sandbox.work) + " && echo | " + sandbox.Command() +
                   " -q -p -i pic.bmp -o out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Press any key to exit.\n");
    // sleep keeps the pipe open for a second without writing; the elapsed time is taken in
    // nanoseconds and printed in milliseconds.
    r = RunCommand("cd " + ShellQuote(sandbox.work) + " && start=$(date +%s%N); (sleep 1) | " +
                   sandbox.Command() +
                   " -q -p --width; echo $(( ($(date +%s%N) - start) / 1000000 ))");
    EXPECT_EQ(r.err, "Error: Incorrect number of parameters\n");
    // 900 ms leaves slack below the second the pipe stays open; the parse error line shows that a
    // failed run pauses too.
    EXPECT_GE(std::stoi(r.out), 900) << "the pause did not wait for its input";
}

TEST(CommandLine, OutputFolders) {
    Fixture sandbox;
    MakeFolders(sandbox.Path("in"));
    // "d:out" is an ordinary relative folder name on this system.
    MakeFolders(sandbox.Path("d:out"));
    TempFolder elsewhere;
    WriteBmpFile(sandbox.Path("in/pic.bmp"), TestPattern(kPicWidth, kPicHeight));
    struct Case {
        std::vector<std::string> args;
        std::string output; // where the PCX lands
    } cases[] = {
        {{"-i", "in/pic.bmp"}, sandbox.Path("in/pic.pcx")},
        {{"-i", sandbox.Path("in/pic.bmp")}, sandbox.Path("in/pic.pcx")},
        {{"-i", "pic.bmp"}, sandbox.Path("pic.pcx")},
        {{"-i", "in/pic.bmp", "-o", "out"}, sandbox.Path("out/pic.pcx")},
        {{"-i", "in/pic.bmp", "-o", "./out/"}, sandbox.Path("out/pic.pcx")},
        {{"-i", "pic.bmp", "--output=in"}, sandbox.Path("in/pic.pcx")},
        {{"-i", "pic.bmp", "-o", "d:out"}, sandbox.Path("d:out/pic.pcx")},
        {{"-i", "pic.bmp", "-o", elsewhere.path}, elsewhere.File("pic.pcx")},
        {{"-i", "in/pic.bmp", "-o", elsewhere.path.substr(0, elsewhere.path.size() - 1)},
         elsewhere.File("pic.pcx")},
    };
    // Without -o the PCX lands beside the input. A relative -o is resolved against the work
    // folder. "./out/", and an absolute path with or without its final separator, all reach the
    // same folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Removing before the run makes IsFile prove that this run wrote the file; removing after
        // keeps it from the next case with the same output.
        RemoveFile(c.output);
        CommandResult r = sandbox.Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(IsFile(c.output));
        RemoveFile(c.output);
    }
}

TEST(CommandLine, NamesIgnoreCaseValuesKeepTheirs) {
    Fixture sandbox;
    WriteBmpFile(sandbox.Path("Pic.BMP"), TestPattern(5, 3));
    MakeFolders(sandbox.Path("OUT"));
    // Upper-case option names are accepted, while the file and folder names keep their case.
    CommandResult r = sandbox.Run({"-I", "Pic.BMP", "-O", "OUT", "-C", "pcx"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Either case of the new extension passes.
    EXPECT_TRUE(IsFile(sandbox.Path("OUT/Pic.pcx")) || IsFile(sandbox.Path("OUT/Pic.PCX")));
    // On a case-sensitive file system out and OUT are separate folders, and the lower-case one
    // must stay empty.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "");
}

TEST(CommandLine, DebugListingOfEveryOption) {
    Fixture sandbox;
    // A list file that names no picture passes every check and then adds nothing, so
    // the whole listing is printed without a conversion.
    CommandResult r = sandbox.Run({
        "-i",
        "nothing.lst",
        "-o",
        "out",
        "-d",
        "--rotation=90",
        "--rotation-type=advanced",
        "--rotation-back-color=ff00aa",
        "--width=50",
        "--width-unit=percent",
        "--height=40",
        "--keep-aspect-ratio",
        "--resize-algorithm=Lanczos",
        "--resize-type=LARGEIMAGES",
        "--flip-vertical",
        "--brightness=-20",
        "--contrast=$F",
        "--gamma=1.5",
        "--invert",
        "--greyscale",
        "--threshold=128",
        "--fr-solid-left=3",
        "--fr-solid-right=4",
        "--fr-solid-top=5",
        "--fr-solid-bottom=6",
        "--fr-solid-left-color=112233",
        "--fr-solid-right-color=445566",
        "--fr-solid-top-color=778899",
        "--fr-solid-bottom-color=AABBCC",
        "--fr-solid-opacity=200",
        "--wm-text=\"Hello",
        "big",
        "world\"",
        "--wm-font=DejaVu Sans",
        "--wm-font-size=20",
        "--wm-font-leading=2",
        "--wm-font-color=00FF00",
        "--wm-font-style=bolditalic",
        "--wm-font-effect=underline",
        "--wm-text-antialiasing",
        "--wm-text-alignment=center",
        "--wm-text-padding=4",
        "--wm-text-opacity=128",
        "--wm-back-color=0000FF",
        "--wm-back-opacity=64",
        "--wm-text-boundary=frame",
        "--wm-text-position=topright",
        "--wm-text-x-offset=7",
        "--wm-text-y-offset=-8",
        "--wm-text-rotation=45",
        "--wm-text-size=PROPORTIONAL",
        "--filename-mask=%filename%-%n%.%ext%",
        "--file-timestamp=custom",
        "--file-timestamp-custom=1000000",
        "--no-subfolders",
        "--threads=1",
        "--pcx-bpp=24",
        "--jpg-quality=500",
        "--bmp-bpp=3",
        "--dds-load-as=rgba",
    });
    // Status 1 with no error line: the list file adds nothing, so the run stops after printing the
    // whole listing.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The golden listing fixes the printed form of every option; "--wm-text=\"Hello", "big" and
    // "world\"" arrive as three arguments, so the listing also shows how the quoted text is
    // joined.
    EXPECT_EQ(r.out, Banner() + GoldenText("debug_listing_every_option.txt") + kNothingToImport);
}

TEST(CommandLine, DebugListingOfAConversion) {
    Fixture sandbox;
    CommandResult r = sandbox.Run({"-i", "pic.bmp", "-o", "out", "--debug", "--flip-horizontal"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Without -q the listing sits between "Preparing..." and "Importing...", and the file adds a
    // Processing, a Saving As and an OK line.
    EXPECT_EQ(r.out, Banner() +
                         "Preparing...\n"
                         "Input: pic.bmp\n"
                         "Output: out\n"
                         "Conversion: pcx\n"
                         "PCX BPP: 0\n"
                         "Flip Horizontal: 1\n"
                         "Flip Vertical: 0\n"
                         "Greyscale: 0\n"
                         "Frame: none\n"
                         "Watermark: none\n"
                         "Filename Mask: %filename%.%ext%\n"
                         "File Timestamp: current\n"
                         "Keep Subfolders: 1\n"
                         "Threads: " +
                         std::to_string(std::min(ProcessorCount(), 32)) +
                         "\n"
                         "Importing...\n"
                         "Import complete, new files added: 1\n"
                         "Converting...\n"
                         "Processing: pic.bmp\n"
                         "Saving As: " +
                         sandbox.Path("out/pic.pcx") +
                         "\n"
                         "OK\n"
                         "Conversion complete\n"
                         "Files converted: 1 of 1\n");
    // --flip-horizontal shows in the pixels as well as in the listing.
    EXPECT_TRUE(SamePixels(DecodeWith("netpbm", sandbox.Path("out/pic.pcx")),
                           MirroredHorizontally(TestPattern(kPicWidth, kPicHeight))));

    // A file that fails in the pipeline shows "Not OK".
    r = sandbox.Run({"-i", "broken.bmp", "-o", "out", "-d", "-q"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines = Lines(r.out);
    // The lines are checked from the end, since the listing before them varies; the last four are
    // the file's three lines and the stop line.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "Processing: broken.bmp");
    EXPECT_TRUE(lines[lines.size() - 3].starts_with("Saving As: "));
    EXPECT_EQ(lines[lines.size() - 2], "Not OK");
    EXPECT_EQ(lines.back(), "Conversion stopped");
    EXPECT_EQ(r.err, "Error: Cannot convert broken.bmp: the BMP header is damaged\n");
}

TEST(CommandLine, DebugListingOfAWatermarkImage) {
    Fixture sandbox;
    CommandResult r = sandbox.Run({"-i",
                                   "pic.bmp",
                                   "-o",
                                   "out",
                                   "-d",
                                   "-q",
                                   "--width=10",
                                   "--height=20",
                                   "--height-unit=PERCENT",
                                   "--resize-algorithm=LANCZOS3",
                                   "--wm-image-size=PROPORTIONAL",
                                   "--wm-image=logo.bmp",
                                   "--wm-image-greyscale",
                                   "--wm-image-opacity=99",
                                   "--wm-image-boundary=FRAME",
                                   "--wm-image-position=middleleft",
                                   "--wm-image-x-offset=-1",
                                   "--wm-image-y-offset=2",
                                   "--wm-image-rotation=180",
                                   "--wm-text-position=topleft"});
    // Under -q the listing starts without banner or "Preparing...", is printed in full, and only
    // then does the missing logo.bmp fail validation.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Invalid watermark image\n");
    // As listed: the width keeps its pixel unit, "PERCENT" becomes percent, "LANCZOS3" shows as
    // box, the PROPORTIONAL image size shows as fixed, and no text watermark lines appear because
    // the watermark is an image.
    EXPECT_EQ(r.out, "Input: pic.bmp\n"
                     "Output: out\n"
                     "Conversion: pcx\n"
                     "PCX BPP: 0\n"
                     "Width: 10 pixels\n"
                     "Height: 20 percent\n"
                     "Keep Aspect Ratio: 0\n"
                     "Image Resize Type: allimages\n"
                     "Image Resize Algorithm: box\n"
                     "Flip Horizontal: 0\n"
                     "Flip Vertical: 0\n"
                     "Greyscale: 0\n"
                     "Frame: none\n"
                     "Watermark: image\n"
                     "Watermark image: logo.bmp\n"
                     "Watermark greyscale: 1\n"
                     "Watermark opacity: 99\n"
                     "Watermark boundary: frame\n"
                     "Watermark position: middleleft\n"
                     "Watermark offset (x/y): -1/2\n"
                     "Watermark rotation: 180\n"
                     "Watermark size/mode: fixed\n");
}

TEST(CommandLine, ProfileFile) {
    Fixture sandbox;
    // The profile has a UTF-8 byte order mark, CRLF line ends, a [CLI] section, spaces around each
    // "=" and a lone ";" line.
    WriteFile(sandbox.Path("profile.ini"), "\xEF\xBB\xBF\r\n[CLI]\r\n"
                                           "--pcx-bpp = 24\r\n"
                                           "--flip-horizontal = 0\r\n"
                                           "--fr-solid-opacity = 7\r\n"
                                           "--wm-solid-opacity = 9\r\n"
                                           "--output = nowhere\r\n"
                                           ";\r\n");
    CommandResult r = sandbox.Run(
        {"-i", "pic.bmp", "-o", "out", "-d", "-q", "--fr-solid-top=1", "--profile=profile.ini"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string out = r.out;
    EXPECT_NE(out.find("PCX BPP: 24\n"), std::string::npos) << out;
    // The listing shows the flip as 1 even though the profile gives it the value 0.
    EXPECT_NE(out.find("Flip Horizontal: 1\n"), std::string::npos) << out;
    // The frame opacity shown is 9, from --wm-solid-opacity, not the 7 of --fr-solid-opacity.
    EXPECT_NE(out.find("Frame opacity: 9\n"), std::string::npos) << out;
    // The PCX still lands in out, so the profile's "--output = nowhere" does not take the place of
    // -o.
    EXPECT_TRUE(IsFile(sandbox.Path("out/pic.pcx")));
    // Options after the profile overwrite it.
    r = sandbox.Run({"-i", "pic.bmp", "-o", "out", "-q", "--profile=profile.ini", "--pcx-bpp=4"});
    // The later --pcx-bpp=4 replaces the profile's valid 24 and then fails validation.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Invalid pcx-bpp value\n");
}

TEST(CommandLine, FileTimestamps) {
    Fixture sandbox;
    const int64_t original = 981173106; // 3 February 2001
    ASSERT_TRUE(SetUnixModificationTime(sandbox.Path("pic.bmp"), original));
    const std::string pcx = sandbox.Path("out/pic.pcx");

    CommandResult r =
        sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out", "--file-timestamp=ORIGINAL"});
    EXPECT_EQ(r.status, 0) << r.err;
    // ORIGINAL, in any case, copies the input's modification time to the PCX.
    EXPECT_EQ(ModificationTime(pcx), original);

    const int64_t custom = 1234567890; // 13 February 2009
    // The custom value is given as a local date made from the Unix time, and the program must turn
    // it back into exactly that time.
    const std::string localDate = std::to_string(UnixToLocalDate(custom));
    r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out", "--file-timestamp=Custom",
                     "--file-timestamp-custom=" + localDate});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModificationTime(pcx), custom);

    // A custom time without the custom mode, and the current mode, leave the time of writing.
    r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out", "--file-timestamp-custom=" + localDate});
    EXPECT_EQ(r.status, 0) << r.err;
    // Well past the custom time and within two minutes of now, so the file carries the time of
    // writing.
    EXPECT_GT(ModificationTime(pcx), custom + 3600);
    EXPECT_LE(std::llabs(ModificationTime(pcx) - time(nullptr)), 120);
    // The input's own time is left untouched.
    EXPECT_EQ(ModificationTime(sandbox.Path("pic.bmp")), original);
}

TEST(CommandLine, SecondCopyEndsAtOnce) {
    Fixture sandbox;
    // The test holds an exclusive flock on the lock path itself, as another running copy would.
    int fd = open(sandbox.LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    CommandResult r = sandbox.Run({"-i", "pic.bmp", "-o", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
    EXPECT_NE(r.err.find("running"), std::string::npos) << r.err;
    // A single error line, with no output and no PCX.
    EXPECT_EQ(Lines(r.err).size(), 1u);
    EXPECT_FALSE(IsFile(sandbox.Path("out/pic.pcx")));

    // Help and version never wait for the other copy.
    for (const char* option : {"-v", "--help"}) {
        r = sandbox.Run({option});
        EXPECT_EQ(r.status, 0) << option;
        // The help's first line is a single space.
        EXPECT_EQ(Lines(r.out).front(), option[1] == 'v' ? "2.5" : " ") << option;
        EXPECT_EQ(r.err, "") << option;
    }
    // Without arguments it ends silently.
    r = sandbox.Run({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // Releasing the lock lets the next run convert.
    close(fd);
    r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CommandLine, SecondCopyWhileTheFirstPauses) {
    Fixture sandbox;
    // The first copy waits at its pause for a key from a pipe that stays open until the
    // second copy has ended; the second starts once the first is seen waiting (or a
    // minute has passed, which fails the test).
    const std::string script =
        "cd " + ShellQuote(sandbox.work) + "\n" + "mkfifo key\n" + "( " + sandbox.Command() +
        " -q -i pic.bmp -o out -p <key >first.out 2>first.err; echo $? >first.status ) &\n"
        "exec 3>key\n"
        "for i in $(seq 600); do grep -q 'Press any key' first.out 2>/dev/null && break; "
        "sleep 0.1; done\n"
        "grep -q 'Press any key' first.out && echo yes >first.waited\n" +
        sandbox.Command() +
        " -i pic.bmp -o out >second.out 2>second.err; echo $? >second.status\n" + "exec 3>&-\n" +
        "wait\n";
    // The background copy opens the FIFO for reading and blocks until "exec 3>key" opens the write
    // end. The loop polls up to 600 times at 0.1 s for the prompt. The second copy runs while the
    // first holds the lock. Closing descriptor 3 gives the first copy end of input, which ends its
    // pause, and wait collects it.
    RunCommand(script);
    EXPECT_EQ(ReadFile(sandbox.Path("first.waited")), "yes\n") << "the first copy never paused";
    EXPECT_EQ(ReadFile(sandbox.Path("first.status")), "0\n");
    EXPECT_EQ(ReadFile(sandbox.Path("first.out")), "Press any key to exit.\n");
    // The second copy fails with status 1 and no standard output.
    EXPECT_EQ(ReadFile(sandbox.Path("second.status")), "1\n");
    EXPECT_EQ(ReadFile(sandbox.Path("second.out")), "");
    EXPECT_TRUE(ReadFile(sandbox.Path("second.err")).starts_with("Error: "));
}

// Only a lock that another running copy holds is "another copy". A lock file that
// cannot be opened falls back to a folder of the user's own below TMPDIR; where no
// lock can be had at all the run goes on without one.
TEST(CommandLine, LockThatCannotBeTakenIsNoOtherCopy) {
    Fixture sandbox;
    // The fallback folder below TMPDIR carries the user id, e.g. "brelvix-1000" for uid 1000.
    const std::string privateFolder = sandbox.tmp + "/brelvix-" + std::to_string(getuid());
    const std::string privateLock = privateFolder + "/" + ProductTitle() + ".lock";
    ASSERT_EQ(MakeFolders(sandbox.root.File("locks")), 0);
    // A folder, and a link to itself, standing where the lock file would be.
    ASSERT_EQ(MakeFolders(sandbox.root.File("locks/dir/" + ProductTitle() + ".lock")), 0);
    ASSERT_EQ(MakeFolders(sandbox.root.File("locks/loop")), 0);
    const std::string loop = sandbox.root.File("locks/loop/" + ProductTitle() + ".lock");
    // A link that names itself makes every open through it fail with a loop error.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::string readOnly = sandbox.root.File("locks/readonly");
    ASSERT_EQ(MakeFolders(readOnly), 0);
    // 0555 lets anyone list the folder, but no one except the superuser can create the lock in it.
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    const std::string plainFile = sandbox.Path("pic.bmp");

    const std::vector<std::string> runtimes = {
        "",                                 // unset
        sandbox.root.File("locks/missing"), // a folder that does not exist
        plainFile,                          // a file, not a folder
        readOnly,                           // a folder nobody may write into
        sandbox.root.File("locks/dir"),     // the lock file is a folder
        sandbox.root.File("locks/loop"),    // the lock file is a link loop
    };
    for (const std::string& runtime : runtimes) {
        SCOPED_TRACE("XDG_RUNTIME_DIR=" + runtime);
        const std::string env = "XDG_RUNTIME_DIR=" + ShellQuote(runtime);
        RemoveFile(sandbox.Path("out/pic.pcx"));
        // Every unusable runtime folder must still allow a full conversion and a working -v.
        CommandResult r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out"}, "</dev/null", env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(SamePixels(DecodeWith("netpbm", sandbox.Path("out/pic.pcx")),
                               TestPattern(kPicWidth, kPicHeight)));
        r = sandbox.Run({"-v"}, "</dev/null", env);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "2.5\n");

        // The run took its lock in the private folder, which is the user's alone...
        if (runtime == readOnly && access(readOnly.c_str(), W_OK) == 0) continue; // superuser
        struct stat st {};
        // lstat does not follow links, so a link standing in for the folder would fail S_ISDIR.
        ASSERT_EQ(lstat(privateFolder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Permission bits exactly 0700: only the owner may enter.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(IsFile(privateLock));
        // ...and a copy that holds it there is another copy.
        int fd = open(privateLock.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // While the test holds the lock in the private folder, the next run must report another
        // copy.
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        r = sandbox.Run({"-i", "pic.bmp", "-o", "out"}, "</dev/null", env);
        close(fd);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Another copy"), std::string::npos) << r.err;
        std::error_code ec;
        // Removed each round so the next case must create the folder again; the error_code form
        // keeps a failure from throwing.
        std::filesystem::remove_all(privateFolder, ec);
    }
    // Write permission is given back so the temporary root can be removed.
    chmod(readOnly.c_str(), 0755);

    // A private folder that is a link, or that belongs to someone else, is not used:
    // the run goes on without a lock and leaves it alone.
    const std::string elsewhere = sandbox.root.File("elsewhere");
    ASSERT_EQ(MakeFolders(elsewhere), 0);
    ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
    // The private folder name is now a link to a 0700 folder owned by the test user.
    ASSERT_EQ(symlink(elsewhere.c_str(), privateFolder.c_str()), 0);
    const std::string missingRuntime = "XDG_RUNTIME_DIR=" + ShellQuote(runtimes[1]);
    CommandResult r =
        sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out"}, "</dev/null", missingRuntime);
    EXPECT_EQ(r.status, 0) << r.err;
    // The run left nothing in the folder the link points to.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(elsewhere)).out, "");
    RemoveFile(privateFolder);
    if (getuid() == 0) {
        ASSERT_EQ(MakeFolder(privateFolder), 0);
        // Only the superuser can give the folder away; 65534 differs from root's id 0, so the
        // folder belongs to another user.
        ASSERT_EQ(chown(privateFolder.c_str(), 65534, 65534), 0);
        r = sandbox.Run({"-q", "-i", "pic.bmp", "-o", "out"}, "</dev/null", missingRuntime);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(RunCommand("ls -A " + ShellQuote(privateFolder)).out, "");
        rmdir(privateFolder.c_str());
    }

    // No lock anywhere: the temporary folder is missing as well.
    r = sandbox.Run({"-i", "pic.bmp", "-o", "out"}, "</dev/null",
                    missingRuntime + " TMPDIR=" + ShellQuote(sandbox.root.File("no-tmp")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Banner() + kConverted);
    EXPECT_EQ(r.err, "");
}

// A closed or broken standard output never stops a conversion.
TEST(CommandLine, ClosedOrBrokenOutputStillConverts) {
    Fixture sandbox;
    const std::string pcx = sandbox.Path("out/pic.pcx");
    // -d makes the program write many lines, each of which meets the closed or broken output;
    // input is /dev/null.
    const std::string run = "cd " + ShellQuote(sandbox.work) + " && " + sandbox.Command() +
                            " -i pic.bmp -o out -d </dev/null";
    struct Case {
        const char* name;
        std::function<int()> start;
    } cases[] = {
        {"broken pipe",
         [&] { return RunIntoABrokenPipe(run + " 2>err.txt; echo $? >status.txt"); }},
        {"closed output",
         [&] { return RunCommand(run + " >&- 2>err.txt; echo $? >status.txt").status; }},
        {"closed output and error",
         [&] { return RunCommand(run + " >&- 2>&-; echo $? >status.txt").status; }},
    };
    // The same shell writes the status to a file, so it survives the broken output; c.start()
    // gives the shell's own status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(pcx);
        RemoveFile(sandbox.Path("err.txt"));
        EXPECT_EQ(c.start(), 0);
        EXPECT_EQ(ReadFile(sandbox.Path("status.txt")), "0\n");
        // No complaint about the lost output reaches standard error.
        EXPECT_EQ(ReadFile(sandbox.Path("err.txt")), "");
        EXPECT_TRUE(SamePixels(DecodeWith("magick", pcx), TestPattern(kPicWidth, kPicHeight)));
        EXPECT_TRUE(SamePixels(DecodeWith("netpbm", pcx), TestPattern(kPicWidth, kPicHeight)));
        EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "pic.pcx\n");
    }
    // An error line into a closed pipe still ends the run with its status.
    EXPECT_EQ(RunIntoABrokenPipe("cd " + ShellQuote(sandbox.work) + " && " + sandbox.Command() +
                                 " -i missing.bmp 2>&1; echo $? >status.txt"),
              0);
    EXPECT_EQ(ReadFile(sandbox.Path("status.txt")), "1\n");
}

// A help or version text that cannot be written fails the run, as for the standard tools.
TEST(CommandLine, FailedWriteOfHelpOrVersionExitsOne) {
    Fixture sandbox;
    for (const char* option : {"-v", "--help", "-?"}) {
        SCOPED_TRACE(option);
        // Every write to /dev/full fails for lack of space, so the text is lost and one error line
        // says so.
        CommandResult r = sandbox.Run({option}, "</dev/null >/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        // A closed standard output makes the write fail as well.
        r = sandbox.Run({option}, "</dev/null >&-");
        EXPECT_EQ(r.status, 1);
        // A reader that has gone needs no message, only the status.
        EXPECT_EQ(RunIntoABrokenPipe("cd " + ShellQuote(sandbox.work) + " && " + sandbox.Command() +
                                     " " + option + " 2>err.txt; echo $? >status.txt"),
                  0);
        EXPECT_EQ(ReadFile(sandbox.Path("status.txt")), "1\n");
        EXPECT_EQ(ReadFile(sandbox.Path("err.txt")), "");
    }
}

// A profile is read only when it is a regular file of at most a few MiB: a FIFO, a
// device or a larger file is refused at once with the profile error.
TEST(CommandLine, ProfileThatIsNoRegularFileIsRefused) {
    Fixture sandbox;
    ASSERT_EQ(mkfifo(sandbox.Path("fifo.ini").c_str(), 0600), 0);
    // A link to a device is no regular file, even under an .ini name.
    ASSERT_EQ(symlink("/dev/zero", sandbox.Path("zero.ini").c_str()), 0);
    const std::string valid = "[CLI]\r\n--pcx-bpp = 24\r\n";
    ASSERT_TRUE(WriteFile(sandbox.Path("large.ini"), valid));
    // truncate pads the file with zero bytes after the valid text: one byte over 4 MiB here, and
    // exactly 4 MiB for bound.ini.
    ASSERT_EQ(truncate(sandbox.Path("large.ini").c_str(), 4 * 1024 * 1024 + 1), 0);
    ASSERT_TRUE(WriteFile(sandbox.Path("bound.ini"), valid));
    ASSERT_EQ(truncate(sandbox.Path("bound.ini").c_str(), 4 * 1024 * 1024), 0);
    // "out" is a folder, the last kind of non-regular path tried.
    for (const char* profile : {"fifo.ini", "zero.ini", "/dev/zero", "large.ini", "out"}) {
        SCOPED_TRACE(profile);
        // Bounded: a run that waited on the FIFO is ended after 30 seconds.
        const CommandResult r =
            RunCommand("cd " + ShellQuote(sandbox.work) + " && timeout 30 " + sandbox.Command() +
                       " -i pic.bmp -o out --profile=" + ShellQuote(profile) + " </dev/null");
        // timeout would report 124 for a run that hung, so status 1 shows the refusal came at
        // once.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error: Invalid profile file\n");
    }
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "");
    // A profile of exactly the bound is read.
    const CommandResult r =
        sandbox.Run({"-q", "-d", "-i", "pic.bmp", "-o", "out", "--profile=bound.ini"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The zero bytes after the valid lines do not stop the --pcx-bpp line from being read.
    EXPECT_NE(r.out.find("PCX BPP: 24\n"), std::string::npos) << r.out;
}
