// Output names and the console lines that name files, through the real executable:
// what each command line writes, prints and returns, and that nothing outside the
// output folder changes.
#include "bmp_writer.h"
#include "cli_harness.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A broken picture whose name holds a placeholder of the error message.
const std::string kPlaceholderName = "%s2%x.bmp";
// A broken picture whose name would print a false outcome line and clear the terminal.
const std::string kFalseOutcome = "bad\nFiles converted: 1 of 1\r\x1b[2J.bmp";
const std::string kFalseOutcomeShown = "bad\\nFiles converted: 1 of 1\\r\\x1b[2J.bmp";
// A good picture with control characters in its name.
const std::string kControlName = "ok\x1b]0;t\x07\t.bmp";
const std::string kControlStem = "ok\x1b]0;t\x07\t";
const std::string kControlShown = "ok\\x1b]0;t\\a\\t";
const std::string kOutside = "the filename mask names a folder outside the output folder (\"..\")";

struct Sandbox : CliSandbox {
    Sandbox() {
        WriteBmpFile(Path("pic.bmp"), TestPattern(20, 10));
        WriteBmpFile(Path(kControlName), TestPattern(3, 2));
        WriteFile(Path(kPlaceholderName), "no picture");
        WriteFile(Path(kFalseOutcome), "no picture");
        WriteFile(Path("victim.txt"), "a file above the output folder");
        chmod(Path("victim.txt").c_str(), 0444);
        WriteFile(root.File("x.pcx"), "a file two folders above the output folder");
        WriteFile(Path("outside.ini"), "[CLI]\n--filename-mask = ../victim.txt\n");
        MakeFolders(Path("out"));
    }
};

// Every file and folder below a folder with its contents, by path relative to it; the
// paths that begin with skip left out.
std::map<std::string, std::string> Snapshot(const std::string& folder, const std::string& skip) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = fs::relative(it->path(), folder).string();
        if (!skip.empty() && path.starts_with(skip)) continue;
        files[path] = it->is_directory() ? "(folder)" : ReadFile(it->path().string());
    }
    return files;
}

// The files below a folder, by relative path.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& [path, content] : Snapshot(folder, ""))
        if (content != "(folder)") files.push_back(path);
    return files;
}

bool HasLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> errors; // standard error, line by line
    std::vector<std::string> shown;  // lines that standard output holds
    std::vector<std::string> made;   // the files below the output folder afterwards
};

TEST(OutputNames, CommandLinesAndWhatTheyWritePrintAndReturn) {
    const std::string cannot = "Error: Cannot convert ";
    const std::vector<Case> cases = {
        // A value put into a message is not searched for placeholders.
        {"placeholder in a name",
         {"-i", kPlaceholderName, "-o", "out"},
         1,
         {cannot + kPlaceholderName + ": the file is not a BMP picture"},
         {"Conversion stopped"},
         {}},
        // Control characters in names are shown escaped on every line that names a file.
        {"false outcome line in a name",
         {"-i", kFalseOutcome, "-o", "out", "-d"},
         1,
         {cannot + kFalseOutcomeShown + ": the file is not a BMP picture"},
         {"Input: " + kFalseOutcomeShown, "Processing: " + kFalseOutcomeShown, "Not OK"},
         {}},
        {"control characters in a converted name",
         {"-i", kControlName, "-o", "out", "-d"},
         0,
         {},
         {"Processing: " + kControlShown + ".bmp", "Saving As: {out}" + kControlShown + ".pcx",
          "OK", "Files converted: 1 of 1"},
         {kControlStem + ".pcx"}},
        // The output folder must exist; the folders the mask names below it are made.
        {"missing output folder",
         {"-i", "pic.bmp", "-o", "gone"},
         1,
         {"Error: Invalid output folder"},
         {},
         {}},
        {"folders of the mask below the output folder",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=sub\\deeper/%filename%.%ext%"},
         0,
         {},
         {"Files converted: 1 of 1"},
         {"sub/deeper/pic.pcx"}},
        // Threads: refused out of range or when no number, listed when used.
        {"negative threads",
         {"-i", "pic.bmp", "-o", "out", "--threads=-1"},
         1,
         {"Error: Invalid threads value"},
         {},
         {}},
        {"threads that are no number",
         {"-i", "pic.bmp", "-o", "out", "--threads=abc"},
         1,
         {"Error: Invalid threads value"},
         {},
         {}},
        {"threads with letters after the number",
         {"-i", "pic.bmp", "-o", "out", "--threads=2x"},
         1,
         {"Error: Invalid threads value"},
         {},
         {}},
        {"threads in the listing",
         {"-i", "pic.bmp", "-o", "out", "-d", "--threads=1"},
         0,
         {},
         {"Keep Subfolders: 1", "Threads: 1", "Files converted: 1 of 1"},
         {"pic.pcx"}},
        // A mask's folder part stays below the output folder.
        {"mask above the output folder",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=../victim.txt"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"mask two folders above",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=../../x.pcx"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"mask above with a backslash",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=..\\x.pcx"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"mask through a folder and above",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=sub/../../%filename%.%ext%"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"mask with backslashes through a folder and above",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=sub\\..\\..\\x.pcx"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"mask above from a profile file",
         {"-i", "pic.bmp", "-o", "out", "--profile=outside.ini"},
         1,
         {cannot + "pic.bmp: " + kOutside},
         {},
         {}},
        {"dots that are no folder above",
         {"-i", "pic.bmp", "-o", "out", "--filename-mask=a..b/..%filename%.%ext%"},
         0,
         {},
         {"Files converted: 1 of 1"},
         {"a..b/..pic.pcx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        // The work folder but the output folder, and a file above the work folder.
        auto snapshot = [&sandbox] {
            auto files = Snapshot(sandbox.work, "out");
            files["../x.pcx"] = ReadFile(sandbox.root.File("x.pcx"));
            for (auto& [path, content] : files)
                content = std::to_string(std::hash<std::string>{}(content));
            return files;
        };
        const auto before = snapshot();
        const CommandResult r = sandbox.Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(Lines(r.err), c.errors);
        for (std::string line : c.shown) {
            if (line.find("{out}") != std::string::npos)
                line.replace(line.find("{out}"), 5, sandbox.Path("out/"));
            EXPECT_TRUE(HasLine(r.out, line)) << line << " not in:\n" << r.out;
        }
        // No name moves the cursor or breaks a line on the console.
        EXPECT_EQ((r.out + r.err).find_first_of("\r\x1b\x07\t"), std::string::npos);
        // Every input as it was, and nothing made outside the output folder.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(FilesBelow(sandbox.Path("out")), c.made);
    }
}

// The output folder removed while a job runs: the files after that fail, and the
// folder is not made again.
TEST(OutputNames, AnOutputFolderRemovedDuringTheJobIsNotMadeAgain) {
    Sandbox sandbox;
    MakeFolders(sandbox.Path("in"));
    WriteBmpFile(sandbox.Path("in/a.bmp"), TestPattern(1000, 700));
    WriteBmpFile(sandbox.Path("in/b.bmp"), TestPattern(20, 10));
    const std::string ready = sandbox.root.File("ready");
    const std::string command = "cd " + ShellQuote(sandbox.work) +
                                " && exec env BRELVIX_TEST_HOLD_PCX_WRITE=" + ShellQuote(ready) +
                                " " + sandbox.Command() + " -i in -o out --threads=1 >" +
                                ShellQuote(sandbox.root.File("stdout")) + " 2>" +
                                ShellQuote(sandbox.root.File("stderr"));
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The first file is held part way; then its folder goes.
    const bool held = WaitUntil([&] { return PathExists(ready); }, 120000);
    std::error_code error;
    fs::remove_all(sandbox.Path("out"), error);
    fs::remove(ready, error);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(held);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(PathExists(sandbox.Path("out")));
    const std::vector<std::string> errors = Lines(ReadFile(sandbox.root.File("stderr")));
    ASSERT_EQ(errors.size(), 2u) << ReadFile(sandbox.root.File("stderr"));
    EXPECT_TRUE(errors[0].starts_with("Error: Cannot convert in/a.bmp: ")) << errors[0];
    EXPECT_EQ(errors[1], "Error: Cannot convert in/b.bmp: the output folder no longer exists");
}

} // namespace
