#include "platform/hidden_file.h"
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, const std::string& data) {
    return write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Files are written visibly, as on a file system without O_TMPFILE, while it lives.
class VisibleFiles {
  public:
    VisibleFiles() { setenv("BRELVIX_TEST_NO_TMPFILE", "1", 1); }
    ~VisibleFiles() { unsetenv("BRELVIX_TEST_NO_TMPFILE"); }
};

class HiddenFiles : public ::testing::Test {
  protected:
    std::string Final() const { return temp.File("picture.pcx"); }
    HiddenFile::NameMaker Namer() {
        return [this] { return temp.File("temporary" + std::to_string(++names) + ".pcx"); };
    }
    TempFolder temp;
    int names = 0;
};

TEST_F(HiddenFiles, HaveNoNameWhileWrittenAndTheFinalNameAfter) {
    HiddenFile file;
    const int opened = file.Open(Final(), 0644, Namer());
    ASSERT_EQ(opened, 0) << std::strerror(opened);
    ASSERT_TRUE(file.hidden()) << "the test folder's file system has no O_TMPFILE";
    ASSERT_TRUE(WriteAll(file.fd(), "the whole picture"));
    EXPECT_TRUE(FolderNames(temp.path).empty());
    EXPECT_EQ(file.temporaryPath(), "");
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
    EXPECT_EQ(ReadFile(Final()), "the whole picture");
    // A new final name is given straight away: no other name ever showed the file.
    EXPECT_EQ(file.temporaryPath(), "");
    EXPECT_EQ(names, 0);

    // A replacement goes through a temporary name of the folder, renamed over the older
    // file in one step.
    HiddenFile replacement;
    ASSERT_EQ(replacement.Open(Final(), 0644, Namer()), 0);
    ASSERT_TRUE(WriteAll(replacement.fd(), "the new picture"));
    EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
    ASSERT_EQ(replacement.Commit(), 0);
    EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
    EXPECT_EQ(ReadFile(Final()), "the new picture");
    EXPECT_EQ(replacement.temporaryPath(), temp.File("temporary1.pcx"));
}

TEST_F(HiddenFiles, VisibleWhereTheFileSystemCannotHideThem) {
    VisibleFiles visible;
    HiddenFile file;
    ASSERT_EQ(file.Open(Final(), 0644, Namer()), 0);
    EXPECT_FALSE(file.hidden());
    ASSERT_TRUE(WriteAll(file.fd(), "the whole picture"));
    EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"temporary1.pcx"});
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
    EXPECT_EQ(ReadFile(Final()), "the whole picture");
}

TEST_F(HiddenFiles, ATakenTemporaryNameIsNeverUsed) {
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        std::unique_ptr<VisibleFiles> visible;
        if (!hidden) visible = std::make_unique<VisibleFiles>();
        fs::remove_all(temp.path);
        fs::create_directories(temp.path);
        names = 0;
        ASSERT_TRUE(WriteFile(temp.File("temporary1.pcx"), "someone else's"));
        ASSERT_TRUE(WriteFile(Final(), "older")); // a replacement needs a temporary name
        HiddenFile file;
        ASSERT_EQ(file.Open(Final(), 0644, Namer()), 0);
        ASSERT_TRUE(WriteAll(file.fd(), "new"));
        ASSERT_EQ(file.Commit(), 0);
        EXPECT_EQ(file.temporaryPath(), temp.File("temporary2.pcx"));
        EXPECT_EQ(ReadFile(temp.File("temporary1.pcx")), "someone else's");
        EXPECT_EQ(ReadFile(Final()), "new");
    }
}

TEST_F(HiddenFiles, AbandonedOrFailedFilesLeaveNothing) {
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        std::unique_ptr<VisibleFiles> visible;
        if (!hidden) visible = std::make_unique<VisibleFiles>();
        ASSERT_TRUE(WriteFile(Final(), "the older picture"));
        {
            HiddenFile file; // abandoned when it goes
            ASSERT_EQ(file.Open(Final(), 0644, Namer()), 0);
            ASSERT_TRUE(WriteAll(file.fd(), "half"));
        }
        EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
        EXPECT_EQ(ReadFile(Final()), "the older picture");

        // A folder under the final name: the rename fails, and says why.
        fs::remove(Final());
        fs::create_directory(Final());
        HiddenFile file;
        ASSERT_EQ(file.Open(Final(), 0644, Namer()), 0);
        ASSERT_TRUE(WriteAll(file.fd(), "whole"));
        EXPECT_EQ(file.Commit(), EISDIR);
        EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{"picture.pcx"});
        EXPECT_TRUE(fs::is_directory(Final()));
        fs::remove(Final());
    }
    // A folder that does not exist.
    HiddenFile file;
    EXPECT_EQ(file.Open(temp.File("missing/picture.pcx"), 0644, Namer()), ENOENT);
}

// Runs body in a child process and gives its wait status.
int StatusOf(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(HiddenFiles, EndingSignalsRemoveVisibleTemporaryFiles) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string path = temp.File("visible.pcx");
        const int status = StatusOf([&] {
            VisibleFiles visible;
            HiddenFile file;
            if (file.Open(Final(), 0644, [&] { return path; }) != 0) _exit(10);
            if (!PathExists(path)) _exit(11);
            kill(getpid(), signal);
            _exit(12); // not reached: the signal ends the program
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(FolderNames(temp.path).empty());
    }
}

// The handler that an ending signal reaches first in the test below: it runs the
// program's own handler, then lets the writing thread go on and waits until that thread
// has made its file or given up before the program ends.
struct sigaction gOwnHandler;
std::atomic<bool> gNameRecorded{false};
std::atomic<bool> gHandlerDone{false};
std::atomic<bool> gWriterDone{false};

bool WaitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 10000 && !flag.load(); ++i) {
        const struct timespec millisecond { 0, 1000000 };
        nanosleep(&millisecond, nullptr);
    }
    return flag.load();
}

void HandlerBeforeTheEnd(int signal, siginfo_t* info, void* context) {
    gOwnHandler.sa_sigaction(signal, info, context);
    gHandlerDone.store(true);
    WaitFor(gWriterDone);
}

void HoldTheRecordedName(const std::string&) {
    gNameRecorded.store(true);
    WaitFor(gHandlerDone);
}

TEST_F(HiddenFiles, AnEndingSignalWhileAnotherThreadMakesItsNameLeavesNoFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const int status = StatusOf([&] {
            VisibleFiles visible;
            // The first recorded name installs the program's handlers; the test's own
            // handler goes in front of them.
            UnregisterTemporaryFile(RegisterTemporaryFile(temp.File("first")));
            if (sigaction(signal, nullptr, &gOwnHandler) != 0 ||
                (gOwnHandler.sa_flags & SA_SIGINFO) == 0)
                _exit(10);
            struct sigaction front {};
            front.sa_sigaction = HandlerBeforeTheEnd;
            front.sa_flags = SA_SIGINFO;
            sigemptyset(&front.sa_mask);
            sigaction(signal, &front, nullptr);
            SetTemporaryNameHook(HoldTheRecordedName);
            std::thread writer([&] {
                // The signal is for the main thread.
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, signal);
                pthread_sigmask(SIG_BLOCK, &set, nullptr);
                static HiddenFile file; // never closed: the program ends first
                file.Open(Final(), 0644, [&] { return temp.File("visible.pcx"); });
                gWriterDone.store(true);
                WaitFor(gHandlerDone);
                for (;;)
                    pause();
            });
            writer.detach();
            if (!WaitFor(gNameRecorded)) _exit(11);
            kill(getpid(), signal);
            for (;;)
                pause();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(FolderNames(temp.path), std::vector<std::string>{});
    }
}

TEST_F(HiddenFiles, ReplaceKeepsTheModeAndTheLinkAndGivesANewFileItsMode) {
    const mode_t saved = umask(022);
    // A new file gets the mode asked for, whatever the umask.
    const std::string settings = temp.File("config.ini");
    ASSERT_EQ(ReplaceFileAtomically(settings, "first", 0660), 0);
    EXPECT_EQ(ReadFile(settings), "first");
    EXPECT_EQ(ModeOf(settings), 0660u);
    // An existing file keeps its mode.
    ASSERT_EQ(chmod(settings.c_str(), 0600), 0);
    ASSERT_EQ(ReplaceFileAtomically(settings, "second", 0644), 0);
    EXPECT_EQ(ReadFile(settings), "second");
    EXPECT_EQ(ModeOf(settings), 0600u);
    // Through a chain of links, relative and absolute, to the file at their end.
    fs::create_directory(temp.File("real"));
    ASSERT_TRUE(WriteFile(temp.File("real/config.ini"), "old"));
    ASSERT_EQ(chmod(temp.File("real/config.ini").c_str(), 0640), 0);
    fs::create_symlink("real/config.ini", temp.File("middle.ini"));
    fs::create_symlink(temp.File("middle.ini"), temp.File("linked.ini"));
    ASSERT_EQ(ReplaceFileAtomically(temp.File("linked.ini"), "through links", 0644), 0);
    EXPECT_TRUE(fs::is_symlink(temp.File("linked.ini")));
    EXPECT_TRUE(fs::is_symlink(temp.File("middle.ini")));
    EXPECT_EQ(ReadFile(temp.File("real/config.ini")), "through links");
    EXPECT_EQ(ModeOf(temp.File("real/config.ini")), 0640u);
    EXPECT_EQ(FolderNames(temp.File("real")), std::vector<std::string>{"config.ini"});
    // A missing folder: nothing written, and the reason kept.
    EXPECT_EQ(ReplaceFileAtomically(temp.File("missing/config.ini"), "x", 0644), ENOENT);
    EXPECT_EQ(FolderNames(temp.path),
              (std::vector<std::string>{"config.ini", "linked.ini", "middle.ini", "real"}));
    umask(saved);
}

} // namespace
