// The batch job worker, its progress record and gate, and the job's input file.
#include "bmp_writer.h"
#include "process_state.h"
#include "engine/batch_job.h"
#include "engine/drawing_library.h"
#include "engine/naming.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A job over the given files, writing into the temporary folder.
void PrepareJob(const TempFolder& temp, const std::vector<std::string>& files) {
    ResetProcessState(StartMode::kCommandLine);
    gJob.outputFolder = temp.path + "out/";
    MakeFolders(gJob.outputFolder);
    gJob.outputFormat = "pcx";
    gJob.inputFormat = "bmp";
    gJob.outputBitDepth = 0;
    gJob.keepBitDepth = 1;
    for (const std::string& file : files)
        gJob.fileMap[file] = FileEntry{};
    SetJobLineSink({});
}

struct Snapshot {
    int32_t index;
    std::string file;
    int32_t converted;
};

Snapshot Read() {
    std::lock_guard<std::mutex> guard(gJobProgress.lock);
    return {gJobProgress.currentIndex, gJobProgress.currentFile, gJobProgress.convertedCount};
}

// Waits until the given number of the job's threads wait at the held gate: true when
// they do; false when the worker ended without stopping there, or after a minute.
bool WaitForWorkersAtGate(int threads, const std::atomic<bool>& ended) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WorkersAtGate() < threads) {
        if (ended || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::string GoodPicture(const TempFolder& temp, const std::string& name) {
    WriteBmpFile(temp.File(name), TestPattern(6, 4));
    return temp.File(name);
}

} // namespace

TEST(Worker, CounterAndRandomNumberAreDrawnForEveryFileBeforeTheJob) {
    TempFolder temp;
    const std::string missing = temp.File("a_missing.bmp"); // first in the map's order
    const std::string good = GoodPicture(temp, "b_good.bmp");
    PrepareJob(temp, {missing, good});
    gJob.commandLineJob = 1;
    gJob.mode = "DEBUG";
    std::vector<std::string> lines;
    SetJobLineSink([&](const std::string& line) { lines.push_back(line); });
    gJob.randomNumber = 0; // no draw ever gives 0
    gJob.counter = 1;

    ResetJobProgress(gJobProgress);
    const JobOutcome outcome = RunBatchJob(gSettings, gJob, gJobProgress);
    SetJobLineSink({});
    // The job's outcome is what it did: one file converted, the missing one failed.
    EXPECT_EQ(outcome.convertedCount, 1);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].file, missing);
    EXPECT_EQ(outcome.failures[0].reason, Reason::kMissing);

    // Both files drew their numbers, the failed one too.
    EXPECT_EQ(gJob.counter, 3);
    EXPECT_GE(gJob.randomNumber, 1);
    EXPECT_LE(gJob.randomNumber, 99999);
    Snapshot s = Read();
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(s.file, good);
    EXPECT_EQ(s.converted, 1);
    const std::string output = temp.path + "out/b_good.pcx";
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Processing: " + missing, "Saving As: ", "Not OK",
                                        "Processing: " + good, "Saving As: " + output, "OK"}));
    EXPECT_TRUE(IsFile(output));

    // A job of failures draws the numbers of its files as well.
    PrepareJob(temp, {missing});
    gJob.randomNumber = 0;
    gJob.counter = 5;
    ResetJobProgress(gJobProgress);
    RunBatchJob(gSettings, gJob, gJobProgress);
    EXPECT_EQ(gJob.counter, 6);
    EXPECT_GE(gJob.randomNumber, 1);
    EXPECT_EQ(Read().converted, 0);
}

TEST(Worker, MaskNumbersFollowTheOrderOfTheFiles) {
    TempFolder temp;
    // In the map's order: a good file, a missing one, another good file.
    const std::vector<std::string> files = {GoodPicture(temp, "a.bmp"), temp.File("b.bmp"),
                                            GoodPicture(temp, "c.bmp")};
    PrepareJob(temp, files);
    gSettings.filenameMask = "%n%_%rnd%.%ext%";
    gJob.commandLineJob = 1;
    gJob.mode = "DEBUG";
    std::vector<std::string> saved;
    SetJobLineSink([&](const std::string& line) {
        if (line.starts_with("Saving As: ")) saved.push_back(line.substr(11));
    });
    gJob.counter = 1;
    gJob.randomNumber = 7;
    ResetJobProgress(gJobProgress);
    RunBatchJob(gSettings, gJob, gJobProgress);
    SetJobLineSink({});
    EXPECT_EQ(gJob.counter, 4);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(FilePart(saved[0]), "00001_00007.pcx");
    EXPECT_EQ(saved[1], ""); // the missing file never had a name
    // The third file is the third of the job, whatever the second did.
    EXPECT_TRUE(FilePart(saved[2]).starts_with("00003_")) << saved[2];
    EXPECT_TRUE(IsFile(saved[0]));
    EXPECT_TRUE(IsFile(saved[2]));
    EXPECT_EQ(Read().converted, 2);
}

TEST(Worker, ListsNothingOutsideADebugCommandLineJob) {
    TempFolder temp;
    PrepareJob(temp, {GoodPicture(temp, "a.bmp")});
    int calls = 0;
    SetJobLineSink([&](const std::string&) { ++calls; });
    gJob.mode = "DEBUG"; // but not a command-line job
    ResetJobProgress(gJobProgress);
    RunBatchJob(gSettings, gJob, gJobProgress);
    gJob.commandLineJob = 1;
    gJob.mode.clear();
    ResetJobProgress(gJobProgress);
    RunBatchJob(gSettings, gJob, gJobProgress);
    SetJobLineSink({});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Read().converted, 1);
}

TEST(Worker, RunsOnAThreadWhileTheMainThreadPollsAndHolds) {
    TempFolder temp;
    std::vector<std::string> files;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        files.push_back(GoodPicture(temp, name));
    PrepareJob(temp, files);

    ResetJobProgress(gJobProgress);
    HoldWorker(true);
    static std::atomic<bool> ended;
    ended = false;
    std::thread worker([] {
        RunBatchJob(gSettings, gJob, gJobProgress);
        ended = true;
    });

    // Every thread of the job comes to the held gate, and none has started a file.
    EXPECT_TRUE(WaitForWorkersAtGate(WorkerThreadCount(gSettings, files.size()), ended))
        << "the worker did not stop at the held gate";
    EXPECT_EQ(Read().index, 0);
    EXPECT_EQ(Read().converted, 0);
    // Let it go, holding and releasing it while it works, and follow its progress.
    HoldWorker(false);
    int32_t last = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool hold = false;
    while (std::chrono::steady_clock::now() < deadline) {
        Snapshot s = Read();
        EXPECT_GE(s.index, last); // the index only grows
        last = s.index;
        if (s.converted == 4) break;
        hold = !hold;
        HoldWorker(hold);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HoldWorker(false);
    worker.join();
    Snapshot s = Read();
    EXPECT_EQ(s.index, 4);
    EXPECT_EQ(s.file, files.back());
    EXPECT_EQ(s.converted, 4);
}

TEST(Worker, StoppingWhileHeldStartsNoFurtherFile) {
    TempFolder temp;
    std::vector<std::string> files = {GoodPicture(temp, "a.bmp"), GoodPicture(temp, "b.bmp"),
                                      GoodPicture(temp, "c.bmp")};
    PrepareJob(temp, files);
    gJob.commandLineJob = 1;
    gJob.mode = "DEBUG";
    gSettings.threads = 1; // one file at a time
    // The worker holds its own gate once the first file is done, as a break question
    // would while that file is converted.
    static std::atomic<bool> held;
    held = false;
    SetJobLineSink([](const std::string& line) {
        if (line != "OK") return;
        HoldWorker(true);
        held = true;
    });
    ResetJobProgress(gJobProgress);
    static std::atomic<bool> ended;
    ended = false;
    std::thread worker([] {
        RunBatchJob(gSettings, gJob, gJobProgress);
        ended = true;
    });
    // The worker comes to the gate, held after the first file, before the second file.
    const bool atGate = WaitForWorkersAtGate(1, ended);
    if (!atGate) {
        HoldWorker(false);
        worker.join();
        SetJobLineSink({});
        FAIL() << "the worker did not stop at the gate held after the first file (converted "
               << Read().converted << ")";
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(Read().index, 1);
    {
        std::lock_guard<std::mutex> guard(gJobProgress.lock);
        gJobProgress.running = false;
    }
    HoldWorker(false);
    worker.join();
    SetJobLineSink({});
    Snapshot s = Read();
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.converted, 1);
    EXPECT_EQ(s.file, files.front());

    // A new job opens the gate again.
    PrepareJob(temp, {files[1]});
    HoldWorker(true);
    ResetJobProgress(gJobProgress);
    std::thread again([] { RunBatchJob(gSettings, gJob, gJobProgress); });
    again.join();
    EXPECT_EQ(Read().converted, 1);
}

// The worker converts the job, with the settings and into the progress record it is
// given, whatever the program's own records hold.
TEST(Worker, ConvertsTheJobItIsGiven) {
    TempFolder temp;
    const std::string input = GoodPicture(temp, "a.bmp");
    PrepareJob(temp, {input});
    JobState job = gJob;
    job.outputFolder = temp.path + "given/";
    MakeFolders(job.outputFolder);
    job.counter = 7;
    ConversionSettings settings = gSettings;
    settings.filenameMask = "given_%n%.%ext%";
    // The program's records would convert nothing: no file, and stopped.
    gJob.fileMap.clear();
    gJob.counter = 1;
    gJobProgress.running = false;
    JobProgress progress;
    ResetJobProgress(progress);

    const JobOutcome outcome = RunBatchJob(settings, job, progress);

    EXPECT_EQ(outcome.convertedCount, 1);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_TRUE(IsFile(temp.path + "given/given_00007.pcx"));
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(temp.path + "out")).out, "");
    EXPECT_EQ(job.counter, 8);
    EXPECT_EQ(job.outputPath, temp.path + "given/given_00007.pcx");
    EXPECT_EQ(gJob.counter, 1);
    EXPECT_EQ(gJob.outputPath, "");
    {
        std::lock_guard<std::mutex> guard(progress.lock);
        EXPECT_EQ(progress.currentIndex, 1);
        EXPECT_EQ(progress.currentFile, input);
        EXPECT_EQ(progress.convertedCount, 1);
    }
    const Snapshot untouched = Read();
    EXPECT_EQ(untouched.index, 0);
    EXPECT_EQ(untouched.converted, 0);
}

// Helpers the system refuses leave their files to the threads that started; a worker
// that cannot have a thread runs the job on the caller's.
TEST(Worker, ThreadsThatCannotStartLeaveTheirFilesToTheOthers) {
    TempFolder temp;
    std::vector<std::string> files;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
        files.push_back(GoodPicture(temp, name));
    for (int most : {0, 1}) {
        SCOPED_TRACE(most);
        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareJob(temp, files);
        gSettings.threads = 4;
        LimitThreadsForTests(most);
        ResetJobProgress(gJobProgress);
        const JobOutcome outcome = RunBatchJob(gSettings, gJob, gJobProgress);
        EXPECT_EQ(outcome.convertedCount, 5);
        EXPECT_TRUE(outcome.failures.empty());

        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareJob(temp, files);
        LimitThreadsForTests(most);
        ResetJobProgress(gJobProgress);
        BatchWorker worker;
        worker.Start(gSettings, gJob, gJobProgress);
        if (most == 0) {
            EXPECT_TRUE(worker.Finished()); // it ran on this thread
        }
        worker.Join();
        LimitThreadsForTests(-1);
        EXPECT_TRUE(worker.Finished());
        EXPECT_EQ(worker.Outcome().convertedCount, 5);
        EXPECT_EQ(Read().converted, 5);
        EXPECT_EQ(FolderNames(temp.path + "out").size(), 5u);
    }
}

TEST(Worker, StoppedBeforeTheFirstFile) {
    TempFolder temp;
    PrepareJob(temp, {GoodPicture(temp, "a.bmp")});
    ResetJobProgress(gJobProgress);
    gJobProgress.running = false;
    RunBatchJob(gSettings, gJob, gJobProgress);
    Snapshot s = Read();
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.file, "");
    EXPECT_EQ(s.converted, 0);
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(temp.path + "out")).out, "");
}

TEST(Worker, FileTimestampOptions) {
    TempFolder temp;
    const std::string input = GoodPicture(temp, "a.bmp");
    const int32_t inputDate = UnixToLocalDate(1000000000);
    ASSERT_EQ(SetModificationTime(input, inputDate), 0);
    const int32_t customDate = UnixToLocalDate(1200000000);
    struct Case {
        int mode;
        int32_t expected; // 0: about now
    } cases[] = {{1, inputDate}, {2, customDate}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PrepareJob(temp, {input});
        gSettings.fileTimestamp = static_cast<int8_t>(c.mode);
        gSettings.customTimestamp = customDate;
        ResetJobProgress(gJobProgress);
        RunBatchJob(gSettings, gJob, gJobProgress);
        ASSERT_EQ(Read().converted, 1);
        int32_t date = 0;
        ASSERT_EQ(GetModificationTime(gJob.outputPath, date), 0);
        if (c.expected)
            EXPECT_EQ(date, c.expected);
        else
            EXPECT_LE(std::abs(date - LocalDateNow()), 120);
    }
    int32_t date = 0;
    ASSERT_EQ(GetModificationTime(input, date), 0);
    EXPECT_EQ(date, inputDate);
}

TEST(InputFile, AddInputFile) {
    TempFolder temp;
    WriteFile(temp.File("pic.bmp"), "BM...");
    WriteFile(temp.File("PIC2.BMP"), "BM...");
    WriteFile(temp.File("pic.dib"), "BM...");
    WriteFile(temp.File("empty.bmp"), "");
    WriteFile(temp.File("pic.png"), "BM...");
    WriteFile(temp.File("noextension"), "BM...");
    MakeFolders(temp.File("folder.bmp"));
    struct Case {
        std::string path;
        bool accepted;
    } cases[] = {
        {temp.File("pic.bmp"), true},       {temp.File("PIC2.BMP"), true},
        {temp.File("pic.dib"), true},       {temp.File("missing.bmp"), true},
        {temp.File("folder.bmp"), true},    {temp.File("empty.bmp"), false},
        {temp.File("pic.png"), false},      {temp.File("noextension"), false},
        {temp.File("folder.bmp/x"), false}, {"", false},
    };
    BuildFormatTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ResetJob();
        gJob.fileMap["previous.bmp"] = FileEntry{};
        EXPECT_EQ(AddInputFile(gJob, c.path), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(gJob.fileMap.size(), 1u);
            EXPECT_EQ(gJob.fileMap.begin()->first, c.path);
        } else {
            ASSERT_EQ(gJob.fileMap.size(), 1u);
            EXPECT_EQ(gJob.fileMap.begin()->first, "previous.bmp");
        }
    }
}

TEST(InputFile, HookOnlyOutsideTheCommandLine) {
    TempFolder temp;
    WriteFile(temp.File("pic.bmp"), "BM...");
    std::vector<std::string> seen;
    SetInputFileHook([&](const std::string& path) { seen.push_back(path); });
    BuildFormatTables();
    ResetJob();
    EXPECT_TRUE(AddInputFile(gJob, temp.File("pic.bmp")));
    gJob.commandLineJob = 1;
    EXPECT_TRUE(AddInputFile(gJob, temp.File("pic.bmp")));
    EXPECT_FALSE(AddInputFile(gJob, temp.File("pic.txt")));
    SetInputFileHook({});
    EXPECT_EQ(seen, std::vector<std::string>{temp.File("pic.bmp")});
}

TEST(InputFile, SubFolderBelowTheBase) {
    struct Case {
        const char* path;
        const char* base;
        const char* subFolder;
    } cases[] = {
        {"/photos/2020/a.bmp", "/photos/", "2020/"},
        {"/photos/2020/may/a.bmp", "/photos", "2020/may/"},
        {"/photos/a.bmp", "/photos/", ""},
        {"/photoshop/a.bmp", "/photos", ""},   // not below the base folder
        {"/x/photos/y/a.bmp", "/photos/", ""}, // the base inside another path
        {"/photos/b/photos/a.bmp", "/photos/", "b/photos/"},
        {"relative/sub/a.bmp", "relative/", "sub/"},
        {"/photos/2020/a.bmp", "", ""},
        {"", "/photos/", ""},
        {"a.bmp", "/photos/", ""},
        {"/Photos/2020/a.bmp", "/photos/", ""}, // case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " | " + c.base);
        EXPECT_EQ(InputSubFolder(c.path, c.base), c.subFolder);
    }
    // The command line's input argument is the base of the file it adds.
    TempFolder temp;
    MakeFolders(temp.File("in/sub"));
    WriteFile(temp.File("in/sub/pic.bmp"), "BM...");
    BuildFormatTables();
    ResetJob();
    gJob.commandLineJob = 1;
    gJob.inputArgument = temp.File("in");
    ASSERT_TRUE(AddInputFile(gJob, temp.File("in/sub/pic.bmp")));
    EXPECT_EQ(gJob.fileMap.begin()->second.subFolder, "sub/");
}

// The files of a job in the order they were given, which is not the order of their paths.
static void PrepareOrderedJob(const TempFolder& temp, const std::vector<std::string>& files) {
    PrepareJob(temp, {});
    for (const std::string& file : files)
        AppendInputFile(gJob, file, "");
}

TEST(Worker, CounterFollowsTheInputOrderOnEveryThread) {
    TempFolder temp;
    std::vector<std::string> files;
    for (int i = 20; i >= 1; --i)
        files.push_back(GoodPicture(temp, "p" + std::to_string(100 + i) + ".bmp"));
    for (int threads : {0, 1, 2, 4}) {
        SCOPED_TRACE(threads);
        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareOrderedJob(temp, files);
        gSettings.threads = threads;
        gSettings.filenameMask = "%n%-%filename%.%ext%";
        ResetJobProgress(gJobProgress);
        RunBatchJob(gSettings, gJob, gJobProgress);
        ASSERT_EQ(Read().converted, 20);
        std::string expected;
        for (size_t i = 0; i < files.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%05zu-", i + 1);
            expected += name + StripExtension(FilePart(files[i])) + ".pcx\n";
        }
        EXPECT_EQ(RunCommand("ls " + ShellQuote(temp.path + "out")).out, expected);
    }
}

// The listing of a debug job on two threads comes in the order of the files, however
// the threads finish: broken files among good ones finish quickly, out of turn.
TEST(Worker, ListingFollowsTheOrderOfTheFilesOnTwoThreads) {
    TempFolder temp;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".bmp";
        if (i % 13 == 5)
            WriteFile(temp.File(name), "no picture");
        else
            GoodPicture(temp, name);
        files.push_back(temp.File(name));
    }
    std::vector<std::string> expected;
    for (const std::string& file : files)
        expected.push_back(file);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareOrderedJob(temp, files);
        gSettings.threads = 2;
        gJob.commandLineJob = 1;
        gJob.mode = "DEBUG";
        std::vector<std::string> processed;
        std::mutex linesLock;
        SetJobLineSink([&](const std::string& line) {
            std::lock_guard<std::mutex> guard(linesLock);
            if (line.starts_with("Processing: ")) processed.push_back(line.substr(12));
        });
        ResetJobProgress(gJobProgress);
        RunBatchJob(gSettings, gJob, gJobProgress);
        SetJobLineSink({});
        ASSERT_EQ(processed, expected);
    }
}

TEST(Worker, ALaterFileOfTheSameOutputNameFails) {
    TempFolder temp;
    MakeFolders(temp.File("one"));
    MakeFolders(temp.File("two"));
    // Two pictures of one name, the larger first; then a file of its own name.
    WriteBmpFile(temp.File("two/pic.bmp"), TestPattern(64, 48));
    WriteBmpFile(temp.File("one/pic.bmp"), TestPattern(3, 2));
    const std::string own = GoodPicture(temp, "own.bmp");
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareOrderedJob(temp, {temp.File("two/pic.bmp"), temp.File("one/pic.bmp"), own});
        gSettings.threads = threads;
        ResetJobProgress(gJobProgress);
        const JobOutcome outcome = RunBatchJob(gSettings, gJob, gJobProgress);
        std::vector<FileFailure> failures;
        {
            std::lock_guard<std::mutex> guard(gJobProgress.lock);
            failures = gJobProgress.failures;
        }
        EXPECT_EQ(Read().converted, 2);
        EXPECT_EQ(outcome.convertedCount, 2);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0].file, temp.File("one/pic.bmp"));
        EXPECT_EQ(outcome.failures[0].reason, Reason::kSameOutputName);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].file, temp.File("one/pic.bmp"));
        EXPECT_EQ(failures[0].reason, Reason::kSameOutputName);
        // The first file of the name is the one written.
        EXPECT_EQ(DecodeWith("magick", temp.path + "out/pic.pcx").width, 64);
        EXPECT_TRUE(IsFile(temp.path + "out/own.pcx"));
    }
}

TEST(Worker, ThreadCountFollowsCoresSettingAndFiles) {
    BuildFormatTables();
    ResetSettings(true);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    struct Case {
        int setting;
        size_t files;
        int expected;
    } cases[] = {
        {0, 1000, std::min(cores, 32)},
        {1, 1000, 1},
        {cores + 5, 1000, std::min(cores, 32)},
        {0, 1, 1},
        {0, 0, 1},
        {-3, 1000, std::min(cores, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        gSettings.threads = c.setting;
        EXPECT_EQ(WorkerThreadCount(gSettings, c.files), c.expected);
    }
    // A lone file encodes its rows on every core; files side by side on one each.
    EXPECT_EQ(FileEncodeThreads(1), cores);
    EXPECT_EQ(FileEncodeThreads(2), 1);
}

// Files framed and watermarked side by side share the job's font and the text table;
// each file's tokens are its own, so every file comes out as it does alone.
TEST(Worker, DrawnFilesOnSeveralThreadsMatchOneThread) {
    TempFolder temp;
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "w" + std::to_string(i) + ".bmp";
        WriteBmpFile(temp.File(name), TestPattern(60 + 7 * i, 40 + 3 * i));
        files.push_back(temp.File(name));
    }
    std::map<int, std::map<std::string, std::string>> written; // threads -> name -> bytes
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        RunCommand("rm -rf " + ShellQuote(temp.path + "out"));
        PrepareOrderedJob(temp, files);
        gSettings.threads = threads;
        gSettings.filenameMask = "%n%_%width%x%height%.%ext%";
        gSettings.doFrame = 1;
        gSettings.solidLeft = 3;
        gSettings.solidTop = 2;
        gSettings.doWatermark = 1;
        gSettings.text = "%n% %filename% %width%x%height%";
        gSettings.font = "DejaVu Sans";
        gSettings.fontSize = 8;
        gJob.randomNumber = 1;
        gJob.counter = 1;
        ASSERT_TRUE(drawlib::CreateWatermarkFont(gSettings));
        ResetJobProgress(gJobProgress);
        RunBatchJob(gSettings, gJob, gJobProgress);
        drawlib::FreeWatermarkFont();
        EXPECT_EQ(Read().converted, 8);
        std::istringstream names(RunCommand("ls " + ShellQuote(temp.path + "out")).out);
        for (std::string name; std::getline(names, name);)
            written[threads][name] = ReadFile(temp.path + "out/" + name);
    }
    EXPECT_EQ(written[1].size(), 8u);
    EXPECT_TRUE(written[1] == written[4]);
}
