// The Manual command's help document, and a picture named as the only argument.
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/later_parts.h"
#include "ui/main_window.h"
#include "ui/start_file.h"
#include "ui/window_mode.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <filesystem>

namespace {

// Runs with another current folder and returns to the old one.
struct InCurrentFolder {
    // The error_code overloads keep a failed change from throwing, so a bad path leaves the test
    // in the old folder instead of aborting it.
    explicit InCurrentFolder(const std::string& path) {
        std::error_code ec;
        saved = std::filesystem::current_path(ec);
        std::filesystem::current_path(path, ec);
    }
    // Runs at the end of the enclosing scope even when an assertion fails, so later tests start in
    // the folder that was current before.
    ~InCurrentFolder() {
        std::error_code ec;
        std::filesystem::current_path(saved, ec);
    }
    std::filesystem::path saved;
};

// SetUp starts window mode and waits until the main frame is shown; the ASSERT stops the test if
// it never appears. TearDown finishes window mode only when a frame exists.
class WindowFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartWindowMode();
        ASSERT_TRUE(RunUntil([] { return Main().frame && Main().frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (Main().frame) FinishWindowMode();
    }
    // Both members are built before SetUp runs; the recorder collects the documents, messages and
    // dialog answers the tests check.
    SessionFolders folders;
    DialogRecorder dialogs;
};

// The arguments as the executable passes them on.
void Open(std::vector<std::string> args) {
    // Builds argv as a program start receives it: a fixed program name first, then each argument,
    // then a closing nullptr that argc leaves out. For example, Open({"beach.bmp"}) passes argc 2
    // and argv {"brelvix", "beach.bmp", nullptr}.
    std::vector<char*> argv;
    static char name[] = "brelvix";
    argv.push_back(name);
    // args is taken by value, so these pointers stay valid for the call, and data() gives the
    // non-const char* that argv needs.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    OpenStartFile(static_cast<int>(args.size()) + 1, argv.data());
}

} // namespace

// Checks the lookup order step by step: a help file in the current folder comes before
// manual/index.html, which comes before the bare name.
TEST_F(WindowFileTest, ManualOpensTheHelpDocumentOfTheCurrentFolderFirst) {
    const std::string here = folders.files.path;
    InCurrentFolder cd(here);
    // Nothing here, and nothing beside this test program: the bare name.
    EXPECT_EQ(HelpDocument(), "brelvix.chm");
    MakeFolders(here + "manual");
    WriteFile(here + "manual/index.html", "<html></html>");
    EXPECT_EQ(HelpDocument(), here + "manual/index.html");
    // Written after the manual folder, so this step shows the help file taking precedence over the
    // manual.
    WriteFile(here + "brelvix.chm", "ITSF");
    EXPECT_EQ(HelpDocument(), here + "brelvix.chm");
    // The command opens whatever HelpDocument returns, and the recorder captures it instead of
    // launching a viewer.
    RunCommand(kCmdManual);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{here + "brelvix.chm"});
}

// A single picture fills the input field, makes its folder (with a trailing "/") the output
// folder, puts one entry in the file map and shows no message.
TEST_F(WindowFileTest, APictureAsTheOnlyArgumentIsTheInputFile) {
    MakeFolders(folders.files.File("holiday"));
    const std::string picture = folders.files.File("holiday/beach.bmp");
    WriteSampleBmp(picture, 8, 6);
    Open({picture});
    EXPECT_EQ(InputFieldText(), picture);
    EXPECT_EQ(OutFolderListText(), folders.files.File("holiday/"));
    EXPECT_EQ(gJob.outputFolder, folders.files.File("holiday/"));
    ASSERT_EQ(gJob.fileMap.size(), 1u);
    EXPECT_EQ(gJob.fileMap.begin()->first, picture);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A relative name is resolved against the current folder; folders.files.path already ends with a
// separator, as here + "manual" in the first test shows.
TEST_F(WindowFileTest, APictureNamedFromTheCurrentFolderGetsItsFullPath) {
    const std::string picture = folders.files.File("beach.bmp");
    WriteSampleBmp(picture, 8, 6);
    InCurrentFolder cd(folders.files.path);
    Open({"beach.bmp"});
    EXPECT_EQ(InputFieldText(), picture);
    EXPECT_EQ(OutFolderListText(), folders.files.path);
}

TEST_F(WindowFileTest, OtherArgumentsLeaveTheFormEmpty) {
    const std::string picture = folders.files.File("beach.bmp");
    WriteSampleBmp(picture, 8, 6);
    WriteFile(folders.files.File("notes.txt"), "text");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {picture, picture}, // two arguments
        {"-p"},             // an option
        {folders.files.File("missing.bmp")},
        {folders.files.File("notes.txt")}, // no picture
        {folders.files.path},              // a folder
        {""},
    };
    // The same window serves every case, so a case that filled the form would also make the cases
    // after it fail.
    for (const auto& args : cases) {
        // Labels each failure with the first argument, or "none" for the empty list.
        SCOPED_TRACE(args.empty() ? "none" : args[0]);
        Open(args);
        EXPECT_EQ(InputFieldText(), "");
        EXPECT_EQ(OutFolderListText(), "");
        EXPECT_TRUE(gJob.fileMap.empty());
    }
}
